/*
 * Resolves what one grid cell shows, and keeps the anniversary list as numeric dates built once
 * per page and searched for each cell. resolveCell layers holiday and anniversary results onto one
 * shared CellState.
 */
#include "rules/CellResolver.h"

#include "rules/DateMath.h"
#include "rules/Equinox.h"
#include "rules/Holidays.h"

namespace rules {

void resolveCell(int64_t cellIndex, int64_t year, int64_t month, int64_t equinoxDay,
                 int64_t firstColumn, int64_t dayCount, const CellSettings& settings,
                 const AnniversaryDates& anniversaries, CellState& state)
{
    // Cells firstColumn to firstColumn + dayCount - 1 hold days: with firstColumn 3 and 30 days,
    // cell 3 is day 1 and cell 32 day 30. Leaving early keeps the other fields as the previous
    // cell left them.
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
        state.anniversaryText = anniversaries.textOf(year, month, state.day);
        // Adding the mark keeps the base kind: a holiday with an anniversary is 12, an ordinary
        // day 11.
        if (!state.anniversaryText.isEmpty())
            state.dayKind += kAnniversaryMark;
    }
}

AnniversaryDates::AnniversaryDates(const anniversaries::AnniversaryList& list)
{
    m_dated.reserve(size_t(list.size()));
    for (const auto& a : list)
        m_dated.push_back(Dated{a.YY.toInteger(), a.MM.toInteger(), a.DD.toInteger(), a.tt});
}

QString AnniversaryDates::textOf(int64_t year, int64_t month, int64_t day) const
{
    for (const Dated& a : m_dated) {
        if ((a.year == 0 || a.year == year) && a.month == month && a.day == day)
            return a.text.text();
    }
    return QString();
}

QString anniversaryTextOf(int64_t year, int64_t month, int64_t day,
                          const anniversaries::AnniversaryList& anniversaries)
{
    return AnniversaryDates(anniversaries).textOf(year, month, day);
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
