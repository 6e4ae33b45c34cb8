#pragma once
// The grid of a month page: the x of its eight vertical lines and the y of
// its six horizontal lines, in points from the page's top-left corner. They
// depend only on the page size and on whether the mini calendars are shown.

#include <array>
#include <cstdint>
#include <optional>

namespace render {

// Vertical lines for a page size; sizes other than 0 and 1 take the layout
// of the two 12 cm CD pages.
std::array<int64_t, 8> dowLines(int64_t size);

// Horizontal lines for a page size, or nothing for a size outside 0-3 or an
// extra of 2 or more (the caller then keeps the table it had).
std::optional<std::array<int64_t, 6>> weekLines(int64_t size, int64_t extra, int64_t miniCal);

} // namespace render
