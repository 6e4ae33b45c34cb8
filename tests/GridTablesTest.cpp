// Grid tables for every page size, with and without mini calendars.
#include "render/GridTables.h"

#include <gtest/gtest.h>

TEST(GridTables, VerticalLinesPerPageSize)
{
    using A = std::array<int64_t, 8>;
    // Each page size has its own start and step: size 0 runs from 5 in steps of 35 (5, 40, …,
    // 250), and size 1 from 9 in steps of 50.
    EXPECT_EQ(render::dowLines(0), (A{5, 40, 75, 110, 145, 180, 215, 250}));
    EXPECT_EQ(render::dowLines(1), (A{9, 59, 109, 159, 209, 259, 309, 359}));
    EXPECT_EQ(render::dowLines(2), (A{8, 54, 100, 146, 192, 238, 284, 330}));
    EXPECT_EQ(render::dowLines(3), (A{8, 54, 100, 146, 192, 238, 284, 330}));
    // Size 7 still gets the size-2 lines, while weekLines refuses any size outside 0 to 3.
    EXPECT_EQ(render::dowLines(7), (A{8, 54, 100, 146, 192, 238, 284, 330}));
}

TEST(GridTables, HorizontalLinesPerPageSizeAndMiniCalendars)
{
    using A = std::array<int64_t, 6>;
    // With mini calendars the top line moves down and the bottom one stays: for size 0, rows go
    // from 39 to 254 in steps of 43, or from 74 to 254 in steps of 36.
    struct Case { int64_t size, miniCal; A rows; };
    const Case cases[] = {
        {0, 0, {39, 82, 125, 168, 211, 254}}, {0, 1, {74, 110, 146, 182, 218, 254}},
        {1, 0, {52, 112, 172, 232, 292, 352}}, {1, 1, {77, 132, 187, 242, 297, 352}},
        {2, 0, {52, 118, 184, 250, 316, 382}}, {2, 1, {77, 138, 199, 260, 321, 382}},
        {3, 0, {52, 108, 164, 220, 276, 332}}, {3, 1, {77, 128, 179, 230, 281, 332}},
        {0, 5, {74, 110, 146, 182, 218, 254}}, // any non-zero miniCal
    };
    for (const auto& c : cases) {
        // Extra values 0 and 1 give the same rows; 2 and 5 give none.
        for (int64_t extra : {0, 1}) {
            const auto rows = render::weekLines(c.size, extra, c.miniCal);
            ASSERT_TRUE(rows.has_value());
            EXPECT_EQ(*rows, c.rows) << "size " << c.size << " miniCal " << c.miniCal;
        }
    }
    // Outside the tables nothing is produced; the caller keeps what it had.
    EXPECT_FALSE(render::weekLines(4, 0, 0).has_value());
    EXPECT_FALSE(render::weekLines(-1, 0, 0).has_value());
    EXPECT_FALSE(render::weekLines(0, 2, 0).has_value());
    EXPECT_FALSE(render::weekLines(0, 5, 0).has_value());
}
