#pragma once
// What the preview, its two centimetre rulers and the data-set list's row
// shading paint. The window's paint handlers call these with their canvas's
// painter; they are plain so that a test can paint them onto a picture.

#include "render/PageSource.h"

#include <QColor>
#include <QPainter>

namespace preview {

// One centimetre in points, the rulers' step.
constexpr double kPointsPerCm = 72.0 / 2.54;

// The paper of the preview: white over the canvas's whole area. The page is
// drawn over it by the renderer, which never fills the page itself.
void fillPaper(QPainter& g, int width, int height);

// The preview's whole paint: paper over the painter's device, then the
// renderer's page of the source's start month ("stYY", "stMM") at its
// top-left corner, one device unit per point.
void paintStartMonth(QPainter& g, const render::PageSource& source);

// The horizontal ruler above the preview, on a canvas h points high: base
// line and 14 ticks (0 to 13 cm) from x = 10, labels "5" and "10".
void drawHorizontalRuler(QPainter& g, double h);
// The vertical ruler left of the preview, on a canvas w points wide: base
// line and 15 ticks (0 to 14 cm) from y = 10, labels "5" and "10".
void drawVerticalRuler(QPainter& g, double w);

// The data-set list's shading colour of every second row.
QColor listShadeColour();
// Paints one cell's background: odd rows (1, 3, ...) are shaded across the
// list's width, 24 points high (the cell's own area clips it); even rows get
// nothing. Always false: the list still draws its own selection highlight.
bool paintListCellBackground(QPainter& g, int row, int listWidth);

} // namespace preview
