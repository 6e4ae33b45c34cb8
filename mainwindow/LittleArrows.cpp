/*
 * Paints a rounded button split by a middle line, with one arrow on each half, and darkens the
 * half being pressed. A left press chooses the half by comparing y with half the height, records
 * it in m_pressed, repaints and emits Up or Down once, without repeat. A release of any button
 * clears the pressed state.
 */
#include "mainwindow/LittleArrows.h"

#include <QMouseEvent>
#include <QPainter>

LittleArrows::LittleArrows(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void LittleArrows::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Inset by half a pixel so the one-pixel antialiased outline falls on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double mid = height() / 2.0;
    const QColor face = palette().color(QPalette::Button);
    p.setPen(palette().color(QPalette::Mid).darker(120));
    p.setBrush(face);
    p.drawRoundedRect(r, 3, 3);
    if (m_pressed != 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(face.darker(125));
        p.drawRect(m_pressed > 0 ? QRectF(1, 1, width() - 2, mid - 1) : QRectF(1, mid, width() - 2, mid - 1));
    }
    p.setPen(palette().color(QPalette::Mid).darker(120));
    p.drawLine(QPointF(1, mid), QPointF(width() - 1, mid));
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const double cx = width() / 2.0;
    // The arrows sit 3 to 7 pixels away from the middle line; at height 20, mid is 10, the up
    // arrow's tip is at y 3 and its base at y 7.
    p.drawPolygon(QPolygonF{{cx - 3, mid - 3}, {cx + 3, mid - 3}, {cx, mid - 7}});
    p.drawPolygon(QPolygonF{{cx - 3, mid + 3}, {cx + 3, mid + 3}, {cx, mid + 7}});
}

void LittleArrows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool upper = event->position().y() < height() / 2.0;
    m_pressed = upper ? 1 : -1;
    update();
    if (upper)
        emit Up();
    else
        emit Down();
}

void LittleArrows::mouseReleaseEvent(QMouseEvent*)
{
    // Cleared on a release of any button, including ones whose press was ignored.
    m_pressed = 0;
    update();
}
