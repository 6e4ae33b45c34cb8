// Date arithmetic, weekday columns and equinox days.
#include "rules/DateMath.h"
#include "rules/Equinox.h"
#include "ForkedChildren.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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

namespace {

// The equinox tables as published, one row per cell: the years of one
// remainder mod 4 from `from` to `to` (both included) have the day `day`.
struct TableCell {
    int remainder;
    int64_t day, from, to;
};

const TableCell kVernalTable[] = {
    {0, 21, 1900, 1956}, {0, 20, 1960, 2088}, {0, 19, 2092, 2096},
    {1, 21, 1901, 1989}, {1, 20, 1993, 2097},
    {2, 21, 1902, 2022}, {2, 20, 2026, 2098},
    {3, 22, 1903, 1923}, {3, 21, 1927, 2055}, {3, 20, 2059, 2099},
};

const TableCell kAutumnalTable[] = {
    {0, 23, 1900, 2008}, {0, 22, 2012, 2096},
    {1, 24, 1901, 1917}, {1, 23, 1921, 2041}, {1, 22, 2045, 2097},
    {2, 24, 1902, 1946}, {2, 23, 1950, 2074}, {2, 22, 2078, 2098},
    {3, 24, 1903, 1979}, {3, 23, 1983, 2099},
};

// The cells of a table that hold a year; every year of 1900-2099 must be in
// exactly one.
std::vector<int64_t> daysOfYear(const TableCell* cells, size_t count, int64_t year)
{
    std::vector<int64_t> days;
    for (size_t i = 0; i < count; ++i) {
        const TableCell& c = cells[i];
        if (year % 4 == c.remainder && c.from <= year && year <= c.to)
            days.push_back(c.day);
    }
    return days;
}

// The equinox search worked out step by step, apart from the code under
// test: the day count from the calendar's own Julian Day (the count of a
// date at 0:00 is its Julian Day number minus one), the sun's longitude
// from its 16-term series, brought into [0, 360) one turn at a time, and
// the candidates tried in order, a later one winning only when strictly
// closer.
double sunLongitudeByHand(double count)
{
    const double rows[16][3] = {
        {1.9147, 35999.05, 267.52}, {-0.0048, 35999.05, 267.52}, {0.02, 71988.1, 265.1},
        {0.002, 32964, 158},        {0.0018, 19, 159},           {0.0018, 445267, 208},
        {0.0015, 45038, 254},       {0.0013, 22519, 352},        {0.0007, 65929, 45},
        {0.0007, 3035, 110},        {0.007, 9038, 64},           {0.0006, 33718, 316},
        {0.0005, 155, 118},         {0.00005, 2281, 221},        {0.0004, 29930, 48},
        {0.0004, 31557, 161}};
    // 14:00 Japan time of the day, in Julian centuries from J2000.0.
    const double t = (count + 0.5 - 0.375 + 0.5833333333333334 - 2451545.0) / 36525.0;
    double L = 280.4659 + 36000.7695 * t;
    for (const auto& r : rows)
        L += r[0] * std::cos(0.017453292519943 * (r[2] + r[1] * t));
    while (L < 0)
        L += 360;
    while (L >= 360)
        L -= 360;
    return L;
}

int64_t equinoxByHand(int64_t year, bool vernal)
{
    const std::vector<int> candidates = vernal ? std::vector<int>{18, 19, 20, 21, 22, 23}
                                               : std::vector<int>{21, 22, 23, 24, 25};
    double best = 360.0;
    int64_t day = 0;
    for (int d : candidates) {
        const double count = double(QDate(int(year), vernal ? 3 : 9, d).toJulianDay() - 1);
        const double L = sunLongitudeByHand(count);
        const double distance = vernal ? (L > 300 ? 360 - L : L) : (L > 180 ? L - 180 : 180 - L);
        if (distance < best) {
            best = distance;
            day = d;
        }
    }
    return day;
}

} // namespace

TEST(Equinox, EveryTableYearHasTheDayOfItsCell)
{
    for (int64_t year = 1900; year <= 2099; ++year) {
        SCOPED_TRACE(year);
        const std::vector<int64_t> march = daysOfYear(kVernalTable, std::size(kVernalTable), year);
        const std::vector<int64_t> september = daysOfYear(kAutumnalTable, std::size(kAutumnalTable), year);
        ASSERT_EQ(march.size(), 1u);
        ASSERT_EQ(september.size(), 1u);
        EXPECT_EQ(Astro::shunbunKani(year), march[0]);
        EXPECT_EQ(Astro::shuubunKani(year), september[0]);
        // Inside the tables' years the day is the table's, not a search's.
        EXPECT_EQ(Astro::shunbun(year), march[0]);
        EXPECT_EQ(Astro::shuubun(year), september[0]);
    }
    for (int64_t year : {1899LL, 1000LL, 0LL, -4LL, 2100LL, 2104LL, 5000LL}) {
        EXPECT_EQ(Astro::shunbunKani(year), 0) << year;
        EXPECT_EQ(Astro::shuubunKani(year), 0) << year;
    }
}

TEST(Equinox, SearchAgreesWithTheStepByStepWorkingOverSpansOfYears)
{
    // The centuries on both sides of the tables, and a span far off, where
    // the longitude has turned thousands of times before it is reduced.
    std::vector<int64_t> years;
    for (int64_t y = 1700; y <= 1899; ++y)
        years.push_back(y);
    for (int64_t y = 2100; y <= 2300; ++y)
        years.push_back(y);
    for (int64_t y = 4000; y <= 4040; ++y)
        years.push_back(y);
    for (int64_t y = 1000; y <= 1010; ++y)
        years.push_back(y);
    for (int64_t year : years) {
        EXPECT_EQ(Astro::shunbun(year), equinoxByHand(year, true)) << year;
        EXPECT_EQ(Astro::shuubun(year), equinoxByHand(year, false)) << year;
    }
    // Where the day counts meet: both ways give the same count for a date.
    for (int64_t year : {1700LL, 1899LL, 2100LL, 4000LL})
        EXPECT_DOUBLE_EQ(Astro::YMDT2JD(year, 3, 20, 0, 0, 0), double(QDate(int(year), 3, 20).toJulianDay() - 1))
            << year;
}

TEST(Equinox, SearchOfFarYearsAnswersAtOnce)
{
    // A search that stepped through the years, or through the sun's turns,
    // would take hours for these; the child process that searches is ended
    // after a minute, and then gives no days.
    const auto days = testsupport::inChildProcess([] {
        QByteArray found;
        for (int64_t year : {1000000LL, -1000000LL, 1000000000000LL, -3LL})
            found += QByteArray::number(Astro::shunbun(year)) + ' ' + QByteArray::number(Astro::shuubun(year)) + '\n';
        return found;
    });
    ASSERT_TRUE(days.has_value()) << "the search did not answer";
    const QList<QByteArray> years = days->trimmed().split('\n');
    ASSERT_EQ(years.size(), 4);
    for (const QByteArray& year : years) {
        SCOPED_TRACE(year.toStdString());
        const QList<QByteArray> both = year.split(' ');
        ASSERT_EQ(both.size(), 2);
        const int64_t march = both[0].toLongLong();
        const int64_t september = both[1].toLongLong();
        EXPECT_GE(march, 18);
        EXPECT_LE(march, 23);
        EXPECT_GE(september, 21);
        EXPECT_LE(september, 25);
    }
    for (double jd : {-1e15, -1.0, 0.0, 2451545.0, 1e9, 1e15}) {
        const double L = Astro::SunLongitude(jd);
        EXPECT_GE(L, 0.0);
        EXPECT_LT(L, 360.0);
    }
}
