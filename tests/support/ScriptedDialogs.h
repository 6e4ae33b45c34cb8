#pragma once
// The dialog service the tests, benchmarks and fuzz harnesses install in
// place of Qt's dialogs: it records every request and answers from queues,
// so nothing ever blocks on a dialog.

#include "platform/DialogService.h"

#include <QColor>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QPrinter;
class QWidget;

namespace platform {

// A record of one request made to the scripted service.
struct ShownDialog {
    enum Kind { Alert, Message, OpenFile, SaveFile, SelectFolder, PickColor, PageSetup, Print, Dialog, OpenDocument, OpenUrl };
    Kind kind;
    AlertRequest alert;    // Alert
    FileRequest file;      // OpenFile, SaveFile, SelectFolder
    QString text;          // Message text, colour prompt, document path, URL
    QWidget* parent = nullptr;
    int lastPage = 0;      // Print: the last page the range may name
};

// A service for tests: records every request and answers from queues. An
// empty queue answers as a user who cancels would (the cancel button when the
// alert has one, else its action button; no file; no colour; page setup and
// print cancelled; dialogs rejected).
class ScriptedDialogs : public DialogService {
public:
    std::deque<int> alertAnswers;
    std::deque<std::optional<QString>> fileAnswers;    // open, save and folder dialogs alike
    std::deque<std::optional<QColor>> colorAnswers;
    // Page-setup and print dialogs: a script may adjust the printer and
    // returns whether the user confirmed.
    std::deque<std::function<bool(QPrinter&)>> printerAnswers;
    // The program's own dialogs: a script may set the dialog's controls and
    // returns the result code.
    std::deque<std::function<int(QDialog&)>> dialogScripts;
    bool desktopAccepts = true;

    std::vector<ShownDialog> shown;
    int beeps = 0;

    int alert(const AlertRequest& request) override;
    void message(QWidget* parent, const QString& text) override;
    void beep() override { ++beeps; }
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> selectFolder(const FileRequest& request) override;
    std::optional<QColor> pickColor(QWidget* parent, const QColor& initial, const QString& prompt) override;
    bool pageSetup(QWidget* parent, QPrinter& printer) override;
    bool printDialog(QWidget* parent, QPrinter& printer, int lastPage) override;
    int runDialog(QDialog& dialog) override;
    bool openDocument(const QString& path) override;
    bool openUrl(const QUrl& url) override;

    // The requests of one kind, in order.
    std::vector<ShownDialog> shownOf(ShownDialog::Kind kind) const;

private:
    std::optional<QString> nextFile();
    bool nextPrinterAnswer(QPrinter& printer);
};

// Installs a fresh ScriptedDialogs for the lifetime of this object and
// restores the real service afterwards.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScriptedDialogs& operator*() { return *m_service; }
    ScriptedDialogs* operator->() { return m_service; }

private:
    ScriptedDialogs* m_service;
};

} // namespace platform
