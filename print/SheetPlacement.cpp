#include "print/SheetPlacement.h"

#include "platform/Value.h"

#include <algorithm>

namespace print {

namespace {
// Half of a difference of points, worked out in floating point and truncated
// toward zero, so -5 gives -2 and 49 gives 24.
int64_t half(int64_t difference)
{
    return platform::clampToInt64(double(difference) / 2.0);
}
} // namespace

void getSheetPos(SheetPositions& sheetPos, int64_t size, int64_t printableWidth, int64_t printableHeight,
                 int64_t pageWidth, int64_t pageHeight)
{
    if (size == 0) {
        const int64_t x1 = half(printableWidth - 2 * pageWidth);
        const int64_t x2 = x1 + pageWidth;
        const int64_t y1 = half(printableHeight - 3 * pageHeight);
        const int64_t y2 = y1 + pageHeight;
        const int64_t y3 = y2 + pageHeight;
        sheetPos[1] = {x1, y1};
        sheetPos[2] = {x2, y1};
        sheetPos[3] = {x1, y2};
        sheetPos[4] = {x2, y2};
        sheetPos[5] = {x1, y3};
        sheetPos[6] = {x2, y3};
        sheetPos[0][0] = 6;
        return;
    }
    // CD pages: no horizontal centring; only the tall 12x14 jacket is
    // centred vertically.
    const int64_t top = size == 2 ? half(printableHeight - 2 * pageHeight) : 20;
    sheetPos[1] = {20, top};
    sheetPos[2] = {20, top + pageHeight};
    sheetPos[0][0] = 2;
}

bool pagesReachBeyond(const SheetPositions& sheetPos, int64_t printableWidth, int64_t printableHeight,
                      int64_t pageWidth, int64_t pageHeight)
{
    const int64_t pages = std::clamp<int64_t>(sheetPos[0][0], 0, int64_t(sheetPos.size()) - 1);
    for (int64_t i = 1; i <= pages; ++i) {
        const int64_t left = sheetPos[size_t(i)][0];
        const int64_t top = sheetPos[size_t(i)][1];
        if (left < 0 || top < 0 || left > printableWidth - pageWidth || top > printableHeight - pageHeight)
            return true;
    }
    return false;
}

} // namespace print
