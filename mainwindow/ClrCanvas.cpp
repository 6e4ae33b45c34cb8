/*
 * Paints the swatch as a one-pixel black frame filled with Clr, and on a left click asks the
 * shared dialog service for a colour, storing and announcing only a confirmed pick. Conversions
 * between the stored integer and QColor go through Globals.
 */
#include "mainwindow/ClrCanvas.h"

#include "platform/Conversions.h"
#include "platform/DialogService.h"

#include <QMouseEvent>
#include <QPainter>

ClrCanvas::ClrCanvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ClrCanvas::OpenControl()
{
    Caption = QStringLiteral("色を指定して下さい。");
}

// The swatch converts as the rest of the program does.
int64_t ClrCanvas::ClrCtoI(const QColor& c)
{
    return Globals::gClrCtoI(c);
}

QColor ClrCanvas::ClrItoC(int64_t value)
{
    return Globals::gClrItoC(value);
}

void ClrCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    // The whole area is black first; the fill is inset one pixel on each side, which leaves the
    // frame.
    g.fillRect(QRect(0, 0, width(), height()), QColor(0, 0, 0));
    g.fillRect(QRect(1, 1, width() - 2, height() - 2), ClrItoC(Clr));
}

void ClrCanvas::mousePressEvent(QMouseEvent* event)
{
    // Accepted for every button, so no press reaches the parent widget.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<QColor> picked = platform::dialogs().pickColor(window(), ClrItoC(Clr), Caption);
    if (picked) {
        Clr = ClrCtoI(*picked);
        emit ClrChanged();
    }
    update();
}
