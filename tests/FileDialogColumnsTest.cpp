// Every file dialog opens with each column of its detail list whole within
// the list's width: the Japanese header names, sizes ("63.42 MiB"), kinds
// ("フォルダ", "不明") and dates ("2026/12/28 22:48") are shown whole, never
// cut short with an ellipsis, and no column starts past the right edge.
// That holds for the dialogs the dialog service builds and for the one Qt
// builds itself behind the print dialog's "..." button.
#include "FileHazards.h"

#include "app/App.h"
#include "platform/DialogService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Widths = std::array<int, 4>;

// The widths of a list's columns as they are now.
Widths widthsOf(const QTreeView& tree)
{
    Widths widths{};
    for (int column = 0; column < 4; ++column)
        widths[column] = tree.header()->sectionSize(column);
    return widths;
}

class FileDialogColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QDir dir(folder.path());
        // A folder, a data set of some tens of kibibytes with no known kind,
        // a JPEG picture and a print of tens of mebibytes; all changed late
        // in a late month, late in the day, so the date has two-digit month,
        // day and hour.
        ASSERT_TRUE(dir.mkdir(QStringLiteral("写真")));
        const QDateTime changed(QDate(2026, 12, 28), QTime(22, 48));
        const struct {
            const char* name;
            QByteArray head;
            qint64 size;
        } files[] = {
            {"カレンダー", QByteArray(29000, 'x'), 29000},
            {"photo.jpg", QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(3000, '\0'), 3004},
            {"calendar.pdf", QByteArray("%PDF-1.4\n"), 66'500'000},
        };
        for (const auto& f : files) {
            const QString path = dir.filePath(QString::fromUtf8(f.name));
            ASSERT_TRUE(testsupport::makeSparseFile(path, f.head, f.size));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
        }
    }

    // Waits until the dialog's list holds the folder's entries, then lists
    // every column that is not whole: one the list's width does not hold,
    // or a detail column narrower than its header's name or a row's text
    // (with its margins), as the list itself measures them. The detail
    // columns are whole from the moment the dialog opens: the widths it was
    // shown with (opened) hold the folder's texts too, which fill in later
    // from another thread; a start that showed them cut until some later
    // relayout is caught here.
    std::vector<std::string> columnsNotWhole(QFileDialog& dialog, QSignalSpy& loaded, const Widths& opened,
                                             int entries = kEntries)
    {
        std::vector<std::string> cut;
        auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree)
            return {"no list"};
        QAbstractItemView* view = tree;
        // The list fills from another thread and tells when the folder is in
        // (half a minute at the most: only a folder never loaded takes it).
        if (!QTest::qWaitFor([&] { return loaded.contains(QVariantList{folder.path()}); }, 30000))
            return {"the folder was never loaded"};
        if (view->model()->rowCount(view->rootIndex()) != entries)
            return {"rows: " + std::to_string(view->model()->rowCount(view->rootIndex()))};
        if (!tree->isVisible())
            return {"not in the detail view"};
        QHeaderView* header = tree->header();
        const int width = view->viewport()->width();
        for (int column = 0; column < 4; ++column) {
            const std::string name = view->model()->headerData(column, Qt::Horizontal).toString().toStdString();
            if (header->isSectionHidden(column)) {
                cut.push_back(name + " hidden");
                continue;
            }
            const int left = header->sectionViewportPosition(column);
            const int right = left + header->sectionSize(column);
            if (left < 0 || right > width)
                cut.push_back(name + " spans " + std::to_string(left) + " to " + std::to_string(right)
                              + " of a list " + std::to_string(width) + " wide");
            if (column == 0)
                continue; // names are the user's: a long one may be cut
            const int needs = std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column));
            if (header->sectionSize(column) < needs)
                cut.push_back(name + " is " + std::to_string(header->sectionSize(column)) + " wide, needs "
                              + std::to_string(needs));
            if (opened[column] < needs)
                cut.push_back(name + " opened " + std::to_string(opened[column]) + " wide, needs "
                              + std::to_string(needs));
        }
        return cut;
    }

    static constexpr int kEntries = 4;
    App app; // Qt's catalogues, as at start-up: the kinds and headers in Japanese
    QTemporaryDir folder;
};

