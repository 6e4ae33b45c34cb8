#pragma once
// Japanese national holidays from the holiday law of 1948 on.

#include <QString>
#include <cstdint>

namespace rules {

// The name of the national holiday on a date ("" when none), and whether the
// date is a named holiday on a Sunday, so that the next day is a substitute
// holiday ("振替休日"). equinoxDay is the equinox day of March or September
// (compared only in those months). dow1st is the week start of the design.
bool holidayOf(int64_t year, int64_t month, int64_t day, int64_t equinoxDay, int64_t dow1st, QString& holidayName);

// The September citizens' holiday between Respect-for-the-Aged Day and the
// autumnal equinox: true when the column is Tuesday's and the equinox falls
// on the next day but one.
bool septemberCitizensHoliday(int64_t day, int64_t column, int64_t equinoxDay, int64_t dow1st);

} // namespace rules
