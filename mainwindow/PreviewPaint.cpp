/*
 * Paints the preview's parts onto a caller's painter: white paper, the start month's page through
 * render::drawPage, two centimetre rulers and the list's shading of alternate rows.
 */
#include "mainwindow/PreviewPaint.h"

#include <QFont>
#include <QPaintDevice>

using documents::DesignKey;

namespace preview {

void fillPaper(QPainter& g, int width, int height)
{
    g.fillRect(QRectF(0, 0, width, height), QColor(255, 255, 255));
}

void paintStartMonth(QPainter& g, const render::PageSource& source)
{
    if (g.device())
        fillPaper(g, g.device()->width(), g.device()->height());
    // The page is placed at the origin at scale 1.0, and its year and month are read from the
    // design as integers.
    render::drawPage(render::PageTarget{g, 0, 0, 1.0}, source, source.design.integer(DesignKey::stYY),
                     source.design.integer(DesignKey::stMM));
}

namespace {
void setRulerTextSize(QPainter& g)
{
    // The default font, 9 points; a point is one device unit here, whatever
    // resolution the screen reports.
    QFont font = g.font();
    // A pixel size, unlike a point size, does not scale with the screen's reported resolution.
    font.setPixelSize(9);
    g.setFont(font);
}
} // namespace

void drawHorizontalRuler(QPainter& g, double h)
{
    // The base line runs from x = 10 to about the 13 cm tick (10 + 13 × 28.35 ≈ 378.5).
    g.drawLine(QPointF(10, h - 4), QPointF(378.0, h - 4));
    for (int i = 0; i <= 13; ++i) {
        const double x = 10 + kPointsPerCm * i;
        g.drawLine(QPointF(x, h - 4), QPointF(x, h - 9));
    }
    setRulerTextSize(g);
    // The labels are shifted left by about half their width, 2 for "5" and 6 for "10", so that
    // they sit over their ticks.
    g.drawText(QPointF(10 + kPointsPerCm * 5 - 2, h - 11), QStringLiteral("5"));
    g.drawText(QPointF(10 + kPointsPerCm * 10 - 6, h - 11), QStringLiteral("10"));
}

void drawVerticalRuler(QPainter& g, double w)
{
    g.drawLine(QPointF(w - 4, 10), QPointF(w - 4, 406.8));
    for (int i = 0; i <= 14; ++i) {
        const double y = 10 + kPointsPerCm * i;
        g.drawLine(QPointF(w - 4, y), QPointF(w - 9, y));
    }
    setRulerTextSize(g);
    g.drawText(QPointF(w - 16, 10 + kPointsPerCm * 5 + 3), QStringLiteral("5"));
    g.drawText(QPointF(w - 22, 10 + kPointsPerCm * 10 + 3), QStringLiteral("10"));
}

QColor listShadeColour()
{
    return QColor(237, 243, 254);
}

bool paintListCellBackground(QPainter& g, int row, int listWidth)
{
    // This is the even-row test: for row 3, (3 / 2) × 2 = 2 ≠ 3, so the row is shaded, while row 4
    // returns at once.
    if ((row / 2) * 2 == row)
        return false;
    g.fillRect(QRectF(0, 0, listWidth, 24), listShadeColour());
    return false;
}

} // namespace preview
