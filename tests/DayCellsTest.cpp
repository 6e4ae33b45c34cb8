// The day cells of a month page drawn onto a recording device: numbers,
// their colours, anniversary texts, holiday names, substitute holidays and
// the days beyond the five week rows, at their exact positions.
#include "render/PageLayers.h"

#include "PageFixture.h"
#include "RecordedTexts.h"
#include "RecordingPaintDevice.h"

#include <QPainter>

#include <gtest/gtest.h>

using testsupport::PageFixture;
using testsupport::RecordedOp;
using testsupport::expectAt;
using testsupport::only;
using testsupport::RecordingPaintDevice;

namespace {

void drawCells(const PageFixture& f, RecordingPaintDevice& dev, int64_t year, int64_t month, int64_t left = 0,
               int64_t top = 0, double scale = 1.0)
{
    QPainter p(&dev);
    const render::PageInputs in = f.inputs();
    render::drawDayCells(render::PageTarget{p, left, top, scale}, in, year, month);
}

// Floppy page grid without mini calendars.
constexpr int64_t kDow[8] = {5, 40, 75, 110, 145, 180, 215, 250};
constexpr int64_t kWeek[6] = {39, 82, 125, 168, 211, 254};

} // namespace

TEST(DayCells, NumberAtThreePointsInsideTheCellAtEveryScale)
{
    PageFixture f;
    f.set("miniCal", 1); // rows 74, 110, ...: the cell of column 1, row 0 starts at (40, 74)
    struct Case { int64_t left, top; double scale; double x, y, size; };
    const Case cases[] = {
        {0, 0, 1.0, 43, 84.2, 9},          // 77 + 0.8 x 9
        {0, 0, 5.0, 215, 421, 45},         // 385 + 0.8 x 45
        {42, 41, 5.0, 425, 626, 45},       // (40 + 3 + 42) x 5, (74 + 3 + 41) x 5 + 36
    };
    for (const Case& c : cases) {
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 6, c.left, c.top, c.scale); // 1 June 2025 is a Sunday: the 2nd is in column 1
        const RecordedOp two = only(dev, QStringLiteral("2"));
        expectAt(two, c.x, c.y);
        EXPECT_DOUBLE_EQ(two.textSize, c.size);
        EXPECT_EQ(two.family, QStringLiteral("IPAGothic"));
    }
}

TEST(DayCells, EveryDayInItsCellAndNothingElse)
{
    PageFixture f;
    f.set("holName", 0);
    RecordingPaintDevice dev;
    drawCells(f, dev, 2015, 2); // 28 days from a Sunday: exactly four rows, no overflow
    ASSERT_EQ(dev.texts().size(), 28u);
    for (int64_t d = 1; d <= 28; ++d) {
        const int64_t cell = d - 1;
        expectAt(only(dev, QString::number(d)), kDow[cell % 7] + 3, kWeek[cell / 7] + 3 + 0.8 * 9);
    }
}

TEST(DayCells, AnniversaryTextUnderTheNumber)
{
    PageFixture f;
    f.addAnniversary(0, 6, 10, QStringLiteral("記念日"));
    struct Case { int64_t annName; const char* dayFsize; bool text; double y; };
    const Case cases[] = {
        {2, "9", true, 82 + 9 + 9},
        {3, "12", true, 82 + 12 + 9}, // a size loaded from a file is a text
        {1, "9", false, 0},
    };
    for (const Case& c : cases) {
        f.set("annName", c.annName);
        f.set("dayFsize", c.dayFsize);
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 6); // 10 June: row 1, column 2
        EXPECT_EQ(only(dev, QStringLiteral("10")).colour, f.colour("dayColorA"));
        const auto texts = dev.textsNamed(QStringLiteral("記念日"));
        ASSERT_EQ(texts.size(), c.text ? 1u : 0u) << c.annName;
        if (c.text) {
            expectAt(texts[0], 75 + 2, c.y);
            EXPECT_EQ(texts[0].colour, f.colour("annColor"));
            EXPECT_DOUBLE_EQ(texts[0].textSize, 7);
        }
    }
}

