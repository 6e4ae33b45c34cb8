#pragma once
// Calendar arithmetic on plain (year, month, day) integers: leap years, days
// of a month, the month step, the Modified Julian Day number and the grid
// column of a date in a Sunday- or Monday-first week.

#include <cstdint>

namespace Globals {
// 1 for a Gregorian leap year, else 0 (negative years follow the same rule).
int64_t gUruu(int64_t year);
// Days of the month; 0 for a month outside 1-12.
int64_t gDayCount(int64_t year, int64_t month);
} // namespace Globals

namespace rules {

// Modified Julian Day number (1858-11-17 is day 0). Day 0 or a day past the
// month's end counts into the neighbouring month.
int64_t dayNumber(int64_t year, int64_t month, int64_t day);

// Advances (year, month) to the next month; a month of 12 or more becomes
// month 1 of the next year.
void countYYMM(int64_t& year, int64_t& month);

// The grid column 0-6 of a date. dow1st 0 puts Sunday in column 0; any other
// value starts the week on Monday.
int gridColumn(int64_t year, int64_t month, int64_t day, int64_t dow1st);

int sundayColumn(int64_t dow1st);
int mondayColumn(int64_t dow1st);
int tuesdayColumn(int64_t dow1st);
int wednesdayColumn(int64_t dow1st);

} // namespace rules
