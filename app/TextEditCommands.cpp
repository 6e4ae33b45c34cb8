/*
 * Maps the Edit menu's seven items to one command each and carries them out on whichever text
 * widget the focus stands for. The textedit functions keep no state: textTarget turns a focused
 * widget into a field, canRun judges each command from that field's own state, and run checks
 * canRun again before acting. TextEditCommands holds the state: the bar, the current field as a
 * QPointer, and its signal connections to that field. follow swaps the field and those connections
 * on each focus move, and every path ends in update, which sets each item's enabled state from
 * canRun.
 */
#include "app/TextEditCommands.h"

#include "app/MenuBar1.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace textedit {

const std::array<MenuItem, 7>& menuItems()
{
    // Built once, on the first call. The names must match the bar's item names, because binding
    // and update look the items up by them.
    static const std::array<MenuItem, 7> items{{
        {"EditUndo", Command::Undo},
        {"EditRedo", Command::Redo},
        {"EditCut", Command::Cut},
        {"EditCopy", Command::Copy},
        {"EditPaste", Command::Paste},
        {"EditClear", Command::Clear},
        {"EditSelectAll", Command::SelectAll},
    }};
    return items;
}

QWidget* textTarget(QWidget* focus)
{
    if (!focus)
        return nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    // A combo box that is not editable gives null, not itself.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    // Only a QLineEdit that is a direct child of the spin box counts, so a field nested deeper is
    // not found.
    if (qobject_cast<QAbstractSpinBox*>(focus))
        return focus->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

namespace {

// Asked on every keystroke in a field: the offered formats only, never the
// text itself, which on X11 is a transfer from the clipboard's owner.
bool clipboardHasText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // A missing clipboard or missing data reads as no text, which keeps ペースト disabled.
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

bool canRunOnLine(Command command, const QLineEdit* e)
{
    const bool editable = !e->isReadOnly();
    // Any echo mode other than Normal (NoEcho, Password, PasswordEchoOnEdit) blocks カット and コピー.
    const bool copyable = e->echoMode() == QLineEdit::Normal;
    switch (command) {
    case Command::Undo: return editable && e->isUndoAvailable();
    case Command::Redo: return editable && e->isRedoAvailable();
    case Command::Cut: return editable && copyable && e->hasSelectedText();
    case Command::Copy: return copyable && e->hasSelectedText();
    case Command::Paste: return editable && clipboardHasText();
    case Command::Clear: return editable && e->hasSelectedText();
    // Unlike the other commands, this one ignores read-only: a read-only field that holds text can
    // still be selected.
    case Command::SelectAll: return !e->text().isEmpty();
    }
    return false;
}

void runOnLine(Command command, QLineEdit* e)
{
    switch (command) {
    case Command::Undo: e->undo(); break;
    case Command::Redo: e->redo(); break;
    case Command::Cut: e->cut(); break;
    case Command::Copy: e->copy(); break;
    case Command::Paste: e->paste(); break;
    case Command::Clear: e->del(); break; // with a selection, removes just it
    case Command::SelectAll: e->selectAll(); break;
    }
}

// QTextEdit and QPlainTextEdit share these members without a common base.
template <typename Box>
bool canRunInBox(Command command, const Box* e)
{
    const bool editable = !e->isReadOnly();
    const QTextDocument* doc = e->document();
    // Undo and redo need the widget's undo/redo switch to be on, as well as history in the
    // document.
    const bool undoable = editable && e->isUndoRedoEnabled();
    const bool selected = e->textCursor().hasSelection();
    switch (command) {
    case Command::Undo: return undoable && doc->isUndoAvailable();
    case Command::Redo: return undoable && doc->isRedoAvailable();
    case Command::Cut: return editable && selected;
    case Command::Copy: return selected;
    // The widget's own canPaste judges the clipboard, unlike the hasText check used for one-line
    // fields.
    case Command::Paste: return editable && e->canPaste();
    case Command::Clear: return editable && selected;
    case Command::SelectAll: return !doc->isEmpty();
    }
    return false;
}

template <typename Box>
void runInBox(Command command, Box* e)
{
    switch (command) {
    case Command::Undo: e->undo(); break;
    case Command::Redo: e->redo(); break;
    case Command::Cut: e->cut(); break;
    case Command::Copy: e->copy(); break;
    case Command::Paste: e->paste(); break;
    case Command::Clear: {
        // The removal goes through a copy of the widget's cursor. Setting the copy back makes the
        // widget's cursor the collapsed one that the removal left.
        QTextCursor cursor = e->textCursor();
        cursor.removeSelectedText();
        e->setTextCursor(cursor);
        break;
    }
    case Command::SelectAll: e->selectAll(); break;
    }
}

} // namespace

bool canRun(Command command, QWidget* field)
{
    // QLineEdit is tried first. A null or unsupported widget fails all three casts and gives
    // false.
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return canRunOnLine(command, line);
    if (auto* box = qobject_cast<QTextEdit*>(field))
        return canRunInBox(command, box);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return canRunInBox(command, plain);
    return false;
}

bool run(Command command, QWidget* field)
{
    // A command is refused whenever its item would be disabled, so a shortcut that reaches an item
    // whose state is out of date does nothing.
    if (!canRun(command, field))
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(field))
        runOnLine(command, line);
    else if (auto* box = qobject_cast<QTextEdit*>(field))
        runInBox(command, box);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        runInBox(command, plain);
    return true;
}

} // namespace textedit

