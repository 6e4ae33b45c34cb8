// Date arithmetic, weekday columns and equinox days.
#include "rules/DateMath.h"
#include "rules/Equinox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

TEST(DateMath, LeapYearsAndMonthLengths)
{
    struct Case { int64_t year, month, days; };
    const Case cases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2100, 2, 28},
        {2024, 1, 31}, {2024, 4, 30}, {2024, 12, 31}, {2024, 0, 0}, {2024, 13, 0},
        {-4, 2, 29}, {-100, 2, 28}, {-400, 2, 29},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Globals::gDayCount(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(Globals::gUruu(1900), 0);
    EXPECT_EQ(Globals::gUruu(2000), 1);
    EXPECT_EQ(Globals::gUruu(2024), 1);
    EXPECT_EQ(Globals::gUruu(2100), 0);
}

TEST(DateMath, MonthStep)
{
    struct Case { int64_t y, m, ny, nm; };
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const Case cases[] = {{2024, 12, 2025, 1}, {2024, 5, 2024, 6}, {2024, 13, 2025, 1}, {2024, 40, 2025, 1}, {-1, 12, 0, 1},
                          {2024, 0, 2024, 1}, {2024, kMax, 2025, 1}, {kMax, 12, kMax, 1}};
    for (const auto& c : cases) {
        int64_t y = c.y, m = c.m;
        rules::countYYMM(y, m);
        EXPECT_EQ(y, c.ny);
        EXPECT_EQ(m, c.nm);
    }
}

TEST(DateMath, DayNumbersAndColumns)
{
    EXPECT_EQ(rules::dayNumber(1858, 11, 17), 0);
    EXPECT_EQ(rules::dayNumber(1858, 11, 16), -1);
    EXPECT_EQ(rules::dayNumber(2000, 1, 1), 51544);

    struct Case { int64_t y, m, d; int sundayFirst, mondayFirst; };
    const Case cases[] = {
        {2000, 1, 1, 6, 5},    // Saturday
        {1858, 11, 17, 3, 2},  // Wednesday, day 0
        {1858, 11, 16, 2, 1},  // Tuesday, day -1
        {1858, 11, 14, 0, 6},  // Sunday before day 0
        {1600, 1, 1, 6, 5},    // Saturday
        {2024, 1, 32, 4, 3},   // = 2024-02-01, a Thursday
        {2024, 2, 1, 4, 3},
        {2025, 3, 0, 5, 4},    // = 2025-02-28, a Friday
        {2026, 12, 14, 1, 0},  // Monday
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rules::gridColumn(c.y, c.m, c.d, 0), c.sundayFirst) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(rules::gridColumn(c.y, c.m, c.d, 1), c.mondayFirst) << c.y << "-" << c.m << "-" << c.d;
        // Any week start other than 0 means Monday first.
        EXPECT_EQ(rules::gridColumn(c.y, c.m, c.d, 2), c.mondayFirst);
    }
    EXPECT_EQ(rules::sundayColumn(0), 0);
    EXPECT_EQ(rules::sundayColumn(1), 6);
    EXPECT_EQ(rules::mondayColumn(0), 1);
    EXPECT_EQ(rules::mondayColumn(1), 0);
    EXPECT_EQ(rules::tuesdayColumn(0), 2);
    EXPECT_EQ(rules::tuesdayColumn(1), 1);
    EXPECT_EQ(rules::wednesdayColumn(0), 3);
    EXPECT_EQ(rules::wednesdayColumn(7), 2);
}

TEST(Equinox, TablesSearchAndEdges)
{
    struct Case { int64_t year, march, september; };
    const Case cases[] = {
        {1900, 21, 23}, {1903, 22, 24}, {1923, 22, 24}, {1927, 21, 24}, {1979, 21, 24},
        {1983, 21, 23}, {2012, 20, 22}, {2024, 20, 22}, {2025, 20, 23}, {2026, 20, 23},
        {2092, 19, 22}, {2096, 19, 22}, {2099, 20, 23},
        {1899, 21, 23}, {2100, 20, 23}, // searched
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Astro::shunbun(c.year), c.march) << c.year;
        EXPECT_EQ(Astro::shuubun(c.year), c.september) << c.year;
    }
    EXPECT_EQ(Astro::shunbunKani(2100), 0);
    EXPECT_EQ(Astro::shuubunKani(1899), 0);
    EXPECT_EQ(Astro::shunbunKani(1899), 0);
    EXPECT_DOUBLE_EQ(Astro::YMDT2JD(2000, 1, 1, 0, 0, 0), 2451545.0 - 1);
    EXPECT_DOUBLE_EQ(Astro::YMDT2JD(2000, 1, 1, 12, 0, 0), 2451545.0 - 0.5);
}

TEST(Equinox, SearchOfFarYearsAnswersAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    for (int64_t year : {1000000LL, -1000000LL, 1000000000000LL, -3LL}) {
        const int64_t march = Astro::shunbun(year);
        const int64_t september = Astro::shuubun(year);
        EXPECT_GE(march, 18);
        EXPECT_LE(march, 23);
        EXPECT_GE(september, 21);
        EXPECT_LE(september, 25);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    for (double jd : {-1e15, -1.0, 0.0, 2451545.0, 1e9, 1e15}) {
        const double L = Astro::SunLongitude(jd);
        EXPECT_GE(L, 0.0);
        EXPECT_LT(L, 360.0);
    }
}
