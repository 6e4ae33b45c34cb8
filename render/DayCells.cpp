// The day cells of a month page: the grid pass over the five week rows,
// each cell's number followed by its texts, then the days beyond the grid.
#include "render/DayCellPass.h"

#include "platform/Conversions.h"
#include "render/PageLayers.h"
#include "render/PageText.h"

using documents::DesignKey;

namespace render {

double DayCellPass::textSize(DesignKey sizeKey) const
{
    // Size 10.5 at scale 2 gives 21.
    return double(float(in.design.real(sizeKey) * target.pageScale));
}

void drawDayNumber(DayCellPass& pass, int64_t row, int64_t col)
{
    const documents::DesignRecord& d = pass.in.design;
    const double s = pass.textSize(DesignKey::dayFsize);
    // This runs before drawAnniversaryTextStep strips the anniversary mark, so an anniversary
    // day's number still takes the anniversary colour.
    const DesignKey key = dayColourKey(pass.walk.state.dayKind, col, d.integer(DesignKey::dow1st));
    const double x = pass.target.x(double(pass.in.dowLine[col] + 3));
    const double y = pass.target.y(double(pass.in.weekLine[row] + 3)) + 0.8 * s;
    drawPageText(pass.target.g, d.text(DesignKey::dayFont), s, Globals::gClrItoC(d.integer(key)), x, y,
                 QString::number(pass.walk.state.day));
}

void drawDayCells(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month)
{
    // The loops read weekLine[row + 1] up to row 5, so with fewer lines the page gets no day
    // cells.
    if (!hasWeekLines(in))
        return;
    DayCellPass pass(target, in, year, month);
    for (int64_t row = 0; row < kGridRows; ++row) {
        for (int64_t col = 0; col < kGridColumns; ++col) {
            // Cell (2, 3) is index 17.
            pass.walk.next(row * kGridColumns + col);
            if (pass.walk.state.dayKind > 0) {
                drawDayNumber(pass, row, col);
                // This must precede the holiday name step: it lowers an anniversary holiday's kind
                // to kHoliday, which that step tests for.
                drawAnniversaryTextStep(pass, row, col);
                drawHolidayNameStep(pass, row, col);
            }
        }
    }
    // After the grid the walk's day is the last one shown. Only when days remain is there any
    // overflow to draw.
    if (pass.walk.state.day >= pass.walk.dayCount)
        return;
    drawOverflowDays(pass);
}

} // namespace render
