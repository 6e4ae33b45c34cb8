#include "rules/DateMath.h"

#include "platform/Value.h"

#include <cmath>
#include <limits>

namespace Globals {

int64_t gUruu(int64_t year)
{
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int64_t gDayCount(int64_t year, int64_t month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return 28 + gUruu(year);
    default:
        return 0;
    }
}

} // namespace Globals

namespace rules {

int64_t dayNumber(int64_t year, int64_t month, int64_t day)
{
    double y = static_cast<double>(year);
    double m = static_cast<double>(month);
    if (month < 3) {
        m += 12;
        y -= 1;
    }
    const double sum = std::floor(365.25 * y) + std::floor(y / 400) - std::floor(y / 100)
                       + std::floor(30.59 * (m - 2)) + static_cast<double>(day) - 678912;
    return platform::clampToInt64(sum);
}

void countYYMM(int64_t& year, int64_t& month)
{
    // Compared before adding: a loaded design may hold any month or year,
    // and adding 1 to the largest one would overflow.
    if (month >= 12) {
        month = 1;
        if (year < std::numeric_limits<int64_t>::max())
            year += 1;
    } else {
        month += 1;
    }
}

namespace {
// Weekday of a day number: 0 Wednesday, 1 Thursday, ... 4 Sunday, 5 Monday, 6 Tuesday.
int weekdayOf(int64_t n)
{
    int64_t r = n % 7;
    if (r < 0)
        r += 7;
    return static_cast<int>(r);
}

// Column of each weekday (indexed as above) for a Sunday-first and a Monday-first week.
constexpr int kSundayFirst[7] = {3, 4, 5, 6, 0, 1, 2};
constexpr int kMondayFirst[7] = {2, 3, 4, 5, 6, 0, 1};
} // namespace

int gridColumn(int64_t year, int64_t month, int64_t day, int64_t dow1st)
{
    const int r = weekdayOf(dayNumber(year, month, day));
    return dow1st == 0 ? kSundayFirst[r] : kMondayFirst[r];
}

int sundayColumn(int64_t dow1st) { return dow1st == 0 ? 0 : 6; }
int mondayColumn(int64_t dow1st) { return dow1st == 0 ? 1 : 0; }
int tuesdayColumn(int64_t dow1st) { return dow1st == 0 ? 2 : 1; }
int wednesdayColumn(int64_t dow1st) { return dow1st == 0 ? 3 : 2; }

} // namespace rules
