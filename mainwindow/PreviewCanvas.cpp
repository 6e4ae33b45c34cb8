/*
 * Paints nothing itself: it opens a painter on the canvas and hands it to paintHandler when one is
 * set.
 */
#include "mainwindow/PreviewCanvas.h"

#include <QPainter>

void PreviewCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintHandler)
        paintHandler(painter);
}
