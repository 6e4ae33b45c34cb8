/*
 * Places and draws the small calendars of the previous and next month. miniCalendarPlacement
 * chooses the month and the origin, in points. drawMiniCalendar then draws the month number and
 * the weekday initials, multiplying points by the page scale itself. Last, drawMiniCalendarDays
 * runs its own MonthWalk on a target moved to the days' corner. Text sizes are rounded through
 * float like the painter's.
 */
#include "render/MiniCalendars.h"

#include "platform/Conversions.h"
#include "documents/DesignDefaults.h"
#include "render/MonthWalk.h"
#include "render/PageLayers.h"
#include "render/PageText.h"

#include <QPainter>

#include <cmath>
#include <limits>

using documents::DesignKey;

namespace render {

namespace {

constexpr int64_t kMiniRows = 6; // six weeks hold every month
// A day stands at column × 9 and row × 8 points from the days' corner.
constexpr int64_t kCellWidth = 9;
constexpr int64_t kCellHeight = 8;

double singlePrecision(double v)
{
    return double(float(v));
}

} // namespace

std::optional<MiniPlacement> miniCalendarPlacement(const documents::DesignRecord& design, int64_t left, int64_t top,
                                                   int64_t year, int64_t month, bool isPrev)
{
    const int64_t size = design.integer(DesignKey::size);
    // kPageWidth is indexed by size, so any other size returns nothing instead of reading outside
    // the table.
    if (size < 0 || size > 3)
        return std::nullopt;
    const int64_t W = documents::kPageWidth[size_t(size)];
    const bool floppy = size == 0;
    const int64_t ymPos = design.integer(DesignKey::ymPos);

    MiniPlacement p;
    p.y0 = top + 5;
    p.year = year;
    p.month = month;
    if (isPrev) {
        // Compared before stepping: a damaged data set may hold any month
        // or year, and stepping past the smallest or largest would overflow.
        if (p.month <= 1) {
            p.month = 12;
            if (p.year > std::numeric_limits<int64_t>::min())
                --p.year;
        } else {
            --p.month;
        }
        if (ymPos == 0) {
            // For the previous month, title position 0 puts the calendar on the right. Any other
            // position puts it at the left edge.
            p.x0 = W + left - (floppy ? 170 : 180);
            p.numberLeftOfDays = true;
        } else {
            p.x0 = left + (floppy ? -7 : 3);
            p.numberLeftOfDays = false;
        }
    } else {
        if (p.month >= 12) {
            p.month = 1;
            if (p.year < std::numeric_limits<int64_t>::max())
                ++p.year;
        } else {
            ++p.month;
        }
        // For the next month, positions 0 and 1 put it on the right (96 points in from the edge,
        // 10 fewer for size 0), so a centred title gets one calendar on each side.
        if (ymPos < 2) {
            p.x0 = W + left - (floppy ? 86 : 96);
            p.numberLeftOfDays = true;
        } else {
            p.x0 = left + (floppy ? 78 : 88);
            p.numberLeftOfDays = false;
        }
    }
    // The days span x0 + 16 to x0 + 79 (seven 9-point columns), so 80 puts a right-hand number
    // just past them.
    p.numberX = p.x0 + (p.numberLeftOfDays ? 2 : 80);
    return p;
}

std::array<QString, 7> miniWeekdayInitials(int64_t dowLange, int64_t dow1st)
{
    static const char* const kJapanese[7] = {"日", "月", "火", "水", "木", "金", "土"};
    static const char* const kLatin[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    const char* const* names = dowLange == 0 ? kJapanese : kLatin;
    // With a Monday start the last column takes (1 + 6) % 7 = 0, which is Sunday.
    const int first = dow1st == 0 ? 0 : 1;
    std::array<QString, 7> out;
    for (int i = 0; i < 7; ++i)
        out[i] = QString::fromUtf8(names[(first + i) % 7]);
    return out;
}

void drawMiniCalendarDays(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month)
{
    const documents::DesignRecord& d = in.design;
    const double scale = target.pageScale;
    MonthWalk walk(in, year, month);
    for (int64_t row = 0; row < kMiniRows; ++row) {
        for (int64_t col = 0; col < kGridColumns; ++col) {
            walk.next(row * kGridColumns + col);
            const rules::CellState& cell = walk.state;
            if (cell.dayKind > 0) {
                const double s = singlePrecision(6 * scale);
                const DesignKey key = dayColourKey(cell.dayKind, col, d.integer(DesignKey::dow1st));
                // One-digit days move right by about half a digit.
                const double shift = cell.day < 10 ? std::trunc(6 * scale / 2 - 1) : 0.0;
                const double x = target.x(double(kCellWidth * col)) + shift;
                // The baseline lies one text size below the cell's top.
                const double y = target.y(double(kCellHeight * row)) + s;
                drawPageText(target.g, d.text(DesignKey::dayFont), s, Globals::gClrItoC(d.integer(key)), x, y,
                             QString::number(cell.day));
            }
        }
    }
}

void drawMiniCalendar(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month, bool isPrev)
{
    const std::optional<MiniPlacement> p = miniCalendarPlacement(in.design, target.left, target.top, year, month, isPrev);
    const double scale = target.pageScale;
    // Written as !(scale > 0) so a NaN scale is rejected as well.
    if (!p || !(scale > 0))
        return;
    const documents::DesignRecord& d = in.design;
    QPainter& g = target.g;
    const QString font = d.text(DesignKey::dowFont);

    // Month number. Left of the days a one-digit month ends where a
    // two-digit one would, so the number hugs the days.
    {
        const double s = singlePrecision(9 * scale);
        const QString text = QString::number(p->month);
        double shift = 0;
        if (p->numberLeftOfDays && p->month >= 1 && p->month <= 9)
            shift = std::floor(pageTextWidth(g, font, s, QString::number(p->month + 10)) - pageTextWidth(g, font, s, text));
        drawPageText(g, font, s, Globals::gClrItoC(d.integer(DesignKey::ymColor)), double(p->numberX) * scale + shift,
                     double(p->y0) * scale + s + 1, text);
    }

    // Weekday initials, each centred in its 9-point column.
    {
        const double s = singlePrecision(6 * scale);
        const QColor colour = Globals::gClrItoC(d.integer(DesignKey::dowColor));
        const auto initials = miniWeekdayInitials(d.integer(DesignKey::dowLange), d.integer(DesignKey::dow1st));
        for (int i = 0; i < 7; ++i) {
            const double w = pageTextWidth(g, font, s, initials[i]);
            // The initials' columns start at x0 + 17. An initial 5 points wide gets (9 − 5) / 2 −
            // 1 = 1 point more.
            const double x = (double(p->x0 + 17 + kCellWidth * i) + (kCellWidth - w / scale) / 2 - 1) * scale;
            drawPageText(g, font, s, colour, x, double(p->y0) * scale + s + 2, initials[i]);
        }
    }

    // The days' corner lies one point left of the initials' columns and 10 points below the
    // calendar's top.
    drawMiniCalendarDays(PageTarget{g, p->x0 + 16, p->y0 + 10, scale}, in, p->year, p->month);
}

} // namespace render
