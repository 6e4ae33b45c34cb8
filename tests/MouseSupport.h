#pragma once
// Left-button mouse events sent straight to a widget, at a point in its own
// coordinates: a test gets the same handlers a user's click reaches, with
// no window on screen needed.

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

namespace testsupport {

// The left button goes down (and stays down).
inline void pressLeft(QWidget* target, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// The left button goes down and comes up again.
inline void clickLeft(QWidget* target, QPointF at)
{
    pressLeft(target, at);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace testsupport
