/*
 * Works as a dialog service that never shows anything, for tests. Each override first appends a
 * ShownDialog record to shown, then answers from the front of its own queue and pops that answer.
 * An empty queue gives the answer of a user who cancels. Open, save and folder requests share
 * fileAnswers through nextFile, and page setup and print share printerAnswers through
 * nextPrinterAnswer. ScopedScriptedDialogs hands a fresh instance to setDialogService and passes
 * nullptr to it when it ends.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QDialog>
#include <QPrinter>
#include <QWidget>

namespace platform {

int ScriptedDialogs::alert(const AlertRequest& r)
{
    // The request is recorded before any answer is taken, so shown lists it even when the queue is
    // empty.
    ShownDialog s{ShownDialog::Alert, r, {}, r.message, r.parent};
    shown.push_back(s);
    if (!alertAnswers.empty()) {
        const int a = alertAnswers.front();
        alertAnswers.pop_front();
        return a;
    }
    // With no scripted answer, an alert with two buttons gives AlertCancel, and one with a single
    // button gives AlertAction.
    return r.buttons >= 2 ? AlertCancel : AlertAction;
}

void ScriptedDialogs::message(QWidget* parent, const QString& text)
{
    shown.push_back(ShownDialog{ShownDialog::Message, {}, {}, text, parent});
}

std::optional<QString> ScriptedDialogs::nextFile()
{
    if (fileAnswers.empty())
        return std::nullopt;
    // The name is moved out only where there is one: a copy of the whole
    // optional reads the storage of a name that may not be there, which
    // GCC, optimising, reports as maybe used uninitialised.
    std::optional<QString> answer;
    // A queued nullopt is still used up and answered as no file, so a test can script a cancel
    // between two names.
    if (fileAnswers.front())
        answer = std::move(*fileAnswers.front());
    fileAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::openFile(const FileRequest& r)
{
    shown.push_back(ShownDialog{ShownDialog::OpenFile, {}, r, {}, r.parent});
    return nextFile();
}

std::optional<QString> ScriptedDialogs::saveFile(const FileRequest& r)
{
    shown.push_back(ShownDialog{ShownDialog::SaveFile, {}, r, {}, r.parent});
    return nextFile();
}

std::optional<QString> ScriptedDialogs::selectFolder(const FileRequest& r)
{
    shown.push_back(ShownDialog{ShownDialog::SelectFolder, {}, r, {}, r.parent});
    return nextFile();
}

std::optional<QColor> ScriptedDialogs::pickColor(QWidget* parent, const QColor&, const QString& prompt)
{
    shown.push_back(ShownDialog{ShownDialog::PickColor, {}, {}, prompt, parent});
    if (colorAnswers.empty())
        return std::nullopt;
    auto a = colorAnswers.front();
    colorAnswers.pop_front();
    return a;
}

bool ScriptedDialogs::pageSetup(QWidget* parent, QPrinter& printer)
{
    shown.push_back(ShownDialog{ShownDialog::PageSetup, {}, {}, {}, parent});
    return nextPrinterAnswer(printer);
}

bool ScriptedDialogs::printDialog(QWidget* parent, QPrinter& printer, int lastPage)
{
    // lastPage is kept in the record so a test can check the range the print request allowed.
    shown.push_back(ShownDialog{ShownDialog::Print, {}, {}, {}, parent, lastPage});
    return nextPrinterAnswer(printer);
}

bool ScriptedDialogs::nextPrinterAnswer(QPrinter& printer)
{
    // An empty queue is a user who cancels.
    if (printerAnswers.empty())
        return false;
    auto script = printerAnswers.front();
    printerAnswers.pop_front();
    // An empty std::function in the queue still takes its turn and answers as a cancel.
    return script ? script(printer) : false;
}

int ScriptedDialogs::runDialog(QDialog& dialog)
{
    // The dialog's objectName stands in the text field, which lets a test tell the program's
    // dialogs apart in shown.
    shown.push_back(ShownDialog{ShownDialog::Dialog, {}, {}, dialog.objectName(), dialog.parentWidget()});
    if (dialogScripts.empty())
        return QDialog::Rejected;
    auto script = dialogScripts.front();
    dialogScripts.pop_front();
    return script ? script(dialog) : QDialog::Rejected;
}

bool ScriptedDialogs::openDocument(const QString& path)
{
    shown.push_back(ShownDialog{ShownDialog::OpenDocument, {}, {}, path, nullptr});
    // Desktop requests have no queue: every one gets the same desktopAccepts answer.
    return desktopAccepts;
}

bool ScriptedDialogs::openUrl(const QUrl& url)
{
    shown.push_back(ShownDialog{ShownDialog::OpenUrl, {}, {}, url.toString(), nullptr});
    return desktopAccepts;
}

std::vector<ShownDialog> ScriptedDialogs::shownOf(ShownDialog::Kind kind) const
{
    std::vector<ShownDialog> out;
    // Matching records are copied in the order they were made.
    for (const auto& s : shown)
        if (s.kind == kind)
            out.push_back(s);
    return out;
}

ScopedScriptedDialogs::ScopedScriptedDialogs()
{
    auto service = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    m_service = service.get();
    setDialogService(std::move(service));
}

ScopedScriptedDialogs::~ScopedScriptedDialogs()
{
    setDialogService(nullptr);
}

} // namespace platform
