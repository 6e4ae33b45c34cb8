#include "rules/CellResolver.h"

#include "rules/DateMath.h"
#include "rules/Equinox.h"
#include "rules/Holidays.h"

namespace rules {

void resolveCell(int64_t cellIndex, int64_t year, int64_t month, int64_t equinoxDay,
                 int64_t firstColumn, int64_t dayCount, const CellSettings& settings,
                 const anniversaries::AnniversaryList& anniversaries, CellState& state)
{
    if (cellIndex < firstColumn || cellIndex >= firstColumn + dayCount) {
        state.dayKind = kOutsideMonth;
        return;
    }
    state.day = cellIndex - firstColumn + 1;
    state.dayKind = kOrdinaryDay;
    if (settings.holName > 0) {
        state.sundayHoliday = holidayOf(year, month, state.day, equinoxDay, settings.dow1st, state.holidayName);
        if (!state.holidayName.isEmpty())
            state.dayKind = kHoliday;
    }
    if (settings.annName > 0) {
        state.anniversaryText = anniversaryTextOf(year, month, state.day, anniversaries);
        if (!state.anniversaryText.isEmpty())
            state.dayKind += kAnniversaryMark;
    }
}

QString anniversaryTextOf(int64_t year, int64_t month, int64_t day,
                          const anniversaries::AnniversaryList& anniversaries)
{
    for (const auto& a : anniversaries) {
        const int64_t yy = a.YY.toInteger();
        if ((yy == 0 || yy == year) && a.MM.toInteger() == month && a.DD.toInteger() == day)
            return a.tt.text();
    }
    return QString();
}

int64_t equinoxDayFor(int64_t year, int64_t month)
{
    if (month == 3)
        return Astro::shunbun(year);
    if (month == 9)
        return Astro::shuubun(year);
    return -1;
}

} // namespace rules