TEST(DayCells, HolidayNameOnTheCellsBottomLine)
{
    PageFixture f;
    // 3 November 2025, a Monday: row 1, column 1 of a Sunday-first week.
    struct Case { int64_t holName; bool name; const char* colourKey; };
    const Case cases[] = {{2, true, "dayColorH"}, {1, false, "dayColorH"}, {0, false, "dayColorN"}};
    for (const Case& c : cases) {
        f.set("holName", c.holName);
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 11);
        EXPECT_EQ(only(dev, QStringLiteral("3")).colour, f.colour(c.colourKey)) << c.holName;
        const auto names = dev.textsNamed(QStringLiteral("文化の日"));
        ASSERT_EQ(names.size(), c.name ? 1u : 0u) << c.holName;
        if (c.name) {
            expectAt(names[0], 40 + 2, 125 - 2);
            EXPECT_EQ(names[0].colour, f.colour("holColor"));
            EXPECT_DOUBLE_EQ(names[0].textSize, 7);
        }
    }

    // At scale 5 with an origin.
    f.set("holName", 2);
    RecordingPaintDevice dev;
    drawCells(f, dev, 2025, 11, 100, 50, 5.0);
    const RecordedOp name = only(dev, QStringLiteral("文化の日"));
    expectAt(name, (40 + 2 + 100) * 5.0, (125 - 2 + 50) * 5.0);
    EXPECT_DOUBLE_EQ(name.textSize, 35);
}

TEST(DayCells, HolidayWithAnniversaryShowsAllThree)
{
    PageFixture f;
    f.set("annName", 2);
    f.addAnniversary(2025, 11, 3, QStringLiteral("祝"));
    RecordingPaintDevice dev;
    drawCells(f, dev, 2025, 11);
    EXPECT_EQ(only(dev, QStringLiteral("3")).colour, f.colour("dayColorA"));
    expectAt(only(dev, QStringLiteral("祝")), 42, 82 + 9 + 9);
    expectAt(only(dev, QStringLiteral("文化の日")), 42, 123);
}

TEST(DayCells, WeekdayColoursForBothWeekStarts)
{
    PageFixture f;
    f.set("annName", 1);
    f.addAnniversary(0, 11, 5, QStringLiteral("a"));
    // November 2025: 1 Saturday, 2 Sunday, 3 a holiday (Monday), 4 Tuesday,
    // 5 an anniversary, 8 Saturday, 23 a Sunday holiday, 24 its substitute.
    const std::pair<int, const char*> expected[] = {{1, "dayColorT"},  {2, "dayColorS"},  {3, "dayColorH"},
                                                   {4, "dayColorN"},  {5, "dayColorA"},  {8, "dayColorT"},
                                                   {9, "dayColorS"},  {23, "dayColorH"}, {24, "dayColorH"},
                                                   {29, "dayColorT"}, {16, "dayColorS"}, {28, "dayColorN"}};
    for (int64_t dow1st : {0, 1}) {
        f.set("dow1st", dow1st);
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 11);
        for (const auto& [day, key] : expected)
            EXPECT_EQ(only(dev, QString::number(day)).colour, f.colour(key)) << "day " << day << " week start " << dow1st;
    }
}

TEST(DayCells, SundayHolidayIsFollowedByItsSubstitute)
{
    PageFixture f;
    struct Case { int64_t dow1st; int64_t year, month; const char* substitute; double x, y; };
    const Case cases[] = {
        // 23 November 2025: Sunday-first, the 24th is in row 4, column 1.
        {0, 2025, 11, "24", 40 + 2, 254 - 2},
        // Monday-first, the 23rd in row 3, column 6: the 24th opens row 4.
        {1, 2025, 11, "24", 5 + 2, 254 - 2},
        // 5 May 2019 in column 6 of the first row of a Monday-first week.
        {1, 2019, 5, "6", 5 + 2, 125 - 2},
        // 11 February 2018 in row 2, column 0 of a Sunday-first week.
        {0, 2018, 2, "12", 40 + 2, 168 - 2},
    };
    for (const Case& c : cases) {
        f.set("dow1st", c.dow1st);
        RecordingPaintDevice dev;
        drawCells(f, dev, c.year, c.month);
        EXPECT_EQ(only(dev, QString::fromUtf8(c.substitute)).colour, f.colour("dayColorH"));
        const RecordedOp name = only(dev, QStringLiteral("振替休日"));
        expectAt(name, c.x, c.y);
        EXPECT_EQ(name.colour, f.colour("holColor"));
    }
}

