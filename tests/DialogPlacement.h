#pragma once
// Where a dialog of a window shows: centred over the window, and moved just
// enough to lie within the screen's available area, as every dialog shown
// over a window is placed. A screen smaller than the window (the offscreen
// test screen is 800x600, a laptop at scale factor 2 is smaller still)
// moves it away from the window's centre.

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace testsupport {

inline QPoint dialogCentreOver(const QWidget& window, const QWidget& dialog)
{
    QRect frame(QPoint(), dialog.frameGeometry().size());
    frame.moveCenter(window.frameGeometry().center());
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        if (frame.right() > area.right())
            frame.moveRight(area.right());
        if (frame.left() < area.left())
            frame.moveLeft(area.left());
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
        if (frame.top() < area.top())
            frame.moveTop(area.top());
    }
    return frame.center();
}

} // namespace testsupport
