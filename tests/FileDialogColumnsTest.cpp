// The file dialogs' detail list opens its size, type and date columns wide
// enough for what they hold: the Japanese header names, sizes ("28.32 KiB"),
// kinds ("フォルダ", "不明") and dates ("2026/12/28 22:48") are shown whole,
// never cut short with an ellipsis.
#include "app/App.h"
#include "platform/DialogService.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

TEST(FileDialogColumns, SizeTypeAndDateOpenWideEnoughForWhatTheyHold)
{
    App app; // Qt's catalogues, as at start-up: the kinds and headers in Japanese
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    // A folder, a file of some tens of kibibytes with no known kind (as a
    // data set), and a JPEG picture; all changed late in a late month, late
    // in the day, so the date has two-digit month, day and hour.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("写真")));
    const QDateTime changed(QDate(2026, 12, 28), QTime(22, 48));
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"カレンダー", QByteArray(29000, 'x')},
        {"photo.jpg", QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(3000, '\0')},
    };
    for (const auto& f : files) {
        QFile file(dir.filePath(QString::fromUtf8(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }

    for (platform::FileDialogKind kind : {platform::FileDialogKind::Open, platform::FileDialogKind::Save}) {
        SCOPED_TRACE(kind == platform::FileDialogKind::Open ? "open" : "save");
        platform::FileRequest request;
        request.folder = folder.path();
        request.title = QStringLiteral("開く");
        std::unique_ptr<QFileDialog> dialog = platform::makeFileDialog(request, kind);
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        QAbstractItemView* view = tree;
        auto* model = qobject_cast<QFileSystemModel*>(view->model());
        ASSERT_NE(model, nullptr);
        // The list fills from another thread and tells when the folder is in.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        QTRY_VERIFY(loaded.contains(QVariantList{folder.path()}));
        ASSERT_EQ(model->rowCount(view->rootIndex()), 3);

        QHeaderView* header = tree->header();
        for (int column = 1; column <= 3; ++column) {
            SCOPED_TRACE(view->model()->headerData(column, Qt::Horizontal).toString().toStdString());
            // What the column's texts need, measured by the list itself: the
            // header's name and every row's text with its margins.
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
            EXPECT_GE(header->sectionSize(column), view->sizeHintForColumn(column));
        }
    }
}
