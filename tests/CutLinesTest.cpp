// Cut lines of the two-page and the six-page sheet, and the dashed line.
#include "documents/DesignRecord.h"
#include "print/CutLines.h"
#include "print/PageSetupKeys.h"
#include "print/PrintRun.h"

#include <QImage>
#include <QLineF>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using documents::DesignKey;

namespace {

using Lines = std::vector<QLineF>;

// Collects each segment passed to the callback, in call order, so expected lists check order too.
Lines record(const print::SheetPositions& sp, double scale, const print::CutLineInputs& in)
{
    Lines out;
    print::cutLines(sp, scale, in, [&out](double x1, double y1, double x2, double y2) { out.emplace_back(x1, y1, x2, y2); });
    return out;
}

// The same collection for dashedLine alone.
Lines dashes(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    Lines out;
    print::dashedLine(x1, y1, x2, y2, [&out](double a, double b, double c, double d) { out.emplace_back(a, b, c, d); });
    return out;
}

// CD 13x13 on A4 with 18-point margins: X1 = X2 = 20, Y1 = 20, Y2 = 385.
print::SheetPositions cdSheet()
{
    print::SheetPositions sp{};
    // Row 0 holds the page count; rows 1 and 2 the top-left corner of each page.
    sp[0] = {2, 0};
    sp[1] = {20, 20};
    sp[2] = {20, 385};
    return sp;
}

print::CutLineInputs cdInputs(int64_t cutline)
{
    print::CutLineInputs in;
    // Size 1 selects the two-page sheet; floppyInputs uses size 0 for the six-page sheet.
    in.size = 1;
    in.cutline = cutline;
    // A 368 by 365 page on a 559 by 806 printable area.
    in.pageWidth = 368;
    in.pageHeight = 365;
    in.printableWidth = 559;
    in.printableHeight = 806;
    return in;
}

// The floppy sheet on W 559, H 806: X1 24, X2 279, Y1 13, Y3 273, Y5 533.
print::SheetPositions floppySheet()
{
    print::SheetPositions sp{};
    sp[0] = {6, 0};
    sp[1] = {24, 13};
    sp[2] = {279, 13};
    sp[3] = {24, 273};
    sp[4] = {279, 273};
    sp[5] = {24, 533};
    sp[6] = {279, 533};
    return sp;
}

print::CutLineInputs floppyInputs(int64_t cutline)
{
    print::CutLineInputs in;
    in.size = 0;
    in.cutline = cutline;
    in.pageWidth = 255;
    in.pageHeight = 260;
    in.printableWidth = 559;
    in.printableHeight = 806;
    return in;
}

TEST(CutLines, CdCropMarksAtHighResolution)
{
    // 5 times 806 is 4030, the scaled printable height where the bottom vertical marks end.
    const double PH = 5.0 * 806;
    // At scale 5 the left edge is 100, the right 388 * 5 = 1940, the rows 100, 1925 and 750 * 5 =
    // 3750; marks stop 10 short of an edge.
    const Lines expected = {
        {0, 100, 90, 100},     {100, 0, 100, 90},     {1950, 100, 2050, 100}, {1940, 0, 1940, 90},
        {0, 1925, 90, 1925},   {1950, 1925, 2050, 1925}, {0, 3750, 90, 3750}, {100, 3760, 100, PH},
        {1950, 3750, 2050, 3750}, {1940, 3760, 1940, PH},
    };
    EXPECT_EQ(record(cdSheet(), 5.0, cdInputs(0)), expected);
}

TEST(CutLines, CdFrameSolidKeepsFractionsDashedTruncates)
{
    const Lines solid = record(cdSheet(), 2.5, cdInputs(2));
    ASSERT_EQ(solid.size(), 5u);
    // 385 * 2.5 = 962.5 keeps its fraction in the solid frame.
    EXPECT_EQ(solid[1], QLineF(50, 962.5, 970, 962.5)); // the edge between the pages

    const Lines dashed = record(cdSheet(), 2.5, cdInputs(1));
    Lines between;
    for (const auto& l : dashed)
        if (l.y1() == 962 && l.y2() == 962)
            between.push_back(l);
    // Dashed, y is cut to 962; one-unit dashes every 4 from 50 to 970 make (970 - 50) / 4 + 1 =
    // 231.
    ASSERT_EQ(between.size(), 231u);
    EXPECT_EQ(between.front(), QLineF(50, 962, 51, 962));
    EXPECT_EQ(between[1], QLineF(54, 962, 55, 962));
    EXPECT_EQ(between.back(), QLineF(970, 962, 971, 962));
}

TEST(CutLines, CdDashedLeftEdgeAtLowResolution)
{
    Lines left;
    for (const auto& l : record(cdSheet(), 1.0, cdInputs(1)))
        if (l.x1() == 20 && l.x2() == 20)
            left.push_back(l);
    // At scale 1 the left edge runs from 20 to 20 + 365 + 365 = 750; dashes at 20, 24 and on to
    // 748 make 183.
    ASSERT_EQ(left.size(), 183u);
    EXPECT_EQ(left.front(), QLineF(20, 20, 20, 21));
    EXPECT_EQ(left.back(), QLineF(20, 748, 20, 749));
}

TEST(CutLines, DashCounts)
{
    struct Case { int64_t x1, y1, x2, y2; size_t count; QLineF last; };
    // Dashes start every 4 units from x1 while at or before x2: 10, 14 and then 18 for an end of
    // 18, but not for 17.
    const Case cases[] = {
        {10, 5, 17, 5, 2, {14, 5, 15, 5}},    // 7 long: dashes at 10 and 14
        {10, 5, 18, 5, 3, {18, 5, 19, 5}},    // 8 long: the last dash passes the end by one
        {10, 5, 9, 5, 0, {}},                 // end before start: nothing
        {10, 5, 10, 5, 1, {10, 5, 11, 5}},    // a point is a horizontal line of one dash
        {10, 5, 99, 13, 3, {10, 13, 10, 14}}, // y differs: vertical at x1, x2 ignored
        {10, 5, 10, 4, 0, {}},                // vertical, end above start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x2);
        const Lines d = dashes(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(d.size(), c.count);
        if (c.count) {
            EXPECT_EQ(d.front().p1(), QPointF(c.x1, c.y1));
            EXPECT_EQ(d.back(), c.last);
        }
    }
}

TEST(CutLines, FloppyCropMarksRunToThePrintableEdges)
{
    // Right edge 279 + 255 = 534, bottom row 533 + 260 = 793; marks stop 2 short of an edge and
    // run to 0, 559 or 806.
    const Lines expected = {
        {0, 13, 22, 13},     {24, 0, 24, 11},     {279, 0, 279, 11},   {536, 13, 559, 13},  {534, 0, 534, 11},
        {0, 273, 22, 273},   {536, 273, 559, 273}, {0, 533, 22, 533},  {536, 533, 559, 533}, {0, 793, 22, 793},
        {24, 795, 24, 806},  {279, 795, 279, 806}, {536, 793, 559, 793}, {534, 795, 534, 806},
    };
    EXPECT_EQ(record(floppySheet(), 1.0, floppyInputs(0)), expected);
}

TEST(CutLines, FloppySolidFrame)
{
    // Four horizontals at each row from 24 to 534, then three verticals from 13 to 793.
    const Lines expected = {
        {24, 13, 534, 13}, {24, 273, 534, 273}, {24, 533, 534, 533}, {24, 793, 534, 793},
        {24, 13, 24, 793}, {279, 13, 279, 793}, {534, 13, 534, 793},
    };
    EXPECT_EQ(record(floppySheet(), 1.0, floppyInputs(2)), expected);
}

TEST(CutLines, FloppyTopEdgeAtFractionalScale)
{
    // 13 * 4.5 = 58.5 stays fractional in the solid line; the dashed one starts at 58.
    const Lines solid = record(floppySheet(), 4.5, floppyInputs(2));
    EXPECT_EQ(solid[0].p1(), QPointF(108, 58.5));
    const Lines dashed = record(floppySheet(), 4.5, floppyInputs(1));
    EXPECT_EQ(dashed.front(), QLineF(108, 58, 109, 58));
}

TEST(CutLines, OtherStylesDrawNothingAndTheSheetFollowsTheSizeOnly)
{
    // Only styles 0, 1 and 2 draw anything.
    for (int64_t style : {3, -1}) {
        EXPECT_TRUE(record(cdSheet(), 5.0, cdInputs(style)).empty());
        EXPECT_TRUE(record(floppySheet(), 5.0, floppyInputs(style)).empty());
    }
    // The page count in the array does not choose the sheet.
    print::SheetPositions sp = floppySheet();
    // Count 2 with size 0 still gives the 14 six-page marks; count 6 with size 1 the 10 two-page
    // marks.
    sp[0][0] = 2;
    EXPECT_EQ(record(sp, 1.0, floppyInputs(0)).size(), 14u);
    sp = cdSheet();
    sp[0][0] = 6;
    EXPECT_EQ(record(sp, 1.0, cdInputs(0)).size(), 10u);
}

TEST(CutLines, InputsReadFromADesignLoadedAsTexts)
{
    documents::DesignRecord design;
    // The values are texts; 16711680 is 0xFF0000, read back as red.
    design.set(DesignKey::size, platform::Value("1"));
    design.set(DesignKey::cutline, platform::Value("1"));
    design.set(DesignKey::lineColor, platform::Value("16711680"));
    platform::Dictionary setup;
    setup.insert(print::PageSetupKey::Width, platform::Value(int64_t(559)));
    setup.insert(print::PageSetupKey::Height, platform::Value(int64_t(806)));
    // 368 and 365 are the page width and height, as in cdInputs.
    const print::CutLineInputs in = print::cutLineInputsOf(design, setup, 368, 365);
    EXPECT_EQ(in.size, 1);
    EXPECT_EQ(in.cutline, 1);
    EXPECT_EQ(in.color, QColor(255, 0, 0));
    EXPECT_EQ(in.printableHeight, 806.0);
    // Read from texts, the inputs draw the same lines as cdInputs(1).
    EXPECT_EQ(record(cdSheet(), 1.0, in), record(cdSheet(), 1.0, cdInputs(1)));
}

TEST(CutLines, PainterGetsAOneUnitPenInTheLineColour)
{
    print::drawCutLines(nullptr, cdSheet(), 1.0, cdInputs(2)); // no painter: nothing, no crash

    QImage img(600, 850, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    print::CutLineInputs in = cdInputs(2);
    in.color = QColor(0, 0, 255);
    print::drawCutLines(&g, cdSheet(), 1.0, in);
    EXPECT_EQ(g.pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(g.pen().widthF(), 1.0);
    g.end();
    // The left edge at x 20 from y 20 to 750.
    const QRgb left = img.pixel(19, 400) != qRgb(255, 255, 255) ? img.pixel(19, 400) : img.pixel(20, 400);
    EXPECT_EQ(left, qRgb(0, 0, 255));
    // Inside the frame the image stays white.
    EXPECT_EQ(img.pixel(30, 400), qRgb(255, 255, 255));
}

} // namespace
