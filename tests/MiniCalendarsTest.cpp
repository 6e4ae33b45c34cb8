// Mini calendars of the previous and next month: placement per page size and
// title position, the month number, the initials and the coloured days.
#include "render/MiniCalendars.h"
#include "render/PageLayers.h"
#include "render/PageText.h"

#include "PageFixture.h"
#include "RecordedTexts.h"
#include "RecordingPaintDevice.h"

#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using testsupport::PageFixture;
using testsupport::RecordedOp;
using testsupport::expectAt;
using testsupport::only;
using testsupport::first;
using testsupport::RecordingPaintDevice;

namespace {

void drawMini(const PageFixture& f, RecordingPaintDevice& dev, int64_t year, int64_t month, bool isPrev,
              int64_t left = 0, int64_t top = 0, double scale = 1.0)
{
    QPainter p(&dev);
    const render::PageInputs in = f.inputs();
    render::drawMiniCalendar(render::PageTarget{p, left, top, scale}, in, year, month, isPrev);
}

// A width as the target painter measures it, in device units.
double measured(const QString& text, double size)
{
    RecordingPaintDevice dev;
    QPainter p(&dev);
    return render::pageTextWidth(p, QStringLiteral("Osaka"), size, text);
}

} // namespace

TEST(MiniCalendars, PlacedByPageSizeAndTitlePosition)
{
    // Origins at left 0: previous with the title left / centred or right,
    // next with the title left or centred / right.
    struct Case { int64_t size; int64_t prevLeft, prevOther, nextLow, nextRight; };
    const Case cases[] = {
        {0, 85, -7, 169, 78},
        {1, 188, 3, 272, 88},
        {2, 157, 3, 241, 88},
        {3, 160, 3, 244, 88},
    };
    PageFixture f;
    for (const Case& c : cases) {
        for (int64_t ymPos : {0, 1, 2}) {
            for (bool isPrev : {true, false}) {
                f.set("size", c.size);
                f.set("ymPos", ymPos);
                int64_t x0;
                bool numberLeft;
                if (isPrev) {
                    x0 = ymPos == 0 ? c.prevLeft : c.prevOther;
                    numberLeft = ymPos == 0;
                } else {
                    x0 = ymPos < 2 ? c.nextLow : c.nextRight;
                    numberLeft = ymPos < 2;
                }
                SCOPED_TRACE(testing::Message() << "size " << c.size << " ymPos " << ymPos << " prev " << isPrev);
                RecordingPaintDevice dev;
                drawMini(f, dev, 2025, 6, isPrev); // May 2025 (10th: row 1, column 6) or July 2025 (10th: row 1, column 4)
                const int col10 = isPrev ? 6 : 4;
                const RecordedOp ten = only(dev, QStringLiteral("10"));
                expectAt(ten, x0 + 16 + 9 * col10, 5 + 16 + 8);
                EXPECT_DOUBLE_EQ(ten.textSize, 6);

                const QString number = isPrev ? QStringLiteral("5") : QStringLiteral("7");
                const RecordedOp n = first(dev, number);
                const double shift = numberLeft ? std::floor(measured(QString::number(number.toInt() + 10), 9)
                                                             - measured(number, 9))
                                                : 0.0;
                expectAt(n, (numberLeft ? x0 + 2 : x0 + 80) + shift, 5 + 10);
                EXPECT_EQ(n.colour, f.colour("ymColor"));
                EXPECT_DOUBLE_EQ(n.textSize, 9);
            }
        }
    }
}

TEST(MiniCalendars, ScaledFromAnOrigin)
{
    PageFixture f; // floppy page, title on the left: previous month at x0 = 255 + 42 - 170
    struct Case { double scale; double dayShift; };
    for (const Case& c : {Case{1.0, 2}, Case{5.0, 14}, Case{0.25, 0}}) {
        RecordingPaintDevice dev;
        drawMini(f, dev, 2025, 6, true, 42, 41, c.scale);
        const int64_t x0 = 255 + 42 - 170, y0 = 41 + 5;
        // 1 May 2025, a Thursday: column 4 of the first row.
        const RecordedOp one = only(dev, QStringLiteral("1"));
        expectAt(one, (9 * 4 + x0 + 16) * c.scale + c.dayShift, (y0 + 10) * c.scale + 6 * c.scale);
        EXPECT_DOUBLE_EQ(one.textSize, 6 * c.scale);
        expectAt(only(dev, QStringLiteral("31")), (9 * 6 + x0 + 16) * c.scale, (8 * 4 + y0 + 10) * c.scale + 6 * c.scale);
        const RecordedOp month = first(dev, QStringLiteral("5"));
        EXPECT_DOUBLE_EQ(month.pos.y(), y0 * c.scale + 9 * c.scale + 1);
        EXPECT_DOUBLE_EQ(month.textSize, 9 * c.scale);
    }
}