TEST(DayCells, SubstituteAfterTheLastSundayOfAprilWithSundayFirstWeeks)
{
    PageFixture f;
    RecordingPaintDevice dev;
    drawCells(f, dev, 2018, 4); // 29th in row 4, column 0; all 30 days fit the grid
    EXPECT_EQ(only(dev, QStringLiteral("29")).colour, f.colour("dayColorH"));
    EXPECT_EQ(only(dev, QStringLiteral("30")).colour, f.colour("dayColorH"));
    expectAt(only(dev, QStringLiteral("昭和の日")), 7, 252);
    expectAt(only(dev, QStringLiteral("振替休日")), 42, 252);
    for (const auto& t : dev.texts())
        EXPECT_FALSE(t.text.startsWith('/')) << t.text.toStdString();
}

// An anniversary belongs to its own day: a substitute holiday neither takes
// over the Sunday's anniversary nor hides its own.
TEST(DayCells, SubstituteShowsOnlyItsOwnAnniversary)
{
    PageFixture f;
    f.set("annName", 2);
    {
        PageFixture g = f;
        g.addAnniversary(0, 11, 23, QStringLiteral("日曜の記念日"));
        RecordingPaintDevice dev;
        drawCells(g, dev, 2025, 11); // 23rd row 4 column 0, 24th row 4 column 1
        EXPECT_EQ(only(dev, QStringLiteral("23")).colour, g.colour("dayColorA"));
        EXPECT_EQ(only(dev, QStringLiteral("24")).colour, g.colour("dayColorH"));
        expectAt(only(dev, QStringLiteral("日曜の記念日")), 7, 211 + 18);
        expectAt(only(dev, QStringLiteral("勤労感謝の日")), 7, 252);
        expectAt(only(dev, QStringLiteral("振替休日")), 42, 252);
    }
    {
        PageFixture g = f;
        g.addAnniversary(2025, 11, 24, QStringLiteral("振替の記念日"));
        RecordingPaintDevice dev;
        drawCells(g, dev, 2025, 11);
        EXPECT_EQ(only(dev, QStringLiteral("23")).colour, g.colour("dayColorH"));
        EXPECT_EQ(only(dev, QStringLiteral("24")).colour, g.colour("dayColorA"));
        expectAt(only(dev, QStringLiteral("振替の記念日")), 42, 211 + 18);
        expectAt(only(dev, QStringLiteral("振替休日")), 42, 252);
    }
}

TEST(OverflowDays, March2025BesideTheLastWeek)
{
    PageFixture f; // Sunday first: the 1st is a Saturday, 30 and 31 do not fit
    RecordingPaintDevice dev;
    drawCells(f, dev, 2025, 3);
    const int64_t w23 = render::stringWidthPoints(QStringLiteral("23"), QStringLiteral("Osaka"), 9);
    const int64_t w24 = render::stringWidthPoints(QStringLiteral("24"), QStringLiteral("Osaka"), 9);
    EXPECT_EQ(w23, 9); // two half-em digits of the default font at 9 points
    EXPECT_EQ(w24, 9);
    const double y = 211 + 3 + 0.8 * 9;
    const RecordedOp n23 = only(dev, QStringLiteral("23"));
    const RecordedOp n24 = only(dev, QStringLiteral("24"));
    const RecordedOp s30 = only(dev, QStringLiteral("/30"));
    const RecordedOp s31 = only(dev, QStringLiteral("/31"));
    expectAt(n23, 8, y);
    expectAt(n24, 43, y);
    expectAt(s30, 8 + w23, y);
    expectAt(s31, 43 + w24, y);
    EXPECT_EQ(n23.colour, f.colour("dayColorS"));
    EXPECT_EQ(n24.colour, f.colour("dayColorN"));
    EXPECT_EQ(s30.colour, f.colour("dayColorS"));
    EXPECT_EQ(s31.colour, f.colour("dayColorN"));
    EXPECT_TRUE(dev.textsNamed(QStringLiteral("30")).empty());
    // 20 March 2025 is the vernal equinox.
    EXPECT_EQ(only(dev, QStringLiteral("20")).colour, f.colour("dayColorH"));
    EXPECT_EQ(dev.textsNamed(QStringLiteral("春分の日")).size(), 1u);

    // Printed at scale 5 from an origin: the offset, width included, scales.
    RecordingPaintDevice big;
    drawCells(f, big, 2025, 3, 100, 50, 5.0);
    expectAt(only(big, QStringLiteral("/30")), (5 + 3 + 100 + w23) * 5.0, (211 + 3 + 50) * 5.0 + 36);
}

