#include "mainwindow/ClrCanvas.h"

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

int64_t ClrCanvas::ClrCtoI(const QColor& c)
{
    return int64_t(c.red()) * 65536 + int64_t(c.green()) * 256 + int64_t(c.blue());
}

QColor ClrCanvas::ClrItoC(int64_t value)
{
    // A damaged design may hold any number: only the low 24 bits make the
    // colour, so each component stays within 0..255.
    const uint32_t v = uint32_t(uint64_t(value) & 0xFFFFFFu);
    const int red = int(v / 65536);
    const int green = int((v - uint32_t(red) * 65536) / 256);
    const int blue = int((v - uint32_t(red) * 65536) % 256);
    return QColor(red, green, blue);
}

void ClrCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.fillRect(QRect(0, 0, width(), height()), QColor(0, 0, 0));
    g.fillRect(QRect(1, 1, width() - 2, height() - 2), ClrItoC(Clr));
}

void ClrCanvas::mousePressEvent(QMouseEvent* event)
{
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
