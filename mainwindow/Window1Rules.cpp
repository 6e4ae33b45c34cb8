// Window1's calendar-rule methods: they pass the design's week start and
// switches and the anniversary list to the rules.
#include "mainwindow/Window1.h"

#include "render/MonthWalk.h"
#include "rules/CellResolver.h"
#include "rules/DateMath.h"
#include "rules/Holidays.h"

// Like every method below, it reads "dow1st" from the design at each call, so a changed week start
// counts at once.
int64_t Window1::GetWOD(int64_t year, int64_t month, int64_t day) const
{
    return rules::gridColumn(year, month, day, pDataset.integer(QStringLiteral("dow1st")));
}

// Forwards both to rules::countYYMM unchanged; the design is not consulted.
void Window1::CountYYMM(int64_t& year, int64_t& month) const
{
    rules::countYYMM(year, month);
}

// Each returns the grid column its weekday takes under the design's week start.
int64_t Window1::DrawCal2sun() const { return rules::sundayColumn(pDataset.integer(QStringLiteral("dow1st"))); }
int64_t Window1::DrawCal2mon() const { return rules::mondayColumn(pDataset.integer(QStringLiteral("dow1st"))); }
int64_t Window1::DrawCal2tue() const { return rules::tuesdayColumn(pDataset.integer(QStringLiteral("dow1st"))); }
int64_t Window1::DrawCal2wed() const { return rules::wednesdayColumn(pDataset.integer(QStringLiteral("dow1st"))); }

// holidayName is left to rules::holidayOf; the result is its answer.
bool Window1::DrawCal2holiday(int64_t year, int64_t month, int64_t day, int64_t equinoxDay, QString& holidayName) const
{
    return rules::holidayOf(year, month, day, equinoxDay, pDataset.integer(QStringLiteral("dow1st")), holidayName);
}

// The column of the day in the grid is passed along with the day for the rule to judge it.
bool Window1::DrawCal2holiday92x(int64_t day, int64_t column, int64_t equinoxDay) const
{
    return rules::septemberCitizensHoliday(day, column, equinoxDay, pDataset.integer(QStringLiteral("dow1st")));
}

// The five out-parameters travel as one rules::CellState, resolved with the design's cell settings
// and the anniversary list pAnvsy.
void Window1::DrawCal2(int64_t cellIndex, int64_t year, int64_t month, int64_t equinoxDay,
                       int64_t firstColumn, int64_t dayCount, int64_t& dayKind, int64_t& day,
                       QString& holidayName, bool& sundayHoliday, QString& anniversaryText) const
{
    rules::CellState state{dayKind, day, holidayName, sundayHoliday, anniversaryText};
    rules::resolveCell(cellIndex, year, month, equinoxDay, firstColumn, dayCount, render::cellSettingsOf(pDataset), pAnvsy, state);
    // Each value is written back from the state, so the caller sees the resolved cell whatever the
    // state holds.
    dayKind = state.dayKind;
    day = state.day;
    holidayName = state.holidayName;
    sundayHoliday = state.sundayHoliday;
    anniversaryText = state.anniversaryText;
}

void Window1::DrawCal2anniversary(int64_t year, int64_t month, int64_t day, QString& anniversaryText) const
{
    // Replaces the text rather than adding to it.
    anniversaryText = rules::anniversaryTextOf(year, month, day, pAnvsy);
}
