// One month page, layer over layer: background, mini calendars, title,
// weekday header, anniversary fills, frame lines, day cells. The design is
// read afresh for every page; nothing is kept between pages except the
// remembered per-month background picture the caller owns.
#include "render/MonthPage.h"

#include "platform/Conversions.h"
#include "render/PageBackground.h"
#include "render/PageLayers.h"
#include "render/PageSource.h"
#include "render/PageText.h"

#include <QPainter>
#include <QPen>

#include <cmath>

using documents::DesignKey;

namespace render {

namespace {

// A pen width in device units that the painter can stroke: a damaged
// design may hold a negative, absurd or non-numeric line width.
double strokableWidth(double w)
{
    if (!std::isfinite(w) || w <= 0.0)
        return 1.0;
    return std::min(w, 10000.0);
}

void drawTitle(const PageTarget& t, const PageInputs& in, int64_t year, int64_t month)
{
    const documents::DesignRecord& d = in.design;
    const QString title = titleText(year, month);
    const QString font = d.text(DesignKey::ymFont);
    // Measured at the design's whole-point size, independent of the target,
    // so every output places the title alike.
    const int64_t width = stringWidthPoints(title, font, d.integer(DesignKey::ymFsize));
    double pageX = 0.0;
    if (!titleX(d.integer(DesignKey::ymPos), in.pageWidth, width, pageX))
        return;
    const float size = static_cast<float>(d.real(DesignKey::ymFsize) * t.pageScale);
    drawPageText(t.g, font, size, Globals::gClrItoC(d.integer(DesignKey::ymColor)),
                 t.x(pageX), t.y(24), title);
}

void drawWeekdayHeader(const PageTarget& t, const PageInputs& in)
{
    const documents::DesignRecord& d = in.design;
    if (in.weekLine.empty())
        return; // the grid was never laid out: there is no row to put the header on
    const QString font = d.text(DesignKey::dowFont);
    const float size = static_cast<float>(d.real(DesignKey::dowFsize) * t.pageScale);
    const QColor colour = Globals::gClrItoC(d.integer(DesignKey::dowColor));
    const auto names = weekdayNames(d.integer(DesignKey::dowLange), d.integer(DesignKey::dow1st));
    const double baseline = t.y(double(in.weekLine.front() - 2));
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            continue;
        drawPageText(t.g, font, size, colour, t.x(double(in.dowLine[i] + 3)), baseline, names[i]);
    }
}

void drawFrameLines(const PageTarget& t, const PageInputs& in)
{
    const documents::DesignRecord& d = in.design;
    QPainter& g = t.g;

    // A hairline is one device unit at every scale; other widths are points.
    const double width = d.integer(DesignKey::line) == 0
                             ? 1.0
                             : strokableWidth(d.real(DesignKey::line) * t.pageScale);
    QPen pen(Globals::gClrItoC(d.integer(DesignKey::lineColor)), width, Qt::SolidLine,
             Qt::SquareCap, Qt::MiterJoin);
    g.setPen(pen);

    if (in.weekLine.size() < 2)
        return;
    const int64_t frame = d.integer(DesignKey::frame);
    const bool vertical = frame == 0 || frame == 1;
    const bool horizontal = frame == 0 || frame == 2;
    if (!vertical && !horizontal)
        return;

    // Aliased, so a line of width 1 covers exactly one device column or row
    // and the preview, the picture and the paper agree on where it is.
    const bool hadAntialiasing = g.testRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::Antialiasing, false);
    const double top = t.y(double(in.weekLine.front()));
    const double bottom = t.y(double(in.weekLine.back()));
    if (vertical) {
        for (int64_t x : in.dowLine) {
            const double dx = t.x(double(x));
            g.drawLine(QPointF(dx, top), QPointF(dx, bottom));
        }
    }
    if (horizontal) {
        const double leftX = t.x(double(in.dowLine.front()));
        const double rightX = t.x(double(in.dowLine.back()));
        for (int64_t y : in.weekLine) {
            const double dy = t.y(double(y));
            g.drawLine(QPointF(leftX, dy), QPointF(rightX, dy));
        }
    }
    g.setRenderHint(QPainter::Antialiasing, hadAntialiasing);
}

} // namespace

std::array<QString, 7> weekdayNames(int64_t dowLange, int64_t dow1st)
{
    static const char* const kNames[3][7] = {
        {"日", "月", "火", "水", "木", "金", "土"},
        {"sun", "mon", "tue", "wed", "thu", "fri", "sat"},
        {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"},
    };
    std::array<QString, 7> names;
    if (dowLange < 0 || dowLange > 2)
        return names;
    const int shift = dow1st == 0 ? 0 : 1;
    for (int i = 0; i < 7; ++i)
        names[i] = QString::fromUtf8(kNames[dowLange][(i + shift) % 7]);
    return names;
}

QString titleText(int64_t year, int64_t month)
{
    return QString::number(year) + QLatin1Char('.') + QString::number(month);
}

bool titleX(int64_t ymPos, int64_t pageWidth, int64_t titleWidth, double& pageX)
{
    switch (ymPos) {
    case 0:
        pageX = 10.0;
        return true;
    case 1:
        pageX = double(pageWidth) / 2.0 - double(titleWidth) / 2.0;
        return true;
    case 2:
        pageX = double(pageWidth - 10 - titleWidth);
        return true;
    default:
        return false;
    }
}

void drawMonthPage(const PageTarget& target, const PageInputs& in, int64_t year, int64_t month,
                   platform::Picture& lastMonthPicture)
{
    drawBackground(target, in, month, lastMonthPicture);
    if (in.design.integer(DesignKey::miniCal) == 1) {
        drawMiniCalendar(target, in, year, month, true);
        drawMiniCalendar(target, in, year, month, false);
    }
    drawTitle(target, in, year, month);
    drawWeekdayHeader(target, in);
    drawAnniversaryFills(target, in, year, month);
    drawFrameLines(target, in);
    drawDayCells(target, in, year, month);
}

PageInputs pageInputsFor(const PageSource& source)
{
    return pageInputsFor(source.design, source.anniversaries, source.keptWeekLine);
}

void drawPage(const PageTarget& target, const PageSource& source, int64_t year, int64_t month)
{
    drawMonthPage(target, pageInputsFor(source), year, month, source.lastMonthPicture);
}

} // namespace render
