#pragma once
// Every dialog the program shows goes through this one service: alerts,
// plain messages, file and folder choosers, the colour picker, page setup
// and print dialogs, the program's own modal dialogs, and the hand-off of
// documents and addresses to the desktop. The real service shows Qt dialogs
// (sheets are window-modal, non-native dialogs on their parent window).
// Another service can be installed in its place: the tests install one that
// records every request and answers from queues (ScriptedDialogs, in the
// test-support library), so no test ever blocks on a dialog.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QDialog;
class QFileDialog;
class QMessageBox;
class QPrinter;
class QPushButton;
class QWidget;

namespace platform {

// A caution alert. Buttons: 1 shows only the action button; 2 adds the
// cancel button; 3 adds the alternate button as well.
struct AlertRequest {
    QWidget* parent = nullptr; // a sheet on this window, or application-modal when null
    int buttons = 1;
    QString alternateCaption;
    QString cancelCaption;
    QString actionCaption;
    QString message;
    QString explanation;
    // The cancel button is the default (Return presses it) rather than the
    // action button: for a question whose safe answer is not to go on.
    bool cancelIsDefault = false;
};

// Results of an alert, as the callers compare them.
enum AlertResult { AlertAlternate = 0, AlertCancel = 1, AlertAction = 2 };

struct FileRequest {
    QWidget* parent = nullptr;  // sheet on this window, or application-modal
    QString folder;             // the folder the dialog opens in
    QString defaultName;        // save dialogs only
    QStringList nameFilters;    // open and save dialogs; empty = all files
    QString defaultSuffix;      // save dialogs: added to a name typed without a dot
    QString title;
};

class DialogService {
public:
    virtual ~DialogService() = default;

    virtual int alert(const AlertRequest& request) = 0;
    // A plain message box with one OK button (no icon, no beep).
    virtual void message(QWidget* parent, const QString& text) = 0;
    virtual void beep() = 0;

    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> selectFolder(const FileRequest& request) = 0;

    // Modal colour picker; nothing when cancelled.
    virtual std::optional<QColor> pickColor(QWidget* parent, const QColor& initial, const QString& prompt) = 0;

    // Platform page-setup and print dialogs on a printer; true when confirmed.
    // The print dialog's page range is bounded to pages 1 to lastPage, the
    // pages the job has.
    virtual bool pageSetup(QWidget* parent, QPrinter& printer) = 0;
    virtual bool printDialog(QWidget* parent, QPrinter& printer, int lastPage) = 0;

    // Runs one of the program's own dialogs modally and returns its result
    // code (QDialog::Accepted / Rejected or the dialog's own).
    virtual int runDialog(QDialog& dialog) = 0;

    // Opens a document in the desktop's default application / an address in
    // the browser; false when the desktop refused.
    virtual bool openDocument(const QString& path) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
};

// The message box the real service shows for an alert, built but not yet
// shown, with its buttons (cancel and alternate are null when not shown).
struct AlertBox {
    std::unique_ptr<QMessageBox> box;
    QPushButton* action = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* alternate = nullptr;
};
AlertBox makeAlertBox(const AlertRequest& request);
// The plain message box the real service shows, built but not yet shown.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& text);
// The widest text line a message box keeps on one line before it wraps.
int messageBoxLineLimit(const QMessageBox& box);

// The file dialog the real service shows (never the desktop's), built but
// not yet shown: an open dialog for an existing file, a save dialog, or a
// folder chooser.
// A save dialog takes no name that begins with "." (a hidden file): it
// tells so with a notice of its own, an alert on the dialog through the
// service in use, and stays open.
enum class FileDialogKind { Open, Save, Folder };
std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& request, FileDialogKind kind);

// The service in use; the real Qt one unless a test installed another.
DialogService& dialogs();
// Installs another service; passing null restores the real one.
void setDialogService(std::unique_ptr<DialogService> service);

// The real service on Qt's dialogs.
class QtDialogs : public DialogService {
public:
    int alert(const AlertRequest& request) override;
    void message(QWidget* parent, const QString& text) override;
    void beep() override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> selectFolder(const FileRequest& request) override;
    std::optional<QColor> pickColor(QWidget* parent, const QColor& initial, const QString& prompt) override;
    bool pageSetup(QWidget* parent, QPrinter& printer) override;
    bool printDialog(QWidget* parent, QPrinter& printer, int lastPage) override;
    int runDialog(QDialog& dialog) override;
    bool openDocument(const QString& path) override;
    bool openUrl(const QUrl& url) override;
};

} // namespace platform
