/*
 * Draws twelve spokes around the widget's centre, each with an opacity set by its distance from a
 * phase; step() advances the phase by one and asks for a repaint.
 */
#include "mainwindow/ProgressWheel.h"

#include <QPainter>

#include <cmath>

ProgressWheel::ProgressWheel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ProgressWheel::step()
{
    // The phase wraps from 11 back to 0, matching the twelve spokes, which are 30° apart.
    m_phase = (m_phase + 1) % 12;
    update();
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double cx = width() / 2.0, cy = height() / 2.0;
    const double outer = std::min(width(), height()) / 2.0 - 0.5;
    const double inner = outer * 0.45;
    for (int i = 0; i < 12; ++i) {
        const double a = (i * 30.0) * M_PI / 180.0;
        // The spoke at the phase has age 0 and alpha 0.25; the one just before it has age 11 and
        // alpha 1.0. With phase 3, spoke 2 is darkest and spoke 3 faintest.
        const int age = (i - m_phase + 12) % 12;
        QColor c(60, 60, 60);
        c.setAlphaF(0.25 + 0.75 * (age / 11.0));
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(cx + inner * std::sin(a), cy - inner * std::cos(a)),
                   QPointF(cx + outer * std::sin(a), cy - outer * std::cos(a)));
    }
}
