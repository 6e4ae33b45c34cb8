// The Edit menu's text commands on the focused field of the program's
// windows and dialogs: what each item does there, when each is enabled, and
// that a field's own shortcuts do not run the menu's command a second time.
#include "WindowFixture.h"

#include "anniversaries/AnnDlg.h"
#include "anniversaries/AnnListBox.h"
#include "anniversaries/TextInputDlg.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/TextEditCommands.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

const QStringList kTextItems{"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear",
                             "EditSelectAll"};

class EditMenu : public ::testing::Test {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    MenuBar1* bar() const { return app.menuBar(); }

    // The text items enabled now.
    QSet<QString> enabled() const
    {
        QSet<QString> on;
        for (const QString& name : kTextItems)
            if (QAction* a = bar()->item(name); a && a->isEnabled())
                on.insert(name);
        return on;
    }

    // Chooses an item as a click on it does; it must be enabled.
    void choose(const char* name)
    {
        QAction* a = bar()->item(QLatin1String(name));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }

    // Shows a window, makes it the active one and focuses the widget.
    static void focusIn(QWidget* window, QWidget* field)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
    }

    App app;
};

using Items = QSet<QString>;

} // namespace

TEST_F(EditMenu, AnniversaryTextIsCutUndoneRedonePastedAndCleared)
{
    AnnDlg d;
    d.BevelButton1->click(); // a new row, selected for editing
    focusIn(&d, d.EditField1);
    QTest::keyClicks(d.EditField1, QStringLiteral("Tanabata"));
    EXPECT_EQ(enabled(), (Items{"EditUndo", "EditSelectAll"}));

    choose("EditSelectAll");
    EXPECT_EQ(d.EditField1->selectedText(), QStringLiteral("Tanabata"));
    EXPECT_EQ(enabled(), (Items{"EditUndo", "EditCut", "EditCopy", "EditClear", "EditSelectAll"}));

    choose("EditCut");
    EXPECT_EQ(d.EditField1->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Tanabata"));
    // The row follows the field as it does for typing.
    EXPECT_EQ(d.ListBox1->Cell(0, 3), QString());
    EXPECT_EQ(enabled(), (Items{"EditUndo", "EditPaste"}));

    choose("EditUndo");
    EXPECT_EQ(d.EditField1->text(), QStringLiteral("Tanabata"));
    EXPECT_TRUE(enabled().contains("EditRedo"));
    choose("EditRedo");
    EXPECT_EQ(d.EditField1->text(), QString());

    choose("EditPaste");
    choose("EditPaste");
    EXPECT_EQ(d.EditField1->text(), QStringLiteral("TanabataTanabata"));
    EXPECT_EQ(d.ListBox1->Cell(0, 3), QStringLiteral("TanabataTanabata"));

    d.EditField1->setSelection(0, 8);
    EXPECT_TRUE(enabled().contains("EditCopy"));
    choose("EditClear");
    EXPECT_EQ(d.EditField1->text(), QStringLiteral("Tanabata"));
    EXPECT_TRUE(d.pReturn);
}

TEST_F(EditMenu, TheYearSheetsFieldTakesAPaste)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("2030"));
    TextInputDlg sheet;
    focusIn(&sheet, sheet.EditField1);
    EXPECT_EQ(enabled(), (Items{"EditPaste"}));
    choose("EditPaste");
    EXPECT_EQ(sheet.EditField1->text(), QStringLiteral("2030"));
    EXPECT_EQ(enabled(), (Items{"EditUndo", "EditPaste", "EditSelectAll"}));
}

// The main window's start year is shown in a read-only field: it can be
// selected and copied, nothing else.
TEST_F(EditMenu, ReadOnlyFieldOnlySelectsAndCopies)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("1999"));
    auto w = testsupport::openWindowOnNewDesign();
    const QString year = w->EditField1->text();
    ASSERT_FALSE(year.isEmpty());
    ASSERT_TRUE(w->EditField1->isReadOnly());
    focusIn(w.get(), w->EditField1);
    w->EditField1->deselect();
    EXPECT_EQ(enabled(), (Items{"EditSelectAll"}));
    choose("EditSelectAll");
    EXPECT_EQ(enabled(), (Items{"EditCopy", "EditSelectAll"}));
    choose("EditCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), year);
    EXPECT_EQ(w->EditField1->text(), year);
}

TEST_F(EditMenu, NoTextFocusedDisablesAllSeven)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    AnnDlg d;
    focusIn(&d, d.PushButton1);
    EXPECT_EQ(enabled(), Items{});
    // Nor do they run when chosen by name.
    for (const QString& name : kTextItems)
        EXPECT_FALSE(bar()->choose(name)) << name.toStdString();

    // Focus moving to a field and away again follows at once.
    d.BevelButton1->click();
    d.EditField1->setFocus();
    EXPECT_EQ(enabled(), (Items{"EditPaste"}));
    d.PushButton1->setFocus();
    EXPECT_EQ(enabled(), Items{});
}

// In the main window the items carry the standard shortcuts a focused field
// also takes: the field handles the key once and the item does not run.
TEST_F(EditMenu, AFieldsOwnShortcutsRunOnce)
{
    QMainWindow window; // takes the shared bar; the next use builds a fresh one
    window.setMenuBar(bar());
    auto* field = new QLineEdit(&window);
    window.setCentralWidget(field);
    focusIn(&window, field);
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
}

// The same commands on the other kinds of text field Qt has: a text box, a
// read-only text box and the field of a spin box.
TEST_F(EditMenu, TextBoxesAndSpinBoxesAreFieldsToo)
{
    QWidget window;
    auto* box = new QPlainTextEdit(&window);
    auto* shown = new QTextEdit(&window);
    auto* spin = new QSpinBox(&window);
    shown->setPlainText(QStringLiteral("shown"));
    shown->setReadOnly(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    spin->setValue(42);

    focusIn(&window, box);
    QTest::keyClicks(box, QStringLiteral("line"));
    choose("EditSelectAll");
    choose("EditCut");
    EXPECT_EQ(box->toPlainText(), QString());
    EXPECT_EQ(enabled(), (Items{"EditUndo", "EditPaste"}));
    choose("EditUndo");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("line"));

    shown->setFocus();
    EXPECT_EQ(enabled(), (Items{"EditSelectAll"}));
    choose("EditSelectAll");
    EXPECT_EQ(enabled(), (Items{"EditCopy", "EditSelectAll"}));

    spin->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), spin);
    choose("EditSelectAll");
    choose("EditCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
}
