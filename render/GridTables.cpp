/*
 * Computes where the month grid's lines stand for a page size: the vertical lines are evenly
 * spaced from a first offset, and the horizontal lines come from a fixed table per size and
 * mini-calendar choice.
 */
#include "render/GridTables.h"

namespace render {

std::array<int64_t, 8> dowLines(int64_t size)
{
    int64_t first = 8, width = 46; // the 12 cm CD pages
    if (size == 0) {
        first = 5;
        width = 35;
    } else if (size == 1) {
        first = 9;
        width = 50;
    }
    std::array<int64_t, 8> lines{};
    for (int i = 0; i < 8; ++i)
        lines[i] = first + i * width;
    return lines;
}

std::optional<std::array<int64_t, 6>> weekLines(int64_t size, int64_t extra, int64_t miniCal)
{
    static constexpr std::array<int64_t, 6> kRows[4][2] = {
        {{39, 82, 125, 168, 211, 254}, {74, 110, 146, 182, 218, 254}},
        {{52, 112, 172, 232, 292, 352}, {77, 132, 187, 242, 297, 352}},
        {{52, 118, 184, 250, 316, 382}, {77, 138, 199, 260, 321, 382}},
        {{52, 108, 164, 220, 276, 332}, {77, 128, 179, 230, 281, 332}},
    };
    if (size < 0 || size > 3 || extra >= 2)
        return std::nullopt;
    return kRows[size][miniCal == 0 ? 0 : 1];
}

} // namespace render
