// The preview of the start month, its centimetre rulers and the data-set
// list's row shading.
#include "mainwindow/Window1.h"

#include "mainwindow/ListBox.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/PreviewPaint.h"

void Window1::Canvas10_Paint(QPainter& g)
{
    preview::drawHorizontalRuler(g, Canvas10->height());
}

void Window1::Canvas9_Paint(QPainter& g)
{
    preview::drawVerticalRuler(g, Canvas9->width());
}

bool Window1::ListBox1_CellBackgroundPaint(QPainter& g, int row, int /*column*/)
{
    return preview::paintListCellBackground(g, row, ListBox1->width());
}