// Catches the first file dialog shown and starts to watch its list's
// loading, before the dialog's event loop can run.
class ChooserWatch : public QObject {
public:
    ChooserWatch() { qApp->installEventFilter(this); }
    QFileDialog* dialog = nullptr;
    std::unique_ptr<QSignalSpy> loaded;
    Widths opened{}; // the columns' widths as the dialog was shown

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !dialog) {
            if (auto* shown = qobject_cast<QFileDialog*>(watched)) {
                if (auto* view = shown->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                    dialog = shown;
                    loaded = std::make_unique<QSignalSpy>(view->model(), SIGNAL(directoryLoaded(QString)));
                    // The list, a child, was shown (and fitted) before its
                    // dialog.
                    opened = widthsOf(*view);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

std::string listed(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + '\n';
    return out;
}

} // namespace

TEST_F(FileDialogColumns, TheOpenSaveAndFolderDialogsOpenWithEveryColumnWhole)
{
    const struct {
        const char* name;
        platform::FileDialogKind kind;
        int entries;
    } kinds[] = {
        {"open", platform::FileDialogKind::Open, kEntries},
        {"save", platform::FileDialogKind::Save, kEntries},
        {"folder", platform::FileDialogKind::Folder, 1}, // only the folder is listed
    };
    // In the desktop's font, and in two sizes of it a third of a pixel off
    // whole pixels (9.5 and 11.5 points: 12.67 and 15.33 pixels at 96 dots
    // an inch). A font laid out at fractions of a pixel (DejaVu Sans, the
    // desktop's font under C.UTF-8) gives texts whose widths fall between
    // whole pixels, some just above the nearest whole one, in one of these
    // sizes if not in the desktop's own; a font hinted to whole pixels
    // (IPA Gothic under ja_JP.UTF-8) gives whole widths.
    const QFont desktop = QApplication::font();
    const std::unique_ptr<const QFont, void (*)(const QFont*)> restore(&desktop,
                                                                       [](const QFont* f) { QApplication::setFont(*f); });
    for (const qreal points : {0.0, 9.5, 11.5}) {
        QFont font = desktop;
        if (points > 0)
            font.setPointSizeF(points);
        QApplication::setFont(font);
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(font.pointSizeF()) + " points");
            platform::FileRequest request;
            request.folder = folder.path();
            request.title = QStringLiteral("開く");
            std::unique_ptr<QFileDialog> dialog = platform::makeFileDialog(request, k.kind);
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            QSignalSpy loaded(view->model(), SIGNAL(directoryLoaded(QString)));
            dialog->setViewMode(QFileDialog::Detail);
            dialog->show();
            // Shown, before any event of the folder's loading is handled.
            const Widths opened = widthsOf(*view);
            const std::vector<std::string> cut = columnsNotWhole(*dialog, loaded, opened, k.entries);
            EXPECT_TRUE(cut.empty()) << listed(cut);
        }
    }
}

TEST_F(FileDialogColumns, ThePrintDialogsFileChooserOpensWithEveryColumnWhole)
{
    // Printing to a PDF file in the folder: the print dialog's "..." beside
    // the file's name opens Qt's own save dialog there.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder.path()).filePath(QStringLiteral("calendar.pdf")));
    QPrintDialog dialog(&printer);
    auto* browse = dialog.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    ASSERT_NE(browse, nullptr);
    ASSERT_TRUE(browse->isEnabled());

    // Qt makes the chooser and runs it modally inside the click: the list's
    // loading is watched from the moment it is shown (no folder can have
    // loaded before), and the chooser is looked at from the event loop it
    // runs, then cancelled.
    ChooserWatch chooserShown;
    bool seen = false;
    std::vector<std::string> cut;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser || seen || chooser != chooserShown.dialog)
            return;
        seen = true;
        watch.stop();
        cut = columnsNotWhole(*chooser, *chooserShown.loaded, chooserShown.opened);
        chooser->reject();
    });
    watch.start();
    browse->click();
    watch.stop();
    ASSERT_TRUE(seen) << "the chooser did not open";
    EXPECT_TRUE(cut.empty()) << listed(cut);
}
