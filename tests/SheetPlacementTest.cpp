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

} // namespace