TEST(OverflowDays, March2025IntoTheFirstWeek)
{
    PageFixture f;
    f.set("extra", 1);
    RecordingPaintDevice dev;
    drawCells(f, dev, 2025, 3);
    const double y = 39 + 3 + 0.8 * 9;
    const RecordedOp n30 = only(dev, QStringLiteral("30"));
    const RecordedOp n31 = only(dev, QStringLiteral("31"));
    expectAt(n30, 8, y);
    expectAt(n31, 43, y);
    EXPECT_EQ(n30.colour, f.colour("dayColorS"));
    EXPECT_EQ(n31.colour, f.colour("dayColorN"));
    EXPECT_TRUE(dev.textsNamed(QStringLiteral("/30")).empty());
}

TEST(OverflowDays, OneOverflowDayAndUnknownPlacement)
{
    PageFixture f;
    {
        RecordingPaintDevice dev;
        drawCells(f, dev, 2024, 3); // 1st a Friday: only the 31st overflows, beside the 24th (a Sunday)
        const int64_t w24 = render::stringWidthPoints(QStringLiteral("24"), QStringLiteral("Osaka"), 9);
        const RecordedOp s31 = only(dev, QStringLiteral("/31"));
        expectAt(s31, 8 + w24, 211 + 3 + 0.8 * 9);
        EXPECT_EQ(s31.colour, f.colour("dayColorS"));
    }
    {
        // The grid keeps the rows it had; only the placement is unknown.
        const render::PageInputs in = f.inputs();
        f.set("extra", 2);
        RecordingPaintDevice dev;
        QPainter p(&dev);
        render::drawDayCells(render::PageTarget{p}, in, 2025, 3);
        p.end();
        EXPECT_TRUE(dev.textsNamed(QStringLiteral("30")).empty());
        EXPECT_TRUE(dev.textsNamed(QStringLiteral("/30")).empty());
        EXPECT_TRUE(dev.textsNamed(QStringLiteral("31")).empty());
        EXPECT_EQ(dev.texts().size(), 29u + 1u); // the grid's 29 days and one holiday name
    }
}

TEST(OverflowDays, AnniversaryTextsOneUnderTheOther)
{
    PageFixture f;
    f.set("annName", 2);
    f.addAnniversary(0, 3, 23, QStringLiteral("二十三日"));
    f.addAnniversary(0, 3, 30, QStringLiteral("三十日"));
    {
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 3);
        expectAt(only(dev, QStringLiteral("二十三日")), 7, 211 + 9 + 9);
        expectAt(only(dev, QStringLiteral("三十日")), 7, 211 + 9 + 9 + 7 * 1.2);
        EXPECT_EQ(only(dev, QStringLiteral("/30")).colour, f.colour("dayColorA"));
        EXPECT_EQ(only(dev, QStringLiteral("三十日")).colour, f.colour("annColor"));
    }
    {
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 3, 0, 0, 5.0);
        const double first = (211 + 9 + 9) * 5.0;
        expectAt(only(dev, QStringLiteral("二十三日")), 35, first);
        expectAt(only(dev, QStringLiteral("三十日")), 35, first + 42); // 1.2 x 35
    }
    {
        PageFixture g = f;
        g.anniversaries.removeFirst(); // the 30th alone: first line of the shared cell
        RecordingPaintDevice dev;
        drawCells(g, dev, 2025, 3);
        expectAt(only(dev, QStringLiteral("三十日")), 7, 211 + 9 + 9);
    }
    {
        f.set("extra", 1);
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 3);
        expectAt(only(dev, QStringLiteral("三十日")), 7, 39 + 9 + 9);
        EXPECT_EQ(only(dev, QStringLiteral("30")).colour, f.colour("dayColorA"));
    }
    {
        f.set("extra", 0);
        f.set("annName", 1);
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 3);
        EXPECT_EQ(only(dev, QStringLiteral("/30")).colour, f.colour("dayColorA"));
        EXPECT_TRUE(dev.textsNamed(QStringLiteral("三十日")).empty());
    }
}