TEST(MiniCalendars, InitialsCentredInTheirColumns)
{
    PageFixture f;
    struct Case { int64_t dowLange, dow1st; const char* first; const char* last; };
    const Case cases[] = {
        {0, 0, "日", "土"}, {0, 1, "月", "日"}, {1, 0, "Su", "Sa"}, {2, 1, "Mo", "Su"}, {3, 0, "Su", "Sa"},
    };
    for (const Case& c : cases) {
        f.set("dowLange", c.dowLange);
        f.set("dow1st", c.dow1st);
        RecordingPaintDevice dev;
        drawMini(f, dev, 2025, 6, false, 0, 0, 5.0); // next month, x0 = 169
        const auto initials = render::miniWeekdayInitials(c.dowLange, c.dow1st);
        EXPECT_EQ(initials.front(), QString::fromUtf8(c.first));
        EXPECT_EQ(initials.back(), QString::fromUtf8(c.last));
        for (int i : {0, 6}) {
            const QString text = initials[i];
            const double w = measured(text, 30);
            const auto found = dev.textsNamed(text);
            ASSERT_FALSE(found.empty()) << text.toStdString();
            const RecordedOp& t = found.front(); // the initial is drawn before any day
            expectAt(t, ((169 + 17 + 9 * i) + (9 - w / 5.0) / 2 - 1) * 5.0, 5 * 5.0 + 30 + 2);
            EXPECT_EQ(t.colour, f.colour("dowColor"));
            EXPECT_DOUBLE_EQ(t.textSize, 30);
        }
    }
}

TEST(MiniCalendars, MonthsAcrossTheYearEnd)
{
    PageFixture f;
    {
        RecordingPaintDevice dev;
        drawMini(f, dev, 2026, 1, true); // December 2025, its 1st a Monday
        EXPECT_EQ(dev.textsNamed(QStringLiteral("12")).size(), 2u); // the month and the 12th
        expectAt(dev.textsNamed(QStringLiteral("1")).front(), 85 + 16 + 9 + 2, 5 + 16);
        EXPECT_EQ(dev.textsNamed(QStringLiteral("31")).size(), 1u);
    }
    {
        RecordingPaintDevice dev;
        drawMini(f, dev, 2025, 12, false); // January 2026, its 1st a Thursday and New Year's Day
        const auto ones = dev.textsNamed(QStringLiteral("1"));
        ASSERT_EQ(ones.size(), 2u);
        const double shift = std::floor(measured(QStringLiteral("11"), 9) - measured(QStringLiteral("1"), 9));
        expectAt(ones[0], 169 + 2 + shift, 15);
        expectAt(ones[1], 169 + 16 + 36 + 2, 21);
        EXPECT_EQ(ones[1].colour, f.colour("dayColorH"));
    }
}

TEST(MiniCalendars, SixthRowHoldsTheLastDays)
{
    PageFixture f;
    RecordingPaintDevice dev;
    drawMini(f, dev, 2025, 4, true); // March 2025 from column 6: 30 and 31 in row 5
    expectAt(only(dev, QStringLiteral("30")), 85 + 16, 5 + 10 + 40 + 6);
    expectAt(only(dev, QStringLiteral("31")), 85 + 16 + 9, 5 + 10 + 40 + 6);
}

