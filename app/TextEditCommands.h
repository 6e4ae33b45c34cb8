#pragma once
// The Edit menu's seven text commands, 取り消す, やり直す, カット, コピー,
// ペースト, 削除 and すべてを選択, act on the text field that has the keyboard
// focus, in the main window or in any dialog: a one-line field, a text box,
// or the field of a spin box or an editable combo box. Each item is enabled
// only when its command can act there:
// - 取り消す and やり直す: the field is editable and has something to undo
//   or redo;
// - カット and 削除: the field is editable and has selected text;
// - コピー: the field has selected text (a read-only field included; never
//   a password field, whose text Qt does not copy);
// - ペースト: the field is editable and the clipboard holds text;
// - すべてを選択: the field holds text.
// With no text field focused all seven are disabled, so their shortcuts do
// nothing either. A focused field takes the standard shortcuts (Ctrl+Z,
// Ctrl+X...) itself, before the menu bar sees them; the items' shortcuts
// then do not run a second time.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class MenuBar1;

namespace textedit {

enum class Command { Undo, Redo, Cut, Copy, Paste, Clear, SelectAll };

struct MenuItem {
    const char* name; // the item's name in the menu bar
    Command command;
};
// The seven items, in menu order.
const std::array<MenuItem, 7>& menuItems();

// The text field a focused widget stands for: the widget itself when it is
// a QLineEdit, QTextEdit or QPlainTextEdit, the field inside a spin box or
// an editable combo box; null for anything else.
QWidget* textTarget(QWidget* focus);

// Whether the command can act on the field (see the rules above); false for
// no field.
bool canRun(Command command, QWidget* field);
// Runs the command on the field when it can; true when it ran.
bool run(Command command, QWidget* field);

} // namespace textedit

// Binds the seven items of the bar to the focused field and keeps their
// enabled states following it: when the focus moves, when the field's text,
// selection or undo history changes, when the clipboard changes and on every
// enabling pass of the bar. A focus move to a menu bar or menu (a menu
// opened from the keyboard) keeps the field the items act on. Made once per
// bar, as its child.
class TextEditCommands : public QObject {
    Q_OBJECT
public:
    explicit TextEditCommands(MenuBar1* bar);
    // The bar's commands, made on first call.
    static TextEditCommands* attach(MenuBar1* bar);

    // The field the items act on now, or null.
    QWidget* field() const { return m_field; }
    // Enables each item as the field allows.
    void update();

private:
    void follow(QWidget* focus);

    MenuBar1* m_bar;
    QPointer<QWidget> m_field;
    QList<QMetaObject::Connection> m_watch;
};
