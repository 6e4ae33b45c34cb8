// The two texts a day cell can carry besides its number: the anniversary
// text hanging under the number and the holiday name on the cell's bottom line.
#include "render/DayCellPass.h"

#include "platform/Conversions.h"
#include "render/PageText.h"

using documents::DesignKey;

namespace render {

void drawAnniversaryText(DayCellPass& pass, int64_t row, int64_t col, const QString& text)
{
    const documents::DesignRecord& d = pass.in.design;
    const double s = pass.textSize(DesignKey::annFsize);
    // The text hangs from the cell's top line, below a number of the
    // design's day size; each further text of the cell goes one line lower.
    const double f = double(d.integer(DesignKey::dayFsize));
    const double x = pass.target.x(double(pass.in.dowLine[col] + 2));
    const double y = pass.target.y(double(pass.in.weekLine[row] + 9) + f)
                     + s * double(pass.cellLineCount[row][col]) * 1.2;
    drawPageText(pass.target.g, d.text(DesignKey::annFont), s,
                 Globals::gClrItoC(d.integer(DesignKey::annColor)), x, y, text);
    pass.cellLineCount[row][col] += 1;
}

void drawAnniversaryTextStep(DayCellPass& pass, int64_t row, int64_t col)
{
    rules::CellState& cell = pass.walk.state;
    if (cell.dayKind <= rules::kAnniversaryMark)
        return;
    const documents::DesignRecord& d = pass.in.design;
    if (d.integer(DesignKey::annName) > 1)
        drawAnniversaryText(pass, row, col, cell.anniversaryText);
    // Also with colour-only anniversaries: a holiday with an anniversary
    // still gets its name, and a substitute holiday after it is a plain holiday.
    cell.dayKind -= rules::kAnniversaryMark;
}

void drawHolidayNameStep(DayCellPass& pass, int64_t row, int64_t col)
{
    const rules::CellState& cell = pass.walk.state;
    const documents::DesignRecord& d = pass.in.design;
    if (cell.dayKind != rules::kHoliday || d.integer(DesignKey::holName) != 2)
        return;
    const double s = pass.textSize(DesignKey::holFsize);
    const double x = pass.target.x(double(pass.in.dowLine[col] + 2));
    const double y = pass.target.y(double(pass.in.weekLine[row + 1] - 2));
    drawPageText(pass.target.g, d.text(DesignKey::holFont), s,
                 Globals::gClrItoC(d.integer(DesignKey::holColor)), x, y, cell.holidayName);
}

} // namespace render
