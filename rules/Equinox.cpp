/*
 * Finds the days of the March and September equinox. Years 1900-2099 read fixed tables; other
 * years search a few candidate days for the one whose computed solar longitude is nearest 0 or 180
 * degrees. YMDT2JD turns each date into a fractional day count, which SunLongitude converts to
 * degrees for search to compare.
 */
#include "rules/Equinox.h"


#include <cmath>

namespace Astro {

namespace {
// First year of each day in the tables, per year mod 4, for 1900-2099.
// A year takes the day of the last range whose first year it has reached.
struct Range {
    int64_t from;
    int64_t day;
};

// Ranges ascend by first year, so the last one reached wins, and a year before the first gives 0.
// For example, 2024 (mod 4 is 0) reaches 1900 and 1960 but not 2092, so its day is 20.
int64_t lookup(const Range* ranges, int count, int64_t year)
{
    int64_t day = 0;
    for (int i = 0; i < count; ++i)
        if (year >= ranges[i].from)
            day = ranges[i].day;
    return day;
}
} // namespace

int64_t shunbunKani(int64_t year)
{
    if (year < 1900 || year >= 2100)
        return 0;
    static const Range r0[] = {{1900, 21}, {1960, 20}, {2092, 19}};
    static const Range r1[] = {{1901, 21}, {1993, 20}};
    static const Range r2[] = {{1902, 21}, {2026, 20}};
    static const Range r3[] = {{1903, 22}, {1927, 21}, {2059, 20}};
    switch (year % 4) {
    case 0: return lookup(r0, 3, year);
    case 1: return lookup(r1, 2, year);
    case 2: return lookup(r2, 2, year);
    default: return lookup(r3, 3, year);
    }
}

int64_t shuubunKani(int64_t year)
{
    if (year < 1900 || year >= 2100)
        return 0;
    static const Range r0[] = {{1900, 23}, {2012, 22}};
    static const Range r1[] = {{1901, 24}, {1921, 23}, {2045, 22}};
    static const Range r2[] = {{1902, 24}, {1950, 23}, {2078, 22}};
    static const Range r3[] = {{1903, 24}, {1983, 23}};
    switch (year % 4) {
    case 0: return lookup(r0, 2, year);
    case 1: return lookup(r1, 3, year);
    case 2: return lookup(r2, 3, year);
    default: return lookup(r3, 2, year);
    }
}

double YMDT2JD(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second)
{
    double y = static_cast<double>(year);
    double m = static_cast<double>(month);
    if (month < 3) {
        m += 12;
        y -= 1;
    }
    // This is the same sum as dayNumber, shifted by 1721088 instead of -678912; the time of day is
    // added as a fraction, so 12:00 adds 0.5.
    double count = std::floor(365.25 * y) + std::floor(y / 400) - std::floor(y / 100)
                   + std::floor(30.59 * (m - 2)) + 1721088 + static_cast<double>(day);
    count += (static_cast<double>(hour) + static_cast<double>(minute) / 60 + static_cast<double>(second) / 3600) / 24;
    return count;
}

double SunLongitude(double jd)
{
    static const double series[16][3] = {
        {1.9147, 35999.05, 267.52}, {-0.0048, 35999.05, 267.52}, {0.02, 71988.1, 265.1},
        {0.002, 32964, 158},        {0.0018, 19, 159},           {0.0018, 445267, 208},
        {0.0015, 45038, 254},       {0.0013, 22519, 352},        {0.0007, 65929, 45},
        {0.0007, 3035, 110},        {0.007, 9038, 64},           {0.0006, 33718, 316},
        {0.0005, 155, 118},         {0.00005, 2281, 221},        {0.0004, 29930, 48},
        {0.0004, 31557, 161}};
    const double t = (jd + 0.5 - 0.375 + 0.5833333333333334 - 2451545.0) / 36525.0;
    double L = 280.4659 + 36000.7695 * t;
    for (const auto& row : series) {
        L = L + row[0] * std::cos(0.017453292519943 * (row[2] + row[1] * t));
    }
    // A non-finite sum would come out of fmod as NaN, so 0 is returned instead.
    if (!std::isfinite(L))
        return 0.0;
    // One reduction instead of a step per turn: a year far from 2000 would
    // otherwise take millions of steps.
    L = std::fmod(L, 360.0);
    // fmod keeps the sign of L, so a negative remainder is moved up; adding 360 to a tiny negative
    // value can round to exactly 360, which the next step brings back to 0.
    if (L < 0)
        L += 360.0;
    if (L >= 360.0)
        L -= 360.0;
    return L;
}

namespace {
int64_t search(int64_t year, int64_t month, const int64_t* days, int count, bool vernal)
{
    double best = 360.0;
    int64_t result = 0;
    for (int i = 0; i < count; ++i) {
        const double L = SunLongitude(YMDT2JD(year, month, days[i], 0, 0, 0));
        double distance;
        // Vernal distance is measured to 0 degrees, reading values above 300 as just below 360
        // (359.5 gives 0.5); autumnal distance is measured to 180.
        if (vernal)
            distance = L > 300 ? 360 - L : L;
        else
            distance = L > 180 ? L - 180 : 180 - L;
        // The comparison is strict, so of two equally near days the earlier one is kept.
        if (distance < best) {
            best = distance;
            result = days[i];
        }
    }
    return result;
}
} // namespace

int64_t shunbun(int64_t year)
{
    if (year >= 1900 && year < 2100)
        return shunbunKani(year);
    static const int64_t days[] = {18, 19, 20, 21, 22, 23};
    return search(year, 3, days, 6, true);
}

int64_t shuubun(int64_t year)
{
    if (year >= 1900 && year < 2100)
        return shuubunKani(year);
    static const int64_t days[] = {21, 22, 23, 24, 25};
    return search(year, 9, days, 5, false);
}

} // namespace Astro
