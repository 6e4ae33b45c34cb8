#pragma once
// Equinox days: tables for 1900-2099, a search on the sun's longitude for
// every other year.

#include <cstdint>

namespace Astro {
// Day of March of the vernal equinox.
int64_t shunbun(int64_t year);
// Day of September of the autumnal equinox.
int64_t shuubun(int64_t year);
// The table values for 1900-2099; 0 for any other year.
int64_t shunbunKani(int64_t year);
int64_t shuubunKani(int64_t year);
// Day count of a date and time (the day-number sum shifted to the Julian Day).
double YMDT2JD(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second);
// The sun's ecliptic longitude in degrees, in [0, 360).
double SunLongitude(double jd);
} // namespace Astro
