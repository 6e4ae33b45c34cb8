#include "platform/DialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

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

// Qt gives the detail view's size, type and date columns the widths of
// English texts ("128.88 GB", "mp3Folder", "10/29/81 02:02PM"); the Japanese
// header names, sizes ("28.32 KiB"), kinds ("フォルダ") and dates
// ("2026/12/14 22:45") are wider and would open cut short. Each column
// opens as wide as the widest text of its kind, its header's included, and
// widens further (never narrows) when a folder shown holds a wider one, such
// as a long name of a kind of file.
static void openFileColumnsWide(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
    if (!model)
        return;
    enum { SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };
    QHeaderView* header = view->header();
    view->ensurePolished();
    const QFontMetrics metrics(view->font());
    // The item delegate keeps a margin either side of a cell's text.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // Digits differ in width in some fonts: every sample digit is drawn as
    // the widest one, so no number of the same shape is wider.
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    }
    const auto textWidth = [&](QString text) {
        for (QChar& c : text) {
            if (c.isDigit())
                c = widestDigit;
        }
        return metrics.horizontalAdvance(text) + margins;
    };
    // The model writes sizes and dates in the system locale, as here.
    const QLocale system = QLocale::system();
    int sizeWidth = 0;
    for (int power = 0; power <= 5; ++power) // bytes to pebibytes, four digits before the point
        sizeWidth = std::max(sizeWidth, textWidth(system.formattedDataSize(qint64(1000) << (10 * power))));
    const int dateWidth =
        textWidth(system.toString(QDateTime(QDate(2026, 12, 28), QTime(22, 48)), QLocale::ShortFormat));
    const QFileIconProvider kinds;
    const int typeWidth = std::max(textWidth(kinds.type(QFileInfo(QDir::rootPath()))),
                                   std::max(textWidth(kinds.type(QFileInfo(QDir::homePath()))),
                                            textWidth(QMimeDatabase().mimeTypeForName(QStringLiteral(
                                                "application/octet-stream")).comment())));

    const auto widen = [header](int column, int width) {
        width = std::max(width, header->sectionSizeHint(column));
        if (header->sectionSize(column) < width)
            header->resizeSection(column, width);
    };
    widen(SizeColumn, sizeWidth);
    widen(TypeColumn, typeWidth);
    widen(DateColumn, dateWidth);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view, widen] {
        for (int column : {SizeColumn, TypeColumn, DateColumn})
            widen(column, static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column));
    });
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& r, FileDialogKind kind)
{
    auto dialog = std::make_unique<QFileDialog>(r.parent, r.title, r.folder);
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
    openFileColumnsWide(*dialog);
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