TEST(MiniCalendars, DayColoursForBothWeekStarts)
{
    // The previous month of a May 2018 page: April 2018, the 1st a Sunday,
    // the 29th a Sunday holiday and the 30th its substitute.
    struct Case { int64_t dow1st, holName, annName; int anniversaryDay; std::vector<std::pair<int, const char*>> expected; };
    const Case cases[] = {
        {0, 2, 0, 0, {{1, "dayColorS"}, {2, "dayColorN"}, {7, "dayColorT"}, {29, "dayColorH"}, {30, "dayColorH"}}},
        {1, 2, 0, 0, {{1, "dayColorS"}, {2, "dayColorN"}, {7, "dayColorT"}, {29, "dayColorH"}, {30, "dayColorH"}}},
        {1, 1, 0, 0, {{29, "dayColorH"}, {30, "dayColorH"}}},
        {0, 0, 0, 0, {{29, "dayColorS"}, {30, "dayColorN"}}},
        // An anniversary colours its own day only; the substitute keeps the holiday colour.
        {0, 2, 1, 29, {{29, "dayColorA"}, {30, "dayColorH"}}},
        {1, 2, 3, 29, {{29, "dayColorA"}, {30, "dayColorH"}}},
        {0, 2, 2, 30, {{29, "dayColorH"}, {30, "dayColorA"}}},
        {0, 2, 0, 30, {{30, "dayColorH"}}},
        {0, 2, 1, 7, {{7, "dayColorA"}}},
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.set("dow1st", c.dow1st);
        f.set("holName", c.holName);
        f.set("annName", c.annName);
        if (c.anniversaryDay)
            f.addAnniversary(2018, 4, c.anniversaryDay, QStringLiteral("x"));
        RecordingPaintDevice dev;
        drawMini(f, dev, 2018, 5, true);
        for (const auto& [day, key] : c.expected) {
            const auto found = dev.textsNamed(QString::number(day));
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found.back().colour, f.colour(key))
                << "day " << day << " dow1st " << c.dow1st << " holName " << c.holName << " annName " << c.annName;
        }
    }

    // Monday-first: the 29th ends row 4, the substitute opens row 5.
    PageFixture f;
    f.set("dow1st", 1);
    RecordingPaintDevice dev;
    drawMini(f, dev, 2018, 5, true);
    expectAt(only(dev, QStringLiteral("29")), 85 + 16 + 54, 5 + 10 + 32 + 6);
    expectAt(only(dev, QStringLiteral("30")), 85 + 16, 5 + 10 + 40 + 6);
}

TEST(MiniCalendars, NoHolidayNamesOrTextsInAMiniCalendar)
{
    PageFixture f;
    f.set("annName", 3);
    f.addAnniversary(0, 5, 5, QStringLiteral("記念"));
    RecordingPaintDevice dev;
    drawMini(f, dev, 2018, 6, true); // May 2018
    for (const auto& t : dev.texts()) {
        EXPECT_NE(t.text, QStringLiteral("記念"));
        EXPECT_NE(t.text, QStringLiteral("こどもの日"));
        EXPECT_NE(t.text, QStringLiteral("振替休日"));
    }
    EXPECT_TRUE(dev.rects().empty());
    EXPECT_EQ(first(dev, QStringLiteral("5")).colour, f.colour("ymColor")); // the month number
}

// With the default font's half-width digits (half an em each), a one-digit
// month left of the days moves right by half an em, rounded down to whole
// device units: 4.5 points become 4 at scale 1, 22.5 units become 22 at
// scale 5. Initials one em (Japanese) or two half-ems (Latin) wide are
// centred at 17.5 points into their column block.
TEST(MiniCalendars, MonthNumberShiftAndInitialsWithTheDefaultFont)
{
    PageFixture f; // floppy page, title left: previous month at x0 = 85, next at 169
    struct Case { double scale; double shift; };
    for (const Case c : {Case{1.0, 4}, Case{5.0, 22}}) {
        RecordingPaintDevice dev;
        drawMini(f, dev, 2025, 6, true, 0, 0, c.scale); // May: "5" left of the days
        expectAt(first(dev, QStringLiteral("5")), (85 + 2) * c.scale + c.shift, 5 * c.scale + 9 * c.scale + 1);
    }
    for (int64_t dowLange : {0, 1}) {
        f.set("dowLange", dowLange);
        RecordingPaintDevice dev;
        drawMini(f, dev, 2025, 6, false); // July, x0 = 169
        const auto initials = render::miniWeekdayInitials(dowLange, 0);
        for (int i = 0; i < 7; ++i)
            expectAt(first(dev, initials[size_t(i)]), 169 + 17.5 + 9 * i, 5 + 6 + 2);
    }
}