TEST(OverflowDays, April2018MondayFirstSubstitute)
{
    PageFixture f;
    f.set("dow1st", 1); // 1 April 2018 a Sunday in column 6; the 29th, a Sunday holiday, ends the grid
    struct Case { int64_t holName; int64_t extra; const char* number; const char* colourKey; bool name; double nameY; };
    const Case cases[] = {
        {2, 0, "/30", "dayColorH", true, 254 - 2},
        {2, 1, "30", "dayColorH", true, 82 - 2},
        // Names only with names shown, as every other holiday name.
        {1, 0, "/30", "dayColorH", false, 0},
        {1, 1, "30", "dayColorH", false, 0},
        {0, 0, "/30", "dayColorN", false, 0},
    };
    for (const Case& c : cases) {
        f.set("holName", c.holName);
        f.set("extra", c.extra);
        RecordingPaintDevice dev;
        drawCells(f, dev, 2018, 4);
        EXPECT_EQ(only(dev, QString::fromUtf8(c.number)).colour, f.colour(c.colourKey)) << c.holName << " " << c.extra;
        const auto names = dev.textsNamed(QStringLiteral("振替休日"));
        ASSERT_EQ(names.size(), c.name ? 1u : 0u) << c.holName << " " << c.extra;
        if (c.name) {
            expectAt(names[0], 5 + 2, c.nameY);
            EXPECT_EQ(names[0].colour, f.colour("holColor"));
        }
    }

    // An anniversary on the substitute: the holiday colour stays, the text is written.
    f.set("holName", 2);
    f.set("extra", 0);
    f.set("annName", 2);
    f.addAnniversary(2018, 4, 30, QStringLiteral("月末"));
    RecordingPaintDevice dev;
    drawCells(f, dev, 2018, 4);
    EXPECT_EQ(only(dev, QStringLiteral("/30")).colour, f.colour("dayColorH"));
    expectAt(only(dev, QStringLiteral("月末")), 7, 211 + 18);
}

TEST(OverflowDays, TwoOverflowDaysAreNeverASubstitute)
{
    PageFixture f;
    f.set("dow1st", 1);
    // December 2024 with a Monday-first week: the 1st is a Sunday in column 6,
    // the 30th and 31st overflow; nothing there is a holiday.
    RecordingPaintDevice dev;
    drawCells(f, dev, 2024, 12);
    EXPECT_EQ(only(dev, QStringLiteral("/30")).colour, f.colour("dayColorN"));
    EXPECT_EQ(only(dev, QStringLiteral("/31")).colour, f.colour("dayColorN"));
    EXPECT_TRUE(dev.textsNamed(QStringLiteral("振替休日")).empty());
}

// A damaged design or a never-filled grid must not make a walk read outside
// its tables.
TEST(DayCells, DamagedDesignsDrawSafely)
{
    {
        PageFixture f;
        f.set("size", 9); // no grid rows for an unknown page size
        f.set("annName", 3);
        f.addAnniversary(0, 3, 31, QStringLiteral("x"));
        const render::PageInputs in = f.inputs();
        ASSERT_TRUE(in.weekLine.empty());
        RecordingPaintDevice dev;
        QPainter p(&dev);
        render::drawAnniversaryFills(render::PageTarget{p}, in, 2025, 3);
        render::drawDayCells(render::PageTarget{p}, in, 2025, 3);
        render::drawMiniCalendar(render::PageTarget{p}, in, 2025, 3, true);
        render::drawMiniCalendar(render::PageTarget{p}, in, 2025, 3, false);
        p.end();
        EXPECT_TRUE(dev.texts().empty());
        EXPECT_TRUE(dev.rects().empty());
    }
    {
        PageFixture f;
        f.set("holName", 7);
        f.set("annName", -4);
        f.set("extra", -1);
        f.set("dow1st", 5);
        f.set("dayFsize", "1e30");
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 3); // a Monday-first week: the 31st overflows
        EXPECT_FALSE(dev.texts().empty());
        EXPECT_TRUE(dev.textsNamed(QStringLiteral("春分の日")).empty()); // names only with holName 2
        EXPECT_TRUE(dev.textsNamed(QStringLiteral("31")).empty());
        EXPECT_TRUE(dev.textsNamed(QStringLiteral("/31")).empty());
    }
    {
        PageFixture f;
        RecordingPaintDevice dev;
        drawCells(f, dev, 2025, 13); // no such month: nothing to draw
        EXPECT_TRUE(dev.texts().empty());
    }
}
