// Every popup is pick-only: a closed popup changes only by a pick from its
// opened list; the wheel goes on to the parent, Up and Down open the list,
// focus still moves on Tab. The rule is the application's, set once at
// start: the popups here are plain combo boxes made after it, as Qt's
// dialogs make theirs.
#include "PopupInputSupport.h"
#include "QtPrintDialogSupport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

using testsupport::listOpen;
using testsupport::pickRow;
using testsupport::steppingInputs;

namespace {

QComboBox* fivePopup(QWidget* parent)
{
    auto* popup = new QComboBox(parent);
    popup->addItems({"10", "11", "12", "13", "14"});
    popup->setCurrentIndex(2);
    return popup;
}

} // namespace

TEST(PickOnlyPopup, SteppingInputsChangeNothing)
{
    QWidget window;
    QComboBox* popup = fivePopup(&window);
    window.show();
    QSignalSpy changed(popup, &QComboBox::currentIndexChanged);
    QSignalSpy picked(popup, &QComboBox::activated);
    for (const auto& input : steppingInputs()) {
        input.send(popup);
        EXPECT_EQ(popup->currentIndex(), 2) << input.what;
        EXPECT_FALSE(listOpen(popup)) << input.what;
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(picked.count(), 0);
}

TEST(PickOnlyPopup, UpAndDownOpenTheListAndAPickChangesIt)
{
    for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier},
             {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_F4, Qt::NoModifier}}) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        QWidget window;
        QComboBox* popup = fivePopup(&window);
        window.show();
        QSignalSpy picked(popup, &QComboBox::activated);
        QTest::keyClick(popup, key, modifiers);
        EXPECT_TRUE(listOpen(popup));
        EXPECT_EQ(popup->currentIndex(), 2);
        EXPECT_EQ(popup->view()->currentIndex().row(), 2);
        // Keys in the open list move its highlight; Escape closes it unpicked.
        QTest::keyClick(popup->view(), Qt::Key_Down);
        QTest::keyClick(popup->view(), Qt::Key_Escape);
        EXPECT_FALSE(listOpen(popup));
        EXPECT_EQ(popup->currentIndex(), 2);
        EXPECT_EQ(picked.count(), 0);
    }

    QWidget window;
    QComboBox* popup = fivePopup(&window);
    window.show();
    QSignalSpy picked(popup, &QComboBox::activated);
    pickRow(popup, 4);
    EXPECT_FALSE(listOpen(popup));
    EXPECT_EQ(popup->currentIndex(), 4);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 4);
}

TEST(PickOnlyPopup, TabStillMovesTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QComboBox* popup = fivePopup(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(popup);
    layout->addWidget(next);
    popup->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    popup->setFocus();
    ASSERT_TRUE(popup->hasFocus());
    QTest::keyClick(popup, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(popup->currentIndex(), 2);
}

// A wheel notch from the window system over a popup inside a scroll area
// scrolls the area and leaves the popup as it was.
TEST(PickOnlyPopup, TheWheelGoesOnToTheScrollArea)
{
    QScrollArea area;
    auto* content = new QWidget;
    content->setFixedSize(200, 2000);
    QComboBox* popup = fivePopup(content);
    popup->setGeometry(20, 100, 120, 24);
    area.setWidget(content);
    area.resize(240, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    // Delivered as QTest delivers its key and mouse events, marked as coming
    // from the window system: Qt then hands an event the popup leaves
    // unaccepted on to its parents.
    const QPointF at = popup->rect().center();
    QWheelEvent notch(at, popup->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&notch);
    qApp->notify(popup, &notch);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(popup->currentIndex(), 2);
}

// Qt's own file dialog, as the program runs it: its file-type popup does
// not step either.
TEST(PickOnlyPopup, QtsOwnDialogsPopupsToo)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters({QStringLiteral("データセット (*)"), QStringLiteral("JPEG (*.jpg)")});
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    dialog.show();
    for (const auto& input : steppingInputs()) {
        input.send(types);
        EXPECT_EQ(types->currentIndex(), 0) << input.what;
    }
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("データセット (*)"));
}

// The print dialog's properties are built only when first opened: page
// size, unit, the job's hold time and its banner pages step neither.
TEST(PickOnlyPopup, PopupsQtBuildsLaterToo)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer);
    ASSERT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo")), nullptr);
    QDialog* properties = testsupport::openPrintProperties(dialog);
    ASSERT_NE(properties, nullptr);
    properties->show();

    QStringList tried;
    for (QComboBox* popup : properties->findChildren<QComboBox*>()) {
        if (!popup->isEnabled() || popup->count() < 2)
            continue;
        SCOPED_TRACE(popup->objectName().toStdString());
        tried << popup->objectName();
        const int shown = popup->currentIndex();
        QSignalSpy changed(popup, &QComboBox::currentIndexChanged);
        for (const auto& input : steppingInputs()) {
            input.send(popup);
            EXPECT_EQ(popup->currentIndex(), shown) << input.what;
            EXPECT_FALSE(listOpen(popup)) << input.what;
        }
        QTest::keyClick(popup, Qt::Key_Down);
        EXPECT_TRUE(listOpen(popup));
        QTest::keyClick(popup->view(), Qt::Key_Escape);
        EXPECT_EQ(popup->currentIndex(), shown);
        EXPECT_EQ(changed.count(), 0);
    }
    // The page size and the unit; with the job options also the hold time
    // and the two banner pages.
    EXPECT_TRUE(tried.contains(QStringLiteral("pageSizeCombo")));
    EXPECT_TRUE(tried.contains(QStringLiteral("unitCombo")));
    properties->hide();
}

// An editable popup's text is typed, but its closed list does not step
// through the rows either: the wheel goes on, Up and Down open the list.
TEST(PickOnlyPopup, AnEditablePopupsListDoesNotStep)
{
    QWidget window;
    QComboBox* popup = fivePopup(&window);
    popup->setEditable(true);
    window.show();
    const std::vector<testsupport::PopupInput> stepping{
        {"wheel up", [](QWidget* p) { testsupport::wheelOver(p, 120); }},
        {"wheel down", [](QWidget* p) { testsupport::wheelOver(p, -120); }},
        {"PageUp", [](QWidget* p) { QTest::keyClick(p, Qt::Key_PageUp); }},
        {"PageDown", [](QWidget* p) { QTest::keyClick(p, Qt::Key_PageDown); }},
        {"Shift+Up", [](QWidget* p) { QTest::keyClick(p, Qt::Key_Up, Qt::ShiftModifier); }},
        {"Shift+Down", [](QWidget* p) { QTest::keyClick(p, Qt::Key_Down, Qt::ShiftModifier); }},
    };
    for (const auto& input : stepping) {
        input.send(popup);
        EXPECT_EQ(popup->currentIndex(), 2) << input.what;
        EXPECT_EQ(popup->currentText(), QStringLiteral("12")) << input.what;
        EXPECT_FALSE(listOpen(popup)) << input.what;
    }
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_TRUE(listOpen(popup));
    EXPECT_EQ(popup->currentText(), QStringLiteral("12"));
    QTest::keyClick(popup->view(), Qt::Key_Down);
    QTest::keyClick(popup->view(), Qt::Key_Return);
    EXPECT_EQ(popup->currentText(), QStringLiteral("13"));

    // Typing still edits the text.
    popup->lineEdit()->selectAll();
    QTest::keyClicks(popup, QStringLiteral("99"));
    EXPECT_EQ(popup->currentText(), QStringLiteral("99"));
}
