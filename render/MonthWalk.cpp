/*
 * Walks a month grid cell by cell. The constructor computes the month's equinox day, first column
 * and day count once. next either hands a cell to rules::resolveCell or, after a Sunday holiday,
 * makes the cell the substitute holiday. dayColourKey maps the resulting kind to a colour key.
 */
#include "render/MonthWalk.h"

#include "rules/DateMath.h"

using documents::DesignKey;

namespace render {

rules::CellSettings cellSettingsOf(const documents::DesignRecord& design)
{
    rules::CellSettings s;
    s.dow1st = design.integer(DesignKey::dow1st);
    s.holName = design.integer(DesignKey::holName);
    s.annName = design.integer(DesignKey::annName);
    return s;
}

MonthWalk::MonthWalk(const PageInputs& in, int64_t year_, int64_t month_)
    : year(year_)
    , month(month_)
    , equinoxDay(rules::equinoxDayFor(year_, month_))
    , firstColumn(rules::gridColumn(year_, month_, 1, in.design.integer(DesignKey::dow1st)))
    , dayCount(Globals::gDayCount(year_, month_))
    , m_in(in)
    , m_settings(cellSettingsOf(in.design))
{
}

void MonthWalk::next(int64_t cellIndex)
{
    // The previous resolve's Sunday-holiday flag makes this cell simply the next day, and clears
    // that flag.
    if (!state.sundayHoliday) {
        resolve(cellIndex, state);
        return;
    }
    state.day += 1;
    state.holidayName = substituteHolidayName();
    state.sundayHoliday = false;
    state.dayKind = rules::kHoliday;
    // The mark is added to kHoliday, giving a kind above kAnniversaryMark, which is what the
    // colour and text steps test.
    if (m_settings.annName > 0) {
        state.anniversaryText = m_in.anniversaries.textOf(year, month, state.day);
        if (!state.anniversaryText.isEmpty())
            state.dayKind += rules::kAnniversaryMark;
    }
}

void MonthWalk::resolve(int64_t cellIndex, rules::CellState& into) const
{
    rules::resolveCell(cellIndex, year, month, equinoxDay, firstColumn, dayCount, m_settings, m_in.anniversaries, into);
}

QString substituteHolidayName()
{
    return QStringLiteral("振替休日");
}

DesignKey dayColourKey(int64_t dayKind, int64_t column, int64_t dow1st)
{
    // The test is strictly greater, because an anniversary day's kind is its base kind plus the
    // mark. The anniversary colour therefore wins over the holiday and weekday colours.
    if (dayKind > rules::kAnniversaryMark)
        return DesignKey::dayColorA;
    if (dayKind == rules::kHoliday)
        return DesignKey::dayColorH;
    const int64_t sunday = rules::sundayColumn(dow1st);
    // The Saturday column is 6 when weeks start on Sunday and 5 when they start on Monday.
    const int64_t saturday = dow1st == 0 ? 6 : 5;
    if (column == sunday)
        return DesignKey::dayColorS;
    if (column == saturday)
        return DesignKey::dayColorT;
    return DesignKey::dayColorN;
}

bool hasWeekLines(const PageInputs& in)
{
    return in.weekLine.size() >= 6;
}

} // namespace render
