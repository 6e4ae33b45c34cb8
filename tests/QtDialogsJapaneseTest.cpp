// Every word of Qt's own dialogs the program shows is Japanese: the print
// dialog (its options and the printer properties included), the page setup,
// the file dialogs as the dialog service builds them and the colour picker.
// Each dialog's widgets are walked for every text they can show (labels,
// buttons, group titles, tabs, popup items, tips, the file lists' headers and
// kinds) and no English word may be left among them.
#include "FileHazards.h"

#include "app/App.h"
#include "platform/DialogService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Words that are Japanese usage as they are: the button "OK", the names of
// formats and the symbols of units.
const QStringList kKeptWords = {
    QStringLiteral("OK"), QStringLiteral("PDF"), QStringLiteral("HTML"), QStringLiteral("mm"),
    QStringLiteral("in"), QStringLiteral("pt"), QStringLiteral("pc"), QStringLiteral("DD"),
    QStringLiteral("CC"), QStringLiteral("KiB"), QStringLiteral("MiB"), QStringLiteral("GiB"),
};

// The English words of a text (runs of two or more Latin letters, once the
// mnemonic markers are dropped), less the kept ones.
QStringList englishWords(QString text)
{
    text.remove(QLatin1Char('&'));
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!kKeptWords.contains(w))
            words << w;
    }
    return words;
}

class EnglishFinder {
public:
    // Each text with English in it, with the widget it was found on.
    QStringList found;

    void check(const QString& where, const QString& text)
    {
        if (!englishWords(text).isEmpty())
            found << where + QStringLiteral(": ") + text;
    }

    // Every text the widget and its children hold, shown or not (the print
    // dialog's options are hidden until asked for). The names of printers,
    // files, folders and papers are names, not words of the interface, and
    // are left out: the printer popup, the file lists' name column, the
    // folder popup's paths and the paper sizes.
    void walk(const QString& dialogName, QWidget* root)
    {
        QList<QObject*> objects = root->findChildren<QObject*>();
        objects.prepend(root);
        for (QObject* object : objects) {
            const QString where = dialogName + QLatin1Char(' ') + QString::fromLatin1(object->metaObject()->className())
                                  + QLatin1Char('#') + object->objectName();
            if (auto* widget = qobject_cast<QWidget*>(object)) {
                check(where + QStringLiteral(" tip"), widget->toolTip());
                check(where + QStringLiteral(" title"), widget->windowTitle());
            }
            if (auto* label = qobject_cast<QLabel*>(object))
                check(where, label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(object))
                check(where, button->text());
            if (auto* group = qobject_cast<QGroupBox*>(object))
                check(where, group->title());
            if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    check(where + QStringLiteral(" tab"), tabs->tabText(i));
                    check(where + QStringLiteral(" tab tip"), tabs->tabToolTip(i));
                }
            }
            if (auto* combo = qobject_cast<QComboBox*>(object)) {
                const QString name = combo->objectName();
                if (name != QLatin1String("printers") && name != QLatin1String("pageSizeCombo")) {
                    for (int i = 0; i < combo->count(); ++i) {
                        const QString item = combo->itemText(i);
                        if (!item.startsWith(QLatin1Char('/')))
                            check(where + QStringLiteral(" item"), item);
                    }
                }
            }
            if (auto* edit = qobject_cast<QLineEdit*>(object))
                check(where + QStringLiteral(" placeholder"), edit->placeholderText());
            if (auto* action = qobject_cast<QAction*>(object)) {
                check(where + QStringLiteral(" action"), action->text());
                check(where + QStringLiteral(" action tip"), action->toolTip());
            }
            if (auto* view = qobject_cast<QAbstractItemView*>(object))
                walkView(where, view);
        }
    }

private:
    void walkView(const QString& where, QAbstractItemView* view)
    {
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const bool filesOrPlaces = qobject_cast<const QFileSystemModel*>(model)
                                   || view->objectName() == QLatin1String("sidebar");
        const QModelIndex root = view->rootIndex();
        for (int column = 0; column < model->columnCount(root); ++column)
            check(where + QStringLiteral(" header"), model->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(root); ++row) {
            for (int column = filesOrPlaces ? 1 : 0; column < model->columnCount(root); ++column) {
                const QModelIndex index = model->index(row, column, root);
                check(where + QStringLiteral(" cell"), index.data().toString());
                check(where + QStringLiteral(" cell tip"), index.data(Qt::ToolTipRole).toString());
            }
        }
    }
};

std::string listed(const QStringList& texts)
{
    return texts.join(QLatin1Char('\n')).toStdString();
}

class QtDialogsJapanese : public ::testing::Test {
protected:
    App app; // installs the catalogues, as at start-up
};

} // namespace

