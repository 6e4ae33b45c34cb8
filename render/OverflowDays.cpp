// Days that do not fit the five week rows (31 days from the sixth or
// seventh column, 30 from the seventh). They continue the grid in columns 0
// and 1 of an imagined sixth row and are written into existing cells: after
// a slash beside the day one week earlier ("23/30"), or into the empty cell
// of the first week.
#include "render/DayCellPass.h"

#include "platform/Conversions.h"
#include "render/PageLayers.h"
#include "render/PageText.h"
#include "rules/DateMath.h"

using documents::DesignKey;

namespace render {

namespace {

constexpr int64_t kBesideLastWeek = 0;
constexpr int64_t kIntoFirstWeek = 1;
constexpr int64_t kLastRow = kGridRows - 1;
// The first cell after the grid.
constexpr int64_t kCellAfterGrid = kGridRows * kGridColumns;

// Overflow day i (1 or 2) exists while it is not past the month's last day.
// The bound is taken anew before every day, as the last loop may move the
// walk's day on. It never reaches past the table columns.
bool hasOverflowDay(const DayCellPass& pass, int64_t i)
{
    return i <= pass.walk.dayCount - pass.walk.state.day && i <= kGridColumns;
}

void drawNumbers(DayCellPass& pass)
{
    const documents::DesignRecord& d = pass.in.design;
    rules::CellState& cell = pass.walk.state;
    const int64_t lastShown = cell.day;
    for (int64_t i = 1; hasOverflowDay(pass, i); ++i) {
        const int64_t day = lastShown + i;
        const int64_t column = i - 1;
        const double s = pass.textSize(DesignKey::dayFsize);
        cell.anniversaryText = pass.in.anniversaries.textOf(pass.walk.year, pass.walk.month, day);

        DesignKey key = DesignKey::dayColorN;
        if (d.integer(DesignKey::annName) > 0 && !cell.anniversaryText.isEmpty())
            key = DesignKey::dayColorA;
        else if (column == rules::sundayColumn(d.integer(DesignKey::dow1st)))
            key = DesignKey::dayColorS;

        // The first overflow day follows the last grid cell: when that was a
        // Sunday holiday, it is the substitute holiday. Only the Sunday flag
        // of this look-up is kept.
        rules::CellState scratch = cell;
        pass.walk.resolve(kCellAfterGrid + i, scratch);
        cell.sundayHoliday = scratch.sundayHoliday;
        if (cell.sundayHoliday)
            key = DesignKey::dayColorH;
        const QColor colour = Globals::gClrItoC(d.integer(key));
        const QString font = d.text(DesignKey::dayFont);

        const int64_t extra = d.integer(DesignKey::extra);
        if (extra == kBesideLastWeek) {
            // The slash starts where the number of the cell's own day ends,
            // measured at the design size so every output places it alike.
            const int64_t w = stringWidthPoints(QString::number(day - 7), font, d.integer(DesignKey::dayFsize));
            const double x = pass.target.x(double(pass.in.dowLine[column] + 3) + double(w));
            const double y = pass.target.y(double(pass.in.weekLine[kLastRow] + 3)) + s * 0.8;
            drawPageText(pass.target.g, font, s, colour, x, y, QLatin1Char('/') + QString::number(day));
        } else if (extra == kIntoFirstWeek) {
            const double x = pass.target.x(double(pass.in.dowLine[column] + 3));
            const double y = pass.target.y(double(pass.in.weekLine[0] + 3)) + s * 0.8;
            drawPageText(pass.target.g, font, s, colour, x, y, QString::number(day));
        }
    }
}

void drawAnniversaryTexts(DayCellPass& pass)
{
    const documents::DesignRecord& d = pass.in.design;
    rules::CellState& cell = pass.walk.state;
    const int64_t lastShown = cell.day;
    for (int64_t i = 1; hasOverflowDay(pass, i); ++i) {
        const int64_t column = i - 1;
        cell.anniversaryText = pass.in.anniversaries.textOf(pass.walk.year, pass.walk.month, lastShown + i);
        const int64_t extra = d.integer(DesignKey::extra);
        const int64_t row = extra == kBesideLastWeek ? kLastRow : extra == kIntoFirstWeek ? 0 : -1;
        // Below the text that the cell's own day may already carry.
        if (!cell.anniversaryText.isEmpty() && d.integer(DesignKey::annName) > 1 && row >= 0)
            drawAnniversaryText(pass, row, column, cell.anniversaryText);
    }
}

void drawSubstituteName(DayCellPass& pass)
{
    const documents::DesignRecord& d = pass.in.design;
    for (int64_t i = 1; hasOverflowDay(pass, i); ++i) {
        pass.walk.resolve(kCellAfterGrid + i, pass.walk.state);
        // Holiday names, this one included, are written only when the
        // design shows names; with colours only the number's colour tells.
        if (pass.walk.state.sundayHoliday && d.integer(DesignKey::holName) == 2) {
            const int64_t extra = d.integer(DesignKey::extra);
            const int64_t line = extra == kBesideLastWeek ? kGridRows : extra == kIntoFirstWeek ? 1 : -1;
            if (line >= 0) {
                const double s = pass.textSize(DesignKey::holFsize);
                const double x = pass.target.x(double(pass.in.dowLine[0] + 2));
                const double y = pass.target.y(double(pass.in.weekLine[line] - 2));
                drawPageText(pass.target.g, d.text(DesignKey::holFont), s,
                             Globals::gClrItoC(d.integer(DesignKey::holColor)), x, y,
                             substituteHolidayName());
            }
        }
    }
}

} // namespace

void drawOverflowDays(DayCellPass& pass)
{
    drawNumbers(pass);
    drawAnniversaryTexts(pass);
    drawSubstituteName(pass);
}

} // namespace render
