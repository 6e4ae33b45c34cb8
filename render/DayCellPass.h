#pragma once
// The state of one drawing of a page's day cells, shared by its steps: the
// grid pass with its day numbers, the two cell texts that follow a number,
// and the days that do not fit the five week rows.

#include "render/MonthWalk.h"
#include "render/PageInputs.h"

#include <array>
#include <cstdint>

namespace render {

struct DayCellPass {
    DayCellPass(const PageTarget& t, const PageInputs& i, int64_t year, int64_t month)
        : target(t), in(i), walk(i, year, month) {}

    const PageTarget& target;
    const PageInputs& in;
    MonthWalk walk;
    // Anniversary text lines drawn so far in each grid cell, so that a second
    // text in a cell (a day beyond the grid sharing it) goes one line lower.
    std::array<std::array<int64_t, kGridColumns>, kGridRows> cellLineCount{};

    // A text size of the design in device units, held in single precision
    // as the painter holds it.
    double textSize(documents::DesignKey sizeKey) const;
};

// A day number at its place in grid cell (row, col), in the colour of the
// walk's current day kind.
void drawDayNumber(DayCellPass& pass, int64_t row, int64_t col);

// The anniversary text under a day number (for a day with an anniversary);
// it then takes the anniversary mark off the day kind, so the holiday name
// and the substitute rule see the plain kind.
void drawAnniversaryTextStep(DayCellPass& pass, int64_t row, int64_t col);

// An anniversary text in grid cell (row, col), on the cell's next free text
// line, counted in cellLineCount.
void drawAnniversaryText(DayCellPass& pass, int64_t row, int64_t col, const QString& text);

// The holiday name along the bottom of the cell (for a holiday, when the
// design shows names).
void drawHolidayNameStep(DayCellPass& pass, int64_t row, int64_t col);

// The one or two days of a month that do not fit the five week rows.
void drawOverflowDays(DayCellPass& pass);

} // namespace render