TEST_F(QtDialogsJapanese, ThePrintDialogItsOptionsAndThePrinterProperties)
{
    // Printing to a PDF file: the same dialog on every machine, whatever
    // printers it has (a printer's own names and options come from its
    // driver, in the driver's language).
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, 12);
    // Accepting builds the printer properties dialog (page and advanced
    // tabs) without showing it; it stays a child of the print dialog.
    dialog.accept();

    EnglishFinder finder;
    finder.walk(QStringLiteral("print"), &dialog);
    EXPECT_TRUE(finder.found.isEmpty()) << listed(finder.found);

    // The texts the catalogue lacks, in their places.
    auto* pages = dialog.findChild<QAbstractButton*>(QStringLiteral("pagesRadioButton"));
    auto* duplex = dialog.findChild<QGroupBox*>(QStringLiteral("duplex"));
    auto* off = dialog.findChild<QAbstractButton*>(QStringLiteral("noDuplex"));
    auto* longSide = dialog.findChild<QAbstractButton*>(QStringLiteral("duplexLong"));
    auto* shortSide = dialog.findChild<QAbstractButton*>(QStringLiteral("duplexShort"));
    ASSERT_TRUE(duplex && off && longSide && shortSide);
    if (pages) { // only where Qt was built with CUPS
        EXPECT_EQ(pages->text(), QStringLiteral("ページ指定"));
    }
    EXPECT_EQ(duplex->title(), QStringLiteral("両面印刷"));
    EXPECT_EQ(off->text(), QStringLiteral("なし"));
    EXPECT_EQ(longSide->text(), QStringLiteral("長辺綴じ"));
    EXPECT_EQ(shortSide->text(), QStringLiteral("短辺綴じ"));

    QDialog* properties = dialog.findChild<QDialog*>();
    ASSERT_NE(properties, nullptr);
    auto* tabs = properties->findChild<QTabWidget*>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    QStringList tabTexts;
    for (int i = 0; i < tabs->count(); ++i)
        tabTexts << tabs->tabText(i);
    EXPECT_TRUE(tabTexts.contains(QStringLiteral("詳細設定"))) << listed(tabTexts);
}

TEST_F(QtDialogsJapanese, ThePageSetupAndTheColourPicker)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPageSetupDialog setup(&printer);
    QColorDialog colour;
    colour.setOption(QColorDialog::DontUseNativeDialog, true);

    EnglishFinder finder;
    finder.walk(QStringLiteral("page setup"), &setup);
    finder.walk(QStringLiteral("colour"), &colour);
    EXPECT_TRUE(finder.found.isEmpty()) << listed(finder.found);
}

TEST_F(QtDialogsJapanese, TheFileDialogsWithTheirListsAndKinds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("photos")));
    QFile data(dir.filePath(QStringLiteral("calendar")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(QByteArray(29000, 'x'));
    data.close();

    const struct {
        const char* name;
        platform::FileDialogKind kind;
    } kinds[] = {
        {"open", platform::FileDialogKind::Open},
        {"save", platform::FileDialogKind::Save},
        {"folder", platform::FileDialogKind::Folder},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        platform::FileRequest request;
        request.folder = folder.path();
        request.title = QStringLiteral("ファイル");
        std::unique_ptr<QFileDialog> dialog = platform::makeFileDialog(request, k.kind);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        // The list fills from another thread: wait until the folder is in.
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        const int expectedRows = k.kind == platform::FileDialogKind::Folder ? 1 : 2;
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), expectedRows);
        QTRY_VERIFY(!view->model()->index(0, 2, view->rootIndex()).data().toString().isEmpty());

        EnglishFinder finder;
        finder.walk(QString::fromLatin1(k.name), dialog.get());
        EXPECT_TRUE(finder.found.isEmpty()) << listed(finder.found);
        dialog->hide();
    }

    // The kinds the lists give what is not a regular file, as the file
    // system's model asks them of Qt: the root, a folder, a dangling link
    // and a pipe.
    ASSERT_TRUE(testsupport::makeLink(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("link"))));
    ASSERT_TRUE(testsupport::makeFifo(dir.filePath(QStringLiteral("pipe"))));
    const QFileIconProvider provider;
    EXPECT_EQ(provider.type(QFileInfo(dir.filePath(QStringLiteral("photos")))), QStringLiteral("フォルダ"));
    for (const QString& path : {QDir::rootPath(), dir.filePath(QStringLiteral("link")), dir.filePath(QStringLiteral("pipe"))}) {
        const QString type = provider.type(QFileInfo(path));
        EXPECT_TRUE(englishWords(type).isEmpty()) << path.toStdString() << ": " << type.toStdString();
    }
}
