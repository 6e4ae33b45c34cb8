#pragma once
// Real input for popups: wheel notches and keys sent to a closed popup, and
// a user's pick from its opened list, all as events the popup receives from
// the event loop.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <vector>

namespace testsupport {

// One wheel notch over the middle of the widget: delta 120 away from the
// user (up), -120 towards the user (down).
inline void wheelOver(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

// Each input that makes a closed Qt combo box step to another row.
struct PopupInput {
    const char* what;
    std::function<void(QWidget*)> send;
};

inline const std::vector<PopupInput>& steppingInputs()
{
    static const std::vector<PopupInput> inputs{
        {"wheel up", [](QWidget* p) { wheelOver(p, 120); }},
        {"wheel down", [](QWidget* p) { wheelOver(p, -120); }},
        {"PageUp", [](QWidget* p) { QTest::keyClick(p, Qt::Key_PageUp); }},
        {"PageDown", [](QWidget* p) { QTest::keyClick(p, Qt::Key_PageDown); }},
        {"Home", [](QWidget* p) { QTest::keyClick(p, Qt::Key_Home); }},
        {"End", [](QWidget* p) { QTest::keyClick(p, Qt::Key_End); }},
        {"Shift+Up", [](QWidget* p) { QTest::keyClick(p, Qt::Key_Up, Qt::ShiftModifier); }},
        {"Shift+Down", [](QWidget* p) { QTest::keyClick(p, Qt::Key_Down, Qt::ShiftModifier); }},
        {"typed 1", [](QWidget* p) { QTest::keyClick(p, Qt::Key_1); }},
        {"typed 2", [](QWidget* p) { QTest::keyClick(p, Qt::Key_2); }},
        {"typed a", [](QWidget* p) { QTest::keyClick(p, Qt::Key_A); }},
    };
    return inputs;
}

// Whether the popup's list is open.
inline bool listOpen(const QComboBox* popup)
{
    return popup->view()->isVisible();
}

// The user picks a row: the list opens (F4), the highlight moves to the row
// with the arrow keys, Return picks it.
inline void pickRow(QComboBox* popup, int row)
{
    QTest::keyClick(popup, Qt::Key_F4);
    QAbstractItemView* list = popup->view();
    int guard = popup->count();
    while (list->currentIndex().row() != row && guard-- > 0)
        QTest::keyClick(list, list->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
}

} // namespace testsupport
