#include "platform/DialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace platform {

namespace {
std::unique_ptr<DialogService>& current()
{
    static std::unique_ptr<DialogService> service;
    return service;
}

// Sheets are window-modal on their parent; without a parent a dialog is
// application-modal. Native dialogs are never used: they cannot be made
// window-modal sheets reliably on every desktop.
void makeModal(QDialog& dialog, QWidget* parent)
{
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
}
} // namespace

DialogService& dialogs()
{
    if (!current())
        current() = std::make_unique<QtDialogs>();
    return *current();
}

void setDialogService(std::unique_ptr<DialogService> service)
{
    current() = std::move(service);
}

// ---- the real service ----------------------------------------------------

// Qt sizes a message box from its first text alone and wraps the smaller
// text under it to that width, which breaks a Japanese sentence anywhere,
// even in the middle of a word. Each text gets the width of its longest line
// instead, up to a limit that keeps the box well inside the screen; only a
// line longer than that wraps.
int messageBoxLineLimit(const QMessageBox& box)
{
    int screenWidth = 1024;
    if (const QScreen* screen = box.screen())
        screenWidth = screen->availableGeometry().width();
    // Qt lets a box grow to the whole width of a small screen and to the
    // width less 480 pixels (at most 1000) of a larger one; the icon and the
    // margins take the rest.
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    return std::clamp(boxLimit - 160, 200, 600);
}

static void keepSentencesOnOneLine(QMessageBox& box)
{
    // Measured in the fonts the style gives the texts.
    box.ensurePolished();
    const int limit = messageBoxLineLimit(box);
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        QLabel* label = box.findChild<QLabel*>(QLatin1String(name));
        if (!label || label->text().isEmpty())
            continue;
        int widest = 0;
        for (const QString& line : label->text().split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        // A pixel to spare: text layout rounds the widths of the glyphs.
        label->setMinimumWidth(std::min(widest + 1, limit));
    }
}

AlertBox makeAlertBox(const AlertRequest& r)
{
    AlertBox out;
    out.box = std::make_unique<QMessageBox>(r.parent);
    QMessageBox& box = *out.box;
    box.setIcon(QMessageBox::Warning); // the caution icon
    box.setText(r.message);
    box.setInformativeText(r.explanation);
    makeModal(box, r.parent);
    out.action = box.addButton(r.actionCaption, QMessageBox::AcceptRole);
    if (r.buttons >= 2)
        out.cancel = box.addButton(r.cancelCaption, QMessageBox::RejectRole);
    if (r.buttons >= 3)
        out.alternate = box.addButton(r.alternateCaption, QMessageBox::DestructiveRole);
    box.setDefaultButton(r.cancelIsDefault && out.cancel ? out.cancel : out.action);
    if (out.cancel)
        box.setEscapeButton(out.cancel);
    keepSentencesOnOneLine(box);
    return out;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    makeModal(*box, parent);
    keepSentencesOnOneLine(*box);
    return box;
}

int QtDialogs::alert(const AlertRequest& r)
{
    AlertBox alert = makeAlertBox(r);
    alert.box->exec();
    QAbstractButton* clicked = alert.box->clickedButton();
    if (clicked == alert.action)
        return AlertAction;
    if (alert.alternate && clicked == alert.alternate)
        return AlertAlternate;
    if (alert.cancel)
        return AlertCancel;
    return AlertAction;
}

void QtDialogs::message(QWidget* parent, const QString& text)
{
    makeMessageBox(parent, text)->exec();
}

void QtDialogs::beep()
{
    QApplication::beep();
}

namespace {
QString hiddenNameMessage()
{
    return QStringLiteral("ピリオド（.）で始まる名前は使用できません。");
}

QString hiddenNameExplanation()
{
    return QStringLiteral("これらの名前はシステム用に予約されています。別の名前を選択してください。");
}

// A save dialog that takes no name beginning with "." (a hidden file: the
// data-set list, like every file list of the desktop, never shows one, so
// a design saved so would be lost from sight). It tells so, as a sheet on
// the dialog, and stays open for another name. A hidden folder typed to go
// into it is still gone into.
class SaveFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty()) {
            const QFileInfo file(chosen.constFirst());
            if (!file.isDir() && file.fileName().startsWith(QLatin1Char('.'))) {
                AlertRequest notice;
                notice.parent = this;
                notice.actionCaption = QStringLiteral("OK");
                notice.message = hiddenNameMessage();
                notice.explanation = hiddenNameExplanation();
                dialogs().alert(notice);
                return;
            }
        }
        QFileDialog::accept();
    }
};
} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& r, FileDialogKind kind)
{
    // Qt reads a folder that does not exist (a data-set folder not made yet)
    // as a file in its parent and types its last part as the file's name:
    // such a folder is not handed on, and the dialog opens where Qt opens
    // one given no folder, with no name typed.
    const QString folder = QFileInfo(r.folder).isDir() ? r.folder : QString();
    std::unique_ptr<QFileDialog> dialog = kind == FileDialogKind::Save
                                              ? std::make_unique<SaveFileDialog>(r.parent, r.title, folder)
                                              : std::make_unique<QFileDialog>(r.parent, r.title, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(kind == FileDialogKind::Open   ? QFileDialog::ExistingFile
                        : kind == FileDialogKind::Save ? QFileDialog::AnyFile
                                                       : QFileDialog::Directory);
    if (kind == FileDialogKind::Folder)
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (!r.nameFilters.isEmpty())
        dialog->setNameFilters(r.nameFilters);
    // Set before the name: the dialog then checks an existing file under the
    // name that will really be written.
    if (!r.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(r.defaultSuffix);
    if (!r.defaultName.isEmpty())
        dialog->selectFile(r.defaultName);
    makeModal(*dialog, r.parent);
    return dialog;
}

static std::optional<QString> runFileDialog(const FileRequest& r, FileDialogKind kind)
{
    std::unique_ptr<QFileDialog> dialog = makeFileDialog(r, kind);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::openFile(const FileRequest& r)
{
    return runFileDialog(r, FileDialogKind::Open);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& r)
{
    return runFileDialog(r, FileDialogKind::Save);
}

std::optional<QString> QtDialogs::selectFolder(const FileRequest& r)
{
    return runFileDialog(r, FileDialogKind::Folder);
}

std::optional<QColor> QtDialogs::pickColor(QWidget* parent, const QColor& initial, const QString& prompt)
{
    QColorDialog dialog(initial, parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(prompt);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

bool QtDialogs::pageSetup(QWidget* parent, QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, parent);
    makeModal(dialog, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::printDialog(QWidget* parent, QPrinter& printer, int lastPage)
{
    QPrintDialog dialog(&printer, parent);
    // A year prints as several sheets; the range picks which of them go out,
    // and can name none past the last.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (lastPage >= 1)
        dialog.setMinMax(1, lastPage);
    makeModal(dialog, parent);
    return dialog.exec() == QDialog::Accepted;
}

int QtDialogs::runDialog(QDialog& dialog)
{
    return dialog.exec();
}

bool QtDialogs::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDialogs::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace platform
