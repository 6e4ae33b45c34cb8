#pragma once
// Anniversary cell fills: the background of every day cell whose day has an
// anniversary, when the design asks for filled cells.

#include "render/PageInputs.h"

#include <cstdint>

namespace render {

// Fills grid cell (row, col) from line to line in the anniversary fill
// colour when the design's anniversary setting is "with text and a filled
// cell"; otherwise draws nothing and leaves the painter as it was.
void fillAnniversaryCell(const PageTarget& target, const PageInputs& in, int64_t row, int64_t col);

} // namespace render
