#include "render/AnniversaryFills.h"

#include "platform/Conversions.h"
#include "render/MonthWalk.h"
#include "render/PageLayers.h"

#include <QPainter>

using documents::DesignKey;

namespace render {

namespace {
constexpr int64_t kFilledCells = 3;
}

void fillAnniversaryCell(const PageTarget& target, const PageInputs& in, int64_t row, int64_t col)
{
    if (in.design.integer(DesignKey::annName) != kFilledCells)
        return;
    if (!hasWeekLines(in) || row < 0 || row >= kGridRows || col < 0 || col >= kGridColumns)
        return;
    const QColor colour = Globals::gClrItoC(in.design.integer(DesignKey::annBkClr));
    // Whole-point edges, scaled without rounding or inset: the fill runs
    // from line to line and the frame lines drawn later sit on its edges.
    const double x1 = target.x(double(in.dowLine[col]));
    const double y1 = target.y(double(in.weekLine[row]));
    const double x2 = target.x(double(in.dowLine[col + 1]));
    const double y2 = target.y(double(in.weekLine[row + 1]));
    target.g.fillRect(QRectF(x1, y1, x2 - x1, y2 - y1), colour);
}

void drawAnniversaryFills(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month)
{
    if (!hasWeekLines(in))
        return;
    MonthWalk walk(in, year, month);
    for (int64_t row = 0; row < kGridRows; ++row) {
        for (int64_t col = 0; col < kGridColumns; ++col) {
            walk.next(row * kGridColumns + col);
            if (walk.state.dayKind > rules::kAnniversaryMark)
                fillAnniversaryCell(target, in, row, col);
        }
    }

    // Days beyond the five rows: their anniversaries are looked up directly;
    // the placement setting picks the cell they are written into.
    const int64_t lastShown = walk.state.day;
    for (int64_t i = 1; i <= walk.dayCount - lastShown && i <= kGridColumns; ++i) {
        const QString text = in.anniversaries.textOf(year, month, lastShown + i);
        if (!text.isEmpty()) {
            const int64_t extra = in.design.integer(DesignKey::extra);
            if (extra == 0)
                fillAnniversaryCell(target, in, kGridRows - 1, i - 1);
            else if (extra == 1)
                fillAnniversaryCell(target, in, 0, i - 1);
        }
    }
}

} // namespace render