TextEditCommands::TextEditCommands(MenuBar1* bar)
    : QObject(bar)
    , m_bar(bar)
{
    for (const textedit::MenuItem& item : textedit::menuItems()) {
        const textedit::Command command = item.command;
        // Each bound item captures its command by value and acts on whatever m_field holds when it
        // fires. It refreshes the states afterwards, because a cut, paste or undo changes what the
        // other commands allow.
        bar->bind(QString::fromLatin1(item.name), [this, command] {
            const bool ran = textedit::run(command, m_field);
            update();
            return ran;
        });
    }
    connect(bar, &MenuBar1::enableMenuItems, this, &TextEditCommands::update);
    // Only the newly focused widget matters; the widget that loses focus is ignored.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TextEditCommands::update);
    // Picks up the field that is already focused, so the items are right before the first focus
    // move.
    follow(QApplication::focusWidget());
}

TextEditCommands* TextEditCommands::attach(MenuBar1* bar)
{
    if (!bar)
        return nullptr;
    // Returns the bar's existing child instead, so a second attach does not bind the items twice.
    if (auto* existing = bar->findChild<TextEditCommands*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TextEditCommands(bar);
}

void TextEditCommands::follow(QWidget* focus)
{
    // A menu opened from the keyboard takes the focus for a moment; its
    // items still act on the field focused before it.
    if (qobject_cast<QMenuBar*>(focus) || qobject_cast<QMenu*>(focus))
        return;
    QWidget* field = textedit::textTarget(focus);
    // Connections are rebuilt only when the field changes. The old ones are cut first, so a field
    // that is no longer followed stops triggering update.
    if (field != m_field) {
        for (const QMetaObject::Connection& c : std::as_const(m_watch))
            disconnect(c);
        m_watch.clear();
        // Because m_field is a QPointer, a deleted field reads as null here and in canRun, which
        // disables every item.
        m_field = field;
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            m_watch << connect(line, &QLineEdit::textChanged, this, &TextEditCommands::update)
                    << connect(line, &QLineEdit::selectionChanged, this, &TextEditCommands::update);
        } else if (auto* box = qobject_cast<QTextEdit*>(field)) {
            m_watch << connect(box, &QTextEdit::textChanged, this, &TextEditCommands::update)
                    << connect(box, &QTextEdit::selectionChanged, this, &TextEditCommands::update)
                    << connect(box, &QTextEdit::undoAvailable, this, &TextEditCommands::update)
                    << connect(box, &QTextEdit::redoAvailable, this, &TextEditCommands::update);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
            m_watch << connect(plain, &QPlainTextEdit::textChanged, this, &TextEditCommands::update)
                    << connect(plain, &QPlainTextEdit::selectionChanged, this, &TextEditCommands::update)
                    << connect(plain, &QPlainTextEdit::undoAvailable, this, &TextEditCommands::update)
                    << connect(plain, &QPlainTextEdit::redoAvailable, this, &TextEditCommands::update);
        }
    }
    update();
}

void TextEditCommands::update()
{
    for (const textedit::MenuItem& item : textedit::menuItems())
        if (QAction* a = m_bar->item(QString::fromLatin1(item.name)))
            a->setEnabled(textedit::canRun(item.command, m_field));
}
