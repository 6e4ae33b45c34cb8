#pragma once
// The cell-by-cell walk of a month grid that the anniversary fills, the mini
// calendars and the day cells share. Each layer resolves the month on its
// own, in reading order, carrying the resolver's outputs from cell to cell:
// a cell outside the month leaves the day and texts of the cell before, and
// a Sunday holiday passes its holiday on to the next cell.

#include "render/PageInputs.h"
#include "rules/CellResolver.h"

#include <cstdint>

namespace render {

// The design switches the resolver reads.
rules::CellSettings cellSettingsOf(const documents::DesignRecord& design);

class MonthWalk {
public:
    MonthWalk(const PageInputs& in, int64_t year, int64_t month);

    // Resolves the next cell in reading order. The cell after a Sunday
    // holiday is not resolved: it is the next day, a substitute holiday.
    // Its anniversary is looked up for its own date - never taken over from
    // the Sunday before it - so a fill, an anniversary colour or text always
    // belongs to the day it is drawn on.
    void next(int64_t cellIndex);

    // The resolver alone, for a cell outside the reading order (the overflow
    // days resolve the cells beyond the grid); the substitute rule is not applied.
    void resolve(int64_t cellIndex, rules::CellState& into) const;

    rules::CellState state;
    const int64_t year;
    const int64_t month;
    const int64_t equinoxDay;
    const int64_t firstColumn;
    const int64_t dayCount;

private:
    const PageInputs& m_in;
    const rules::CellSettings m_settings;
};

// The substitute holiday's name.
QString substituteHolidayName();

// The colour key of a day number: anniversary, holiday, Sunday, Saturday or weekday.
documents::DesignKey dayColourKey(int64_t dayKind, int64_t column, int64_t dow1st);

// Whether the grid's row table holds its six lines. It stays empty until a
// design with a known page size has filled it; the page layers that need it
// then draw nothing rather than guess.
bool hasWeekLines(const PageInputs& in);

// The page grid: five week rows of seven columns.
constexpr int64_t kGridRows = 5;
constexpr int64_t kGridColumns = 7;

} // namespace render
