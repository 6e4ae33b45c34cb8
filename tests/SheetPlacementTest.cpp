// Page positions of a printed sheet for common printable areas and every
// page size.
#include "print/PageSetupKeys.h"
#include "print/PageSetupStore.h"
#include "print/SheetPlacement.h"

#include "PdfTestSupport.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pos = std::vector<std::pair<int64_t, int64_t>>;

constexpr int64_t kPageW[4] = {255, 368, 337, 340};
constexpr int64_t kPageH[4] = {260, 365, 391, 340};

Pos placed(int64_t size, int64_t w, int64_t h, print::SheetPositions* out = nullptr)
{
    print::SheetPositions sp;
    for (auto& row : sp)
        row = {99, 99};
    print::getSheetPos(sp, size, w, h, kPageW[size], kPageH[size]);
    Pos pos;
    for (int64_t i = 1; i <= sp[0][0] && i <= 6; ++i)
        pos.emplace_back(sp[size_t(i)][0], sp[size_t(i)][1]);
    if (out)
        *out = sp;
    return pos;
}

TEST(SheetPlacement, EveryPageSizeOnCommonPrintableAreas)
{
    struct Case { const char* paper; int64_t w, h, size; Pos pages; };
    const Case cases[] = {
        // A4 with 18-point margins.
        {"A4 18", 559, 806, 0, {{24, 13}, {279, 13}, {24, 273}, {279, 273}, {24, 533}, {279, 533}}},
        {"A4 18", 559, 806, 1, {{20, 20}, {20, 385}}},
        {"A4 18", 559, 806, 2, {{20, 12}, {20, 403}}},
        {"A4 18", 559, 806, 3, {{20, 20}, {20, 360}}},
        // A4 without margins: 85 / 2 truncates to 42.
        {"A4 0", 595, 842, 0, {{42, 31}, {297, 31}, {42, 291}, {297, 291}, {42, 551}, {297, 551}}},
        {"A4 0", 595, 842, 1, {{20, 20}, {20, 385}}},
        {"A4 0", 595, 842, 2, {{20, 30}, {20, 421}}},
        {"A4 0", 595, 842, 3, {{20, 20}, {20, 360}}},
        // Letter without margins.
        {"Letter 0", 612, 792, 0, {{51, 6}, {306, 6}, {51, 266}, {306, 266}, {51, 526}, {306, 526}}},
        {"Letter 0", 612, 792, 1, {{20, 20}, {20, 385}}},
        {"Letter 0", 612, 792, 2, {{20, 5}, {20, 396}}},
        {"Letter 0", 612, 792, 3, {{20, 20}, {20, 360}}},
        // Letter with 18-point margins is too short for three floppy rows:
        // -24 / 2 = -12, and the 12x14 jacket's -26 / 2 = -13.
        {"Letter 18", 576, 756, 0, {{33, -12}, {288, -12}, {33, 248}, {288, 248}, {33, 508}, {288, 508}}},
        {"Letter 18", 576, 756, 1, {{20, 20}, {20, 385}}},
        {"Letter 18", 576, 756, 2, {{20, -13}, {20, 378}}},
        {"Letter 18", 576, 756, 3, {{20, 20}, {20, 360}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " size " + std::to_string(c.size));
        print::SheetPositions sp;
        EXPECT_EQ(placed(c.size, c.w, c.h, &sp), c.pages);
        EXPECT_EQ(sp[0][0], int64_t(c.pages.size()));
        // Neither the unused cell of row 0 nor the rows after the last page are written.
        EXPECT_EQ(sp[0][1], 99);
        for (size_t i = c.pages.size() + 1; i <= 6; ++i)
            EXPECT_EQ(sp[i], (std::array<int64_t, 2>{99, 99}));
    }
}

TEST(SheetPlacement, HalvesTruncateTowardZero)
{
    // W - 2 x 255 = -5 gives -2, not -3; H - 3 x 260 = -1 gives 0.
    EXPECT_EQ(placed(0, 505, 779)[0], (std::pair<int64_t, int64_t>{-2, 0}));
    // W - 2 x 255 = 49 gives 24, not 25.
    EXPECT_EQ(placed(0, 559, 806)[0].first, 24);
    // Any size other than 0 is the two-page sheet.
    print::SheetPositions sp{};
    print::getSheetPos(sp, 7, 559, 806, 255, 260);
    EXPECT_EQ(sp[0][0], 2);
    EXPECT_EQ(sp[2], (std::array<int64_t, 2>{20, 280}));
}

TEST(SheetPlacement, PrintableAreaOfAnA4PageWithEighteenPointMargins)
{
    // The record's area for the page setup the placement table above assumes.
    QPrinter p;
    p.setOutputFormat(QPrinter::PdfFormat);
    ASSERT_TRUE(p.setPageLayout(testsupport::a4With18PointMargins()));
    platform::Dictionary record;
    print::printSetupParam(record, p);
    EXPECT_EQ(record.value(print::PageSetupKey::Width).toInteger(), 559);
    EXPECT_EQ(record.value(print::PageSetupKey::Height).toInteger(), 806);
}

TEST(SheetPlacement, PagesReachingBeyondThePrintableArea)
{
    // Page i covers left .. left + width across and top .. top + height
    // down; it lies within the area when both spans lie within 0 .. W and
    // 0 .. H. Touching an edge is within.
    struct Case {
        const char* what;
        int64_t pages;
        Pos at;
        int64_t pageW, pageH, w, h;
        bool beyond;
    };
    const Case cases[] = {
        {"six floppy pages, A4 portrait", 6, {{24, 13}, {279, 13}, {24, 273}, {279, 273}, {24, 533}, {279, 533}},
         255, 260, 559, 806, false},
        {"six floppy pages touching all four edges", 6, {{0, 0}, {255, 0}, {0, 260}, {255, 260}, {0, 520}, {255, 520}},
         255, 260, 510, 780, false},
        {"the last page one point past the right edge", 6,
         {{0, 0}, {255, 0}, {0, 260}, {255, 260}, {0, 520}, {256, 520}}, 255, 260, 510, 780, true},
        {"the last page one point past the bottom edge", 6,
         {{0, 0}, {255, 0}, {0, 260}, {255, 260}, {0, 520}, {255, 521}}, 255, 260, 510, 780, true},
        {"a page one point left of the area", 6, {{24, 13}, {279, 13}, {-1, 273}, {279, 273}, {24, 533}, {279, 533}},
         255, 260, 559, 806, true},
        {"a page one point above the area", 6, {{24, 13}, {279, -1}, {24, 273}, {279, 273}, {24, 533}, {279, 533}},
         255, 260, 559, 806, true},
        {"two CD pages, A4 portrait", 2, {{20, 20}, {20, 385}}, 368, 365, 559, 806, false},
        {"two CD pages, A4 landscape", 2, {{20, 20}, {20, 385}}, 368, 365, 806, 559, true},
        {"a page wider than the area", 2, {{20, 20}, {20, 360}}, 340, 340, 300, 806, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        print::SheetPositions sp{};
        sp[0] = {c.pages, 0};
        for (size_t i = 0; i < c.at.size(); ++i)
            sp[i + 1] = {c.at[i].first, c.at[i].second};
        EXPECT_EQ(print::pagesReachBeyond(sp, c.w, c.h, c.pageW, c.pageH), c.beyond);
    }

    // Only the pages the sheet holds count: rows after the last are not
    // looked at, whatever they hold.
    print::SheetPositions two{};
    two[0] = {2, 0};
    two[1] = {20, 20};
    two[2] = {20, 385};
    two[3] = {-500, -500};
    EXPECT_FALSE(print::pagesReachBeyond(two, 559, 806, 368, 365));
}

TEST(SheetPlacement, PlacedSheetsOnPortraitAndLandscapeA4)
{
    // A4 with 18-point margins: 559 x 806 points upright, 806 x 559 lying.
    // Upright every sheet fits; lying, three floppy rows (780 points) and
    // two CD pages (730, 782 and 680 points) are taller than 559: the
    // centred blocks reach beyond the top and the bottom, the others
    // beyond the bottom.
    for (int64_t size = 0; size < 4; ++size) {
        SCOPED_TRACE(size);
        print::SheetPositions upright{};
        print::getSheetPos(upright, size, 559, 806, kPageW[size], kPageH[size]);
        EXPECT_FALSE(print::pagesReachBeyond(upright, 559, 806, kPageW[size], kPageH[size]));
        print::SheetPositions lying{};
        print::getSheetPos(lying, size, 806, 559, kPageW[size], kPageH[size]);
        EXPECT_TRUE(print::pagesReachBeyond(lying, 806, 559, kPageW[size], kPageH[size]));
    }
    // The positions stay those of the placement: the floppy block centred,
    // reaching 110 points above the area.
    EXPECT_EQ(placed(0, 806, 559),
              (Pos{{148, -110}, {403, -110}, {148, 150}, {403, 150}, {148, 410}, {403, 410}}));
}

} // namespace
