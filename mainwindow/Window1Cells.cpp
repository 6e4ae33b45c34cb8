// Window1's cell layers of a month page: the anniversary fills, the mini
// calendars and the day cells, drawn from the window's design, anniversaries
// and grid tables.
#include "mainwindow/Window1.h"

#include "render/AnniversaryFills.h"
#include "render/MiniCalendars.h"
#include "render/PageLayers.h"

// Each drawing method here bundles the painter, page origin and scale into a render::PageTarget
// and forwards it, with pageInputs(), to a render function, so the window itself holds no drawing
// logic.
void Window1::DrawCalDaysBack(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year,
                              int64_t month) const
{
    render::drawAnniversaryFills(render::PageTarget{g, left, top, pageScale}, pageInputs(), year, month);
}

// Fills one cell addressed by grid row and column, not a whole month, so it takes no year or
// month.
void Window1::DrawCal2Fillrect(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t row,
                               int64_t col) const
{
    render::fillAnniversaryCell(render::PageTarget{g, left, top, pageScale}, pageInputs(), row, col);
}

// isPrev is handed on to the renderer unchanged, as its last argument.
void Window1::DrawCalMini(QPainter& g, bool isPrev, int64_t left, int64_t top, double pageScale, int64_t year,
                          int64_t month) const
{
    render::drawMiniCalendar(render::PageTarget{g, left, top, pageScale}, pageInputs(), year, month, isPrev);
}

std::array<QString, 7> Window1::DrawCalDowSmall() const
{
    // The initials depend only on the design's dowLange and dow1st values, so this needs no
    // painter, position or scale.
    return render::miniWeekdayInitials(pDataset.integer(QStringLiteral("dowLange")),
                                       pDataset.integer(QStringLiteral("dow1st")));
}

void Window1::DrawCalMiniDays(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year,
                              int64_t month) const
{
    render::drawMiniCalendarDays(render::PageTarget{g, left, top, pageScale}, pageInputs(), year, month);
}

void Window1::DrawCalDays(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year,
                          int64_t month) const
{
    // The day cells are drawn through the same PageTarget and pageInputs() as the fills and mini
    // calendars, so all layers share one origin and scale.
    render::drawDayCells(render::PageTarget{g, left, top, pageScale}, pageInputs(), year, month);
}
