#pragma once
// The frame of a month page: its title, weekday header and frame lines, and
// the small helpers it is made of.

#include <QString>

#include <array>
#include <cstdint>

namespace render {

// The seven weekday names of the header, leftmost column first, for the
// design's weekday-name choice (0 Japanese, 1 lower case, 2 upper case,
// anything else none) and week start (0 Sunday, otherwise Monday).
std::array<QString, 7> weekdayNames(int64_t dowLange, int64_t dow1st);

// The title text: year, a dot, month, without leading zeros ("2020.4").
QString titleText(int64_t year, int64_t month);

// Page x of the title's left end for a title w points wide on a page W
// points wide, or nothing when the position choice is not 0, 1 or 2.
// Only the centred title has a fractional coordinate.
bool titleX(int64_t ymPos, int64_t pageWidth, int64_t titleWidth, double& pageX);

} // namespace render
