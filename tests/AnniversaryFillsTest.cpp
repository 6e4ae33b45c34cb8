// Anniversary cell fills: which cells are filled, and exactly where.
#include "render/AnniversaryFills.h"
#include "render/PageLayers.h"

#include "PageFixture.h"
#include "RecordingPaintDevice.h"

#include <QPainter>

#include <gtest/gtest.h>

using testsupport::PageFixture;
using testsupport::RecordingPaintDevice;

namespace {

std::vector<QRectF> fills(const PageFixture& f, int64_t year, int64_t month, int64_t left = 0, int64_t top = 0,
                          double scale = 1.0)
{
    RecordingPaintDevice dev;
    {
        QPainter p(&dev);
        const render::PageInputs in = f.inputs();
        render::drawAnniversaryFills(render::PageTarget{p, left, top, scale}, in, year, month);
    }
    std::vector<QRectF> out;
    for (const auto& r : dev.rects()) {
        EXPECT_EQ(r.penWidth, 0.0); // filled, not outlined
        EXPECT_EQ(r.brushColour, f.colour("annBkClr"));
        out.push_back(r.rect);
    }
    return out;
}

// Cell (row, col) of the floppy page without mini calendars, at scale 1.
QRectF cell(int row, int col)
{
    constexpr int dow[8] = {5, 40, 75, 110, 145, 180, 215, 250};
    constexpr int week[6] = {39, 82, 125, 168, 211, 254};
    return QRectF(dow[col], week[row], dow[col + 1] - dow[col], week[row + 1] - week[row]);
}

PageFixture filledCells()
{
    PageFixture f;
    f.set("annName", 3);
    return f;
}

} // namespace

TEST(AnniversaryFills, CellFilledFromLineToLine)
{
    PageFixture f = filledCells();
    f.addAnniversary(0, 6, 10, QStringLiteral("x")); // June 2025 starts on a Sunday: the 10th is row 1, column 2
    EXPECT_EQ(fills(f, 2025, 6), std::vector<QRectF>{QRectF(75, 82, 35, 43)});
    EXPECT_EQ(fills(f, 2025, 6, 100, 50, 5.0), std::vector<QRectF>{QRectF(875, 660, 175, 215)});
}

TEST(AnniversaryFills, OnlyWithFilledCellsSetting)
{
    PageFixture f;
    f.addAnniversary(0, 6, 10, QStringLiteral("x"));
    for (int64_t annName : {0, 1, 2, 4}) {
        f.set("annName", annName);
        EXPECT_TRUE(fills(f, 2025, 6).empty()) << annName;
    }
}

TEST(AnniversaryFills, HolidayWithAnniversaryIsFilled)
{
    PageFixture f = filledCells();
    f.addAnniversary(2025, 11, 3, QStringLiteral("x")); // a holiday, row 1 column 1
    EXPECT_EQ(fills(f, 2025, 11), std::vector<QRectF>{cell(1, 1)});
}

// The fill of a substitute holiday belongs to its own day, never to the
// Sunday holiday before it.
TEST(AnniversaryFills, SubstituteIsFilledForItsOwnAnniversaryOnly)
{
    // November 2025, Sunday-first: the 23rd (a Sunday holiday) in row 4
    // column 0, its substitute the 24th in column 1.
    {
        PageFixture f = filledCells();
        f.addAnniversary(0, 11, 23, QStringLiteral("x"));
        EXPECT_EQ(fills(f, 2025, 11), std::vector<QRectF>{cell(4, 0)});
    }
    {
        PageFixture f = filledCells();
        f.addAnniversary(0, 11, 24, QStringLiteral("x"));
        EXPECT_EQ(fills(f, 2025, 11), std::vector<QRectF>{cell(4, 1)});
    }
    // April 2018, Sunday-first: all 30 days fit, nothing goes to row 0.
    {
        PageFixture f = filledCells();
        f.addAnniversary(0, 4, 29, QStringLiteral("x"));
        EXPECT_EQ(fills(f, 2018, 4), std::vector<QRectF>{cell(4, 0)});
    }
    {
        PageFixture f = filledCells();
        f.addAnniversary(0, 4, 30, QStringLiteral("x"));
        EXPECT_EQ(fills(f, 2018, 4), std::vector<QRectF>{cell(4, 1)});
    }
}

TEST(AnniversaryFills, OverflowDaysFollowThePlacement)
{
    struct Case { int64_t year, month, dow1st, day, extra; std::vector<QRectF> expected; };
    const Case cases[] = {
        // March 2025, Sunday-first: the 30th and 31st overflow into columns 0 and 1.
        {2025, 3, 0, 31, 0, {cell(4, 1)}},
        {2025, 3, 0, 31, 1, {cell(0, 1)}},
        {2025, 3, 0, 30, 1, {cell(0, 0)}},
        // April 2018, Monday-first: the 29th ends the grid, the 30th overflows.
        {2018, 4, 1, 30, 0, {cell(4, 0)}},
        {2018, 4, 1, 30, 1, {cell(0, 0)}},
        {2018, 4, 1, 29, 0, {cell(4, 6)}},
        // January 2026 starts in column 4 and fills the 35 cells exactly.
        {2026, 1, 0, 31, 0, {cell(4, 6)}},
        {2026, 1, 0, 31, 1, {cell(4, 6)}},
    };
    for (const Case& c : cases) {
        PageFixture f = filledCells();
        f.set("dow1st", c.dow1st);
        f.set("extra", c.extra);
        f.addAnniversary(0, c.month, c.day, QStringLiteral("x"));
        EXPECT_EQ(fills(f, c.year, c.month), c.expected) << c.year << "-" << c.month << "-" << c.day << " extra " << c.extra;
    }
}

TEST(AnniversaryFills, SharedCellFilledForEitherDay)
{
    PageFixture f = filledCells();
    f.addAnniversary(0, 3, 23, QStringLiteral("x"));
    f.addAnniversary(0, 3, 30, QStringLiteral("y"));
    EXPECT_EQ(fills(f, 2025, 3), (std::vector<QRectF>{cell(4, 0), cell(4, 0)}));

    // An unknown placement fills no overflow day (the grid keeps its rows).
    const render::PageInputs in = f.inputs();
    f.set("extra", 3);
    RecordingPaintDevice dev;
    {
        QPainter p(&dev);
        render::drawAnniversaryFills(render::PageTarget{p}, in, 2025, 3);
    }
    ASSERT_EQ(dev.rects().size(), 1u);
    EXPECT_EQ(dev.rects()[0].rect, cell(4, 0));
}

TEST(AnniversaryFills, SingleCellFillChecksItsCell)
{
    PageFixture f = filledCells();
    const render::PageInputs in = f.inputs();
    RecordingPaintDevice dev;
    {
        QPainter p(&dev);
        const render::PageTarget t{p, 100, 50, 5.0};
        render::fillAnniversaryCell(t, in, 1, 2);
        render::fillAnniversaryCell(t, in, 5, 0);  // no such row
        render::fillAnniversaryCell(t, in, 0, 7);  // no such column
        render::fillAnniversaryCell(t, in, -1, 0);
    }
    ASSERT_EQ(dev.rects().size(), 1u);
    EXPECT_EQ(dev.rects()[0].rect, QRectF(875, 660, 175, 215));
}
