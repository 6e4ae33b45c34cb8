// The data-set list in the window, Save / Save As / Open, the
// unsaved-changes question and the choice of background pictures, driven on
// an offscreen Window1 with scripted dialogs against temporary folders.
#include "app/App.h"
#include "app/MenuBar1.h"
#include "documents/BGKindDlg.h"
#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "documents/FileTypes.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"
#include "platform/Files.h"
#include "DataSetTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QGroupBox>
#include <QImage>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::ShownDialog;
using datasettest::fileBytes;
using datasettest::writePicture;

// A window on a data-set folder of its own, with scripted dialogs.
struct Flow {
    QTemporaryDir home;
    // Members are built in declaration order and destroyed in reverse, so the scripted dialogs
    // exist before the window is built and outlive it, and the temporary folder outlives both.
    platform::ScopedScriptedDialogs dialogs;
    Window1 w;

    // InitVal sets a default root first. The root is then moved into the temporary folder before
    // InitDefault and MakeDatasetList run, so the list only ever sees this test's files; the
    // folder itself is not created, so a new Flow has no data-set folder yet.
    Flow()
    {
        w.InitVal();
        w.pFroot = home.filePath(QStringLiteral("Vellorin"));
        w.InitDefault();
        w.MakeDatasetList();
    }

    QString folder() const { return w.pFroot; }
    QString inFolder(const QString& name) const { return QDir(w.pFroot).filePath(name); }

    // A data set whose start year tells it apart.
    QString writeSet(const QString& name, int year)
    {
        // mkpath creates the data-set folder on first use, since Flow leaves it absent.
        QDir().mkpath(w.pFroot);
        // An empty preference table is passed; only the start year matters to these tests.
        documents::DesignRecord d = documents::newDesign(QDate(year, 1, 1), {});
        const QString path = inFolder(name);
        // Written directly, so that even a name the save cannot replace can be made.
        QFile file(path);
        // EXPECT rather than ASSERT because this helper returns a value, and googletest's fatal
        // assertions can only be used in functions returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(documents::encodeDataSet(d));
        return path;
    }

    QStringList rows() const
    {
        QStringList r;
        // Names are read from column 0 in list order.
        for (int i = 0; i < w.ListBox1->ListCount(); ++i)
            r << w.ListBox1->Cell(i, 0);
        return r;
    }
    int selectedRow() const { return w.ListBox1->ListIndex(); }
    // Empty when no row is selected.
    QString selectedName() const { return selectedRow() < 0 ? QString() : w.ListBox1->Cell(selectedRow(), 0); }
    // Reads the design in memory, so it tells which data set the window holds rather than which
    // row is marked.
    int64_t shownYear() const { return w.pDataset.integer(QStringLiteral("stYY")); }

    // The user selects a row (or clears the selection) with the mouse.
    void click(const QString& name)
    {
        // SaveFileLB gives the row holding the name, or a negative value when there is none, as
        // for an empty name; the selection change then sets off the window's handler as a mouse
        // click would.
        const int row = w.SaveFileLB(name);
        if (row < 0)
            w.ListBox1->clearSelection();
        else
            w.ListBox1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }

    // A settings control changed the design.
    void edit(int year)
    {
        // Stored as a double, the form a stepped control gives; later tests tell a design that was
        // not reloaded by this form.
        w.pDataset.set(QStringLiteral("stYY"), double(year));
        // Marks the design unsaved, which is what makes a later switch, open or close ask the
        // question.
        w.wChanged(true);
    }

    // Counts every dialog of that kind shown since the Flow was made.
    size_t count(ShownDialog::Kind kind) { return dialogs->shownOf(kind).size(); }
};

// A file that cannot be replaced even by root: the temporary file beside it
// would need a longer name than the file system allows.
QString unreplaceableName()
{
    return QString(255, QLatin1Char('n'));
}

} // namespace

// ---- the list ----------------------------------------------------------------

TEST(DataSetWindowTest, ListHoldsExactlyTheDataSetsOfAMixedFolder)
{
    Flow f;
    EXPECT_TRUE(f.rows().isEmpty()); // no folder yet: nothing, and no message
    f.writeSet(QStringLiteral("b"), 2002);
    f.writeSet(QStringLiteral("a.txt"), 2001);
    {
        QFile untyped(f.inFolder(QStringLiteral("c untyped")));
        ASSERT_TRUE(untyped.open(QIODevice::WriteOnly));
        // It holds only the 6-byte tag "\x05ver:5" and has no type code, yet it is listed: the tag
        // alone makes a data set.
        untyped.write(QByteArray("\x05ver:5", 6));
    }
    // None of these is listed: a hidden name despite the tag, an empty file, and a file whose
    // first field is a different tag.
    for (const char* other : {".hidden", "empty", "other"}) {
        QFile file(f.inFolder(QString::fromLatin1(other)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (QByteArray(other) == ".hidden")
            file.write(QByteArray("\x05ver:5", 6));
        else if (QByteArray(other) == "other")
            file.write(QByteArray("\x05pref2", 6));
    }
    QDir().mkpath(f.inFolder(QStringLiteral("d folder")));
    // A symbolic link to b is left out even though its target is a data set, and so is the folder
    // above.
    ASSERT_TRUE(QFile::link(f.inFolder(QStringLiteral("b")), f.inFolder(QStringLiteral("e link"))));
    // A data set known by its type code alone, whatever it holds.
    const bool typed = datasettest::typeCodesWork(f.folder());
    datasettest::writeBytes(f.inFolder(QStringLiteral("f typed")), "no tag at all");
    // The type code is only set where the file system keeps it, and only then is the file expected
    // among the rows.
    if (typed)
        FolderItemEx::gSetType(f.inFolder(QStringLiteral("f typed")), QStringLiteral("pref"));

    f.w.MakeDatasetList();
    // Rows come out sorted by name, so "a.txt" comes before "b" although it was written after it.
    QStringList expected{"a.txt", "b", "c untyped"};
    if (typed)
        expected << QStringLiteral("f typed");
    EXPECT_EQ(f.rows(), expected);
    // Building the list selects nothing and shows no message.
    EXPECT_EQ(f.selectedRow(), -1);
    EXPECT_TRUE(f.dialogs->shown.empty());

    // A rebuild runs no switch and keeps the name of the last selection.
    f.click(QStringLiteral("b"));
    EXPECT_EQ(f.w.pLBname, QStringLiteral("b"));
    EXPECT_EQ(f.shownYear(), 2002);
    f.w.MakeDatasetList();
    // No row is marked any more, yet pLBname, the design and its file are still those of b.
    EXPECT_EQ(f.selectedRow(), -1);
    EXPECT_EQ(f.w.pLBname, QStringLiteral("b"));
    EXPECT_EQ(f.shownYear(), 2002);
    EXPECT_EQ(f.w.pFdata, f.inFolder(QStringLiteral("b")));
}

TEST(DataSetWindowTest, TheHandlerRunsOnlyWhenTheSelectionReallyChanges)
{
    Flow f;
    f.writeSet(QStringLiteral("a"), 2001);
    f.writeSet(QStringLiteral("b"), 2002);
    f.w.MakeDatasetList();

    f.w.ListBox1->setListIndex(1); // code selects another row: the switch runs
    EXPECT_EQ(f.shownYear(), 2002);
    f.edit(1999);
    f.w.ListBox1->setListIndex(1); // the row already selected: no switch, no question
    EXPECT_EQ(f.shownYear(), 1999);
    EXPECT_EQ(f.count(ShownDialog::Alert), 0u);
    // The edit stays marked as unsaved because no switch happened.
    EXPECT_TRUE(f.w.pChanged);
}

TEST(DataSetWindowTest, ARowWhoseFileIsGoneShowsTheNoticeAndKeepsTheDesign)
{
    Flow f;
    f.writeSet(QStringLiteral("a"), 2001);
    f.writeSet(QStringLiteral("gone"), 2002);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));
    // The file goes after the list was built, so its row remains and points at nothing.
    QFile::remove(f.inFolder(QStringLiteral("gone")));
    f.click(QStringLiteral("gone"));
    // The failed load leaves the design and its file as they were, while the clicked row stays
    // selected.
    EXPECT_EQ(f.shownYear(), 2001);
    EXPECT_EQ(f.w.pFdata, f.inFolder(QStringLiteral("a")));
    EXPECT_EQ(f.selectedName(), QStringLiteral("gone"));
    ASSERT_EQ(f.count(ShownDialog::Alert), 1u);
    EXPECT_EQ(f.dialogs->shownOf(ShownDialog::Alert)[0].alert.message, QStringLiteral("ファイルを開けません。"));
}

// ---- saving ------------------------------------------------------------------

TEST(DataSetWindowTest, FirstSaveOfANewDesignThenAPlainSave)
{
    Flow f;
    // The Save command is looked up by its item name in the application's menu bar.
    QAction* save = MenuBar1::instance()->item(QStringLiteral("FileSave"));
    ASSERT_NE(save, nullptr);
    MenuBar1::instance()->runEnablingPass(); // as a menu opening does
    EXPECT_FALSE(save->isEnabled());
    f.edit(2030);
    // wChanged enables Save at once, without another enabling pass.
    EXPECT_TRUE(save->isEnabled());
    const QString target = f.inFolder(QStringLiteral("新しい"));
    // The queued path answers the next file dialog; each answer is used once.
    f.dialogs->fileAnswers.push_back(target);
    EXPECT_TRUE(f.w.SaveFile(false));

    const auto saves = f.dialogs->shownOf(ShownDialog::SaveFile);
    ASSERT_EQ(saves.size(), 1u);
    // The save dialog opens in the data-set folder, over the window, with no suggested name.
    EXPECT_EQ(saves[0].file.folder, f.folder());
    EXPECT_EQ(saves[0].parent, &f.w);
    EXPECT_TRUE(saves[0].file.defaultName.isEmpty());
    EXPECT_TRUE(QFileInfo(f.folder()).isDir()); // created for the dialog
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(f.w.pFdata, target);
    EXPECT_EQ(f.rows(), QStringList{QStringLiteral("新しい")});
    EXPECT_EQ(f.selectedName(), QStringLiteral("新しい")); // its row, without loading it over the design
    EXPECT_EQ(f.w.pLBname, QStringLiteral("新しい"));
    EXPECT_TRUE(f.w.pDataset.value(QStringLiteral("stYY")).isDouble()); // still the design in memory
    // 11 bytes: the 6-byte tag, then the year's length byte and its four digits.
    EXPECT_TRUE(fileBytes(target).startsWith(QByteArray("\x05ver:5\x04" "2030", 11)));
    // The save tags the file with the data-set type code.
    EXPECT_EQ(platform::typeCode(target), QByteArray("pref"));

    // The next Save writes to the same file without a dialog.
    f.edit(2031);
    EXPECT_TRUE(f.w.SaveFile(false));
    // Still one save dialog: the design now has a file, so Save writes to it directly.
    EXPECT_EQ(f.count(ShownDialog::SaveFile), 1u);
    EXPECT_TRUE(fileBytes(target).startsWith(QByteArray("\x05ver:5\x04" "2031", 11)));
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.selectedName(), QStringLiteral("新しい"));
}

TEST(DataSetWindowTest, CancellingTheFirstSaveSavesNothingButCreatesTheFolder)
{
    Flow f;
    f.edit(2030);
    // nullopt answers the dialog as cancelled.
    f.dialogs->fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(f.w.SaveFile(false));
    // The folder was made before the dialog opened, so it stays although nothing is written.
    EXPECT_TRUE(QFileInfo(f.folder()).isDir());
    EXPECT_TRUE(QDir(f.folder()).isEmpty());
    EXPECT_TRUE(f.w.pChanged);
    EXPECT_TRUE(f.w.pFdata.isEmpty());
}

TEST(DataSetWindowTest, PlainSaveOfAListedDataSetWritesInPlace)
{
    Flow f;
    const QString a = f.writeSet(QStringLiteral("a"), 2001);
    f.writeSet(QStringLiteral("b"), 2002);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));
    f.edit(2011);
    EXPECT_TRUE(f.w.SaveFile(false));
    // No dialog: the design came from a, so Save writes back to a.
    EXPECT_EQ(f.count(ShownDialog::SaveFile), 0u);
    EXPECT_TRUE(fileBytes(a).startsWith(QByteArray("\x05ver:5\x04" "2011", 11)));
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.selectedName(), QStringLiteral("a"));
    EXPECT_EQ(f.shownYear(), 2011);
    EXPECT_TRUE(f.w.pDataset.value(QStringLiteral("stYY")).isDouble()); // not reloaded
}

TEST(DataSetWindowTest, SaveAsKeepsTheSavedDesignShownAndSelectsItsRow)
{
    Flow f;
    const QString a = f.writeSet(QStringLiteral("a"), 2001);
    const QByteArray aBefore = fileBytes(a);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));
    f.edit(2020);
    const QString b = f.inFolder(QStringLiteral("b"));
    f.dialogs->fileAnswers.push_back(b);
    // SaveFile(true) asks for a name even though the design already has a file.
    EXPECT_TRUE(f.w.SaveFile(true));
    EXPECT_EQ(f.w.pFdata, b);
    EXPECT_EQ(f.shownYear(), 2020);
    EXPECT_FALSE(f.w.pChanged);
    // The list is rebuilt to include b, and b's row is selected without loading from it.
    EXPECT_EQ(f.rows(), (QStringList{"a", "b"}));
    EXPECT_EQ(f.selectedName(), QStringLiteral("b"));
    EXPECT_EQ(f.w.pLBname, QStringLiteral("b"));
    // The old file a keeps its bytes.
    EXPECT_EQ(fileBytes(a), aBefore);

    // Save As outside the data-set folder: no row, the design stays.
    QTemporaryDir elsewhere;
    const QString c = elsewhere.filePath(QStringLiteral("c"));
    f.edit(2021);
    f.dialogs->fileAnswers.push_back(c);
    EXPECT_TRUE(f.w.SaveFile(true));
    EXPECT_EQ(f.w.pFdata, c);
    EXPECT_EQ(f.shownYear(), 2021);
    EXPECT_EQ(f.rows(), (QStringList{"a", "b"}));
    // A file outside the data-set folder has no row, so no row is selected and pLBname is cleared.
    EXPECT_EQ(f.selectedRow(), -1);
    EXPECT_EQ(f.w.pLBname, QString());
}

TEST(DataSetWindowTest, ASaveThatCannotBeWrittenKeepsTheChangeAndTheOldFile)
{
    Flow f;
    // The 255-character name can be written directly, but the save cannot replace it.
    const QString locked = f.writeSet(unreplaceableName(), 2001);
    const QByteArray before = fileBytes(locked);
    // Confirms the file really holds the tag before the failing save is tried.
    ASSERT_EQ(before.left(6), QByteArray("\x05ver:5", 6));
    f.w.MakeDatasetList();
    f.click(unreplaceableName());
    ASSERT_EQ(f.shownYear(), 2001);
    f.edit(2040);
    // The failed save returns false and shows one notice.
    EXPECT_FALSE(f.w.SaveFile(false));
    const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
    EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
    // The change mark, the Save item, the design's file and its row all stay as they were, and the
    // file on disk is untouched.
    EXPECT_TRUE(f.w.pChanged);
    EXPECT_TRUE(MenuBar1::instance()->item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_EQ(f.w.pFdata, locked);
    EXPECT_EQ(fileBytes(locked), before);
    EXPECT_EQ(f.selectedName(), unreplaceableName());
}

// ---- opening -----------------------------------------------------------------

TEST(DataSetWindowTest, FileOpenWithoutChangesLoadsAndMarksItsRow)
{
    Flow f;
    f.writeSet(QStringLiteral("a"), 2001);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside"));
    // A 1990 design is saved outside the data-set folder.
    ASSERT_TRUE(documents::writeDataSetFile(outside, documents::newDesign(QDate(1990, 5, 1), {})));
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));

    f.dialogs->fileAnswers.push_back(std::nullopt); // cancelled: nothing changes
    f.w.LoadFile(false);
    EXPECT_EQ(f.shownYear(), 2001);

    f.dialogs->fileAnswers.push_back(outside);
    f.w.LoadFile(false);
    const auto opens = f.dialogs->shownOf(ShownDialog::OpenFile);
    ASSERT_EQ(opens.size(), 2u);
    // The open dialog, like the save dialog, starts in the data-set folder.
    EXPECT_EQ(opens[1].file.folder, f.folder());
    EXPECT_EQ(opens[1].parent, &f.w);
    EXPECT_EQ(f.shownYear(), 1990);
    EXPECT_EQ(f.w.pFdata, outside);
    EXPECT_EQ(f.selectedRow(), -1); // a's row no longer claims the design shown
    EXPECT_EQ(f.w.pLBname, QString());
    // A file just loaded counts as unchanged.
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.count(ShownDialog::Alert), 0u);

    // a can be clicked again to go back to it.
    f.click(QStringLiteral("a"));
    EXPECT_EQ(f.shownYear(), 2001);

    // A data set of the folder opened through the dialog gets its row.
    const QString b = f.writeSet(QStringLiteral("b"), 2002);
    // Rebuilt so that b has a row to mark.
    f.w.MakeDatasetList();
    f.dialogs->fileAnswers.push_back(b);
    f.w.LoadFile(false);
    EXPECT_EQ(f.shownYear(), 2002);
    EXPECT_EQ(f.selectedName(), QStringLiteral("b"));
    EXPECT_EQ(f.w.pLBname, QStringLiteral("b"));

    // A damaged file changes nothing, the list included, and says so.
    const QString damaged = elsewhere.filePath(QStringLiteral("damaged"));
    // The tag is whole, but the year's length byte 4 is followed by only "19", so the read runs
    // out after 8 bytes.
    datasettest::writeBytes(damaged, QByteArray("\x05ver:5\x04" "19", 8));
    f.dialogs->fileAnswers.push_back(damaged);
    f.w.LoadFile(false);
    // Nothing was replaced: the design, the file and the row are still b's.
    EXPECT_EQ(f.shownYear(), 2002);
    EXPECT_EQ(f.w.pFdata, b);
    EXPECT_EQ(f.selectedName(), QStringLiteral("b"));
    const auto notices = f.dialogs->shownOf(ShownDialog::Alert);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].alert.buttons, 1);
    EXPECT_EQ(notices[0].alert.message, QStringLiteral("ファイルを開けません。"));
}

TEST(DataSetWindowTest, FileOpenOfAFileThatIsNoDataSetKeepsTheChangedDesignWithoutAQuestion)
{
    // Each file is chosen while the design shown (a, edited to 2050) is
    // marked changed: a notice, no question, and the design, its file, its
    // row and its change mark stay as they were.
    Flow f;
    const QString a = f.writeSet(QStringLiteral("a"), 2001);
    // A white 40×30 page saved as JPEG in the data-set folder stands for an exported page.
    QImage page(40, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The exported page lies in the data-set folder.
    const QString jpeg = f.inFolder(QStringLiteral("名称未設定.jpg"));
    ASSERT_TRUE(page.save(jpeg, "JPEG", 100));
    // A data set cut off in its first block.
    const QString cutOff = f.inFolder(QStringLiteral("cut off"));
    // The first 20 bytes of a valid data set stop partway through its fields.
    datasettest::writeBytes(cutOff, documents::encodeDataSet(documents::newDesign(QDate(1990, 5, 1), {})).left(20));
    const QString empty = f.inFolder(QStringLiteral("empty"));
    datasettest::writeBytes(empty, QByteArray());
    const QString text = f.inFolder(QStringLiteral("notes.txt"));
    datasettest::writeBytes(text, "ver:5 is what a data set starts with\n");
    const QString folder = f.inFolder(QStringLiteral("a folder"));
    QDir().mkpath(folder);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));
    f.edit(2050);

    struct Case {
        const char* label;
        QString file;
        const char* explanation;
    };
    // The explanation is the not-a-data-set text for files whose bytes can be read, and empty for
    // a folder or a missing path.
    const Case cases[] = {
        {"exported picture", jpeg, "このファイルはデータセットではありません。"},
        {"cut off", cutOff, "このファイルはデータセットではありません。"},
        {"empty", empty, "このファイルはデータセットではありません。"},
        {"text", text, "このファイルはデータセットではありません。"},
        {"folder", folder, ""},
        {"gone", f.inFolder(QStringLiteral("gone")), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Alerts are counted before each case so only the one it shows is checked.
        const size_t before = f.count(ShownDialog::Alert);
        f.dialogs->fileAnswers.push_back(c.file);
        // Were the question asked, this answer would drop the changes.
        f.dialogs->alertAnswers.push_back(platform::AlertAlternate);
        f.w.LoadFile(false);
        const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), before + 1);
        EXPECT_EQ(alerts.back().alert.buttons, 1); // a notice, not the question
        EXPECT_EQ(alerts.back().alert.parent, &f.w);
        EXPECT_EQ(alerts.back().alert.message, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(alerts.back().alert.explanation, QString::fromUtf8(c.explanation));
        // Drops the unused answer so it cannot answer a later alert.
        f.dialogs->alertAnswers.clear();
        EXPECT_EQ(f.shownYear(), 2050);
        EXPECT_TRUE(f.w.pChanged);
        EXPECT_TRUE(MenuBar1::instance()->item(QStringLiteral("FileSave"))->isEnabled());
        EXPECT_EQ(f.w.pFdata, a);
        EXPECT_EQ(f.selectedName(), QStringLiteral("a"));
    }
    // The file itself was never touched and a is unchanged on disk.
    EXPECT_EQ(fileBytes(a).mid(7, 4), QByteArray("2001"));
    // The changed design is still protected: the next switch asks.
    f.writeSet(QStringLiteral("c"), 2003);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("c"));
    // Three buttons: switching to c asks the unsaved-changes question, so the failed opens left
    // the change mark in force.
    EXPECT_EQ(f.dialogs->shownOf(ShownDialog::Alert).back().alert.buttons, 3);
}

TEST(DataSetWindowTest, FileOpenAsksBeforeReplacingAChangedDesign)
{
    struct Case {
        const char* label;
        int answer;
        int64_t shown;
        bool changed;
        const char* aYear; // what file a holds afterwards
    };
    // "Save" writes 2050 into a before loading the outside file; "don't save" loads it and leaves
    // a at 2001; "cancel" keeps the edited design and a's file.
    const Case cases[] = {
        {"save", platform::AlertAction, 1990, false, "2050"},
        {"don't save", platform::AlertAlternate, 1990, false, "2001"},
        {"cancel", platform::AlertCancel, 2050, true, "2001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh Flow for each case, so dialogs and files from one case cannot reach the next.
        Flow f;
        const QString a = f.writeSet(QStringLiteral("a"), 2001);
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(documents::writeDataSetFile(outside, documents::newDesign(QDate(1990, 5, 1), {})));
        f.w.MakeDatasetList();
        f.click(QStringLiteral("a"));
        f.edit(2050);
        f.dialogs->fileAnswers.push_back(outside);
        f.dialogs->alertAnswers.push_back(c.answer);
        f.w.LoadFile(false);
        const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].alert.buttons, 3);
        EXPECT_EQ(f.shownYear(), c.shown);
        EXPECT_EQ(f.w.pChanged, c.changed);
        EXPECT_EQ(fileBytes(a).mid(7, 4), QByteArray(c.aYear));
        // The window's file follows the design shown: a when the open was cancelled, the outside
        // file otherwise.
        EXPECT_EQ(f.w.pFdata, c.changed ? a : outside);
    }
}

// ---- the unsaved-changes question on a switch in the list -----------------------

TEST(DataSetWindowTest, TheQuestionsThreeAnswers)
{
    struct Case {
        const char* label;
        int answer;
        int64_t shown;
        bool changed;
        const char* selected;
        const char* aYear;
    };
    // Save writes a and then loads c; don't save loads c and drops the edit; cancel goes back to
    // a's row with the edit kept.
    const Case cases[] = {
        {"save", platform::AlertAction, 2003, false, "c", "2050"},
        {"don't save", platform::AlertAlternate, 2003, false, "c", "2001"},
        {"cancel", platform::AlertCancel, 2050, true, "a", "2001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Flow f;
        const QString a = f.writeSet(QStringLiteral("a"), 2001);
        f.writeSet(QStringLiteral("c"), 2003);
        f.w.MakeDatasetList();
        f.click(QStringLiteral("a"));
        f.edit(2050);
        // The answer is queued before the click, since the question is shown from inside the
        // selection handler.
        f.dialogs->alertAnswers.push_back(c.answer);
        f.click(QStringLiteral("c"));

        const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u); // asked once: going back to a's row asks nothing
        EXPECT_EQ(alerts[0].alert.parent, &f.w);
        EXPECT_EQ(alerts[0].alert.buttons, 3);
        EXPECT_EQ(alerts[0].alert.actionCaption, QStringLiteral("保存"));
        EXPECT_EQ(alerts[0].alert.alternateCaption, QStringLiteral("保存しない"));
        EXPECT_EQ(alerts[0].alert.cancelCaption, QStringLiteral("キャンセル"));
        EXPECT_EQ(alerts[0].alert.message, QStringLiteral("内容が変更されています。保存しますか？"));
        EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存しないと、変更内容は失われます。"));
        EXPECT_EQ(f.shownYear(), c.shown);
        EXPECT_EQ(f.w.pChanged, c.changed);
        EXPECT_EQ(f.selectedName(), QString::fromLatin1(c.selected));
        EXPECT_EQ(f.w.pLBname, QString::fromLatin1(c.selected));
        EXPECT_EQ(fileBytes(a).mid(7, 4), QByteArray(c.aYear));
    }
}

TEST(DataSetWindowTest, ACancelledOrFailedSaveInsideTheQuestionStopsTheSwitch)
{
    {
        SCOPED_TRACE("new design, save dialog cancelled");
        Flow f;
        f.writeSet(QStringLiteral("c"), 2003);
        f.w.MakeDatasetList();
        f.edit(2050);
        // Save on a design without a file opens the save dialog, and cancelling that dialog stops
        // the switch.
        f.dialogs->alertAnswers.push_back(platform::AlertAction);
        f.dialogs->fileAnswers.push_back(std::nullopt);
        f.click(QStringLiteral("c"));
        EXPECT_EQ(f.count(ShownDialog::SaveFile), 1u);
        EXPECT_EQ(f.shownYear(), 2050);
        EXPECT_TRUE(f.w.pChanged);
        EXPECT_TRUE(f.w.pFdata.isEmpty());
        // With the switch undone no row is selected, since the new design has none.
        EXPECT_EQ(f.selectedRow(), -1);
        EXPECT_EQ(f.w.pLBname, QString());
    }
    {
        SCOPED_TRACE("save fails");
        Flow f;
        const QString locked = f.writeSet(unreplaceableName(), 2001);
        f.writeSet(QStringLiteral("c"), 2003);
        f.w.MakeDatasetList();
        // The design comes from the file the save cannot replace.
        f.click(unreplaceableName());
        f.edit(2050);
        f.dialogs->alertAnswers.push_back(platform::AlertAction);
        f.click(QStringLiteral("c"));
        const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 2u); // the question, then the notice
        EXPECT_EQ(alerts[1].alert.message, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(f.shownYear(), 2050);
        EXPECT_TRUE(f.w.pChanged);
        // The row and the file stay those of the locked file.
        EXPECT_EQ(f.selectedName(), unreplaceableName());
        EXPECT_EQ(f.w.pFdata, locked);
    }
}

TEST(DataSetWindowTest, SavingANewDesignFromTheQuestionGoesOnToTheChosenRow)
{
    Flow f;
    f.writeSet(QStringLiteral("c"), 2003);
    f.w.MakeDatasetList();
    f.edit(2050);
    const QString y = f.inFolder(QStringLiteral("y"));
    f.dialogs->alertAnswers.push_back(platform::AlertAction);
    // This answers the save dialog that the question's Save opens.
    f.dialogs->fileAnswers.push_back(y);
    f.click(QStringLiteral("c"));
    EXPECT_TRUE(fileBytes(y).startsWith(QByteArray("\x05ver:5\x04" "2050", 11)));
    // The list is rebuilt with y, yet the switch still goes on to c as asked.
    EXPECT_EQ(f.rows(), (QStringList{"c", "y"}));
    EXPECT_EQ(f.selectedName(), QStringLiteral("c"));
    EXPECT_EQ(f.shownYear(), 2003);
    EXPECT_EQ(f.w.pFdata, f.inFolder(QStringLiteral("c")));
    EXPECT_FALSE(f.w.pChanged);
    // Only the question: no notice follows a successful save.
    EXPECT_EQ(f.count(ShownDialog::Alert), 1u);
}

TEST(DataSetWindowTest, ClearingTheSelectionShowsANewDefaultDesign)
{
    Flow f;
    f.writeSet(QStringLiteral("a"), 2001);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));
    f.edit(2050);
    f.dialogs->alertAnswers.push_back(platform::AlertAlternate);
    // An empty name has no row, so click clears the selection.
    f.click(QString());
    EXPECT_EQ(f.count(ShownDialog::Alert), 1u);
    EXPECT_TRUE(f.w.pFdata.isEmpty());
    // No date is pinned here, so the new design takes the real current year.
    EXPECT_EQ(f.shownYear(), QDate::currentDate().year());
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.w.pLBname, QString());
}

// ---- background pictures -------------------------------------------------------

namespace {

// Scripts the background-kind sheet: choose the kind and press "指定...".
std::function<int(QDialog&)> chooseKind(int kind)
{
    // The returned function is queued as a dialog script: it runs when the window shows the sheet,
    // and its return value stands for the sheet's result.
    return [kind](QDialog& d) {
        // The cast relies on the sheet being the next dialog the window shows.
        auto& sheet = static_cast<BGKindDlg&>(d);
        EXPECT_TRUE(sheet.RadioButton1->isChecked()); // every showing starts on one picture
        (kind == 1 ? sheet.RadioButton1 : sheet.RadioButton2)->setChecked(true);
        sheet.PushButton2->click();
        return sheet.result();
    };
}

} // namespace

TEST(DataSetWindowTest, BackgroundKindSheetTextsAndPlaces)
{
    BGKindDlg sheet;
    // A sheet with no title of its own (no "名称未設定" to mislead).
    EXPECT_EQ(sheet.windowTitle(), QString());
    // The sheet has a fixed size of 440×230.
    EXPECT_EQ(sheet.size(), QSize(440, 230));
    EXPECT_EQ(sheet.GroupBox1->title(), QStringLiteral("背景画像の割り当て方法"));
    EXPECT_EQ(sheet.GroupBox1->geometry(), QRect(20, 20, 400, 158));
    EXPECT_EQ(sheet.RadioButton1->text(), QStringLiteral("全ての月に同じ画像"));
    EXPECT_EQ(sheet.RadioButton2->text(), QStringLiteral("月ごとに異なる画像"));
    EXPECT_TRUE(sheet.RadioButton1->isChecked());
    EXPECT_FALSE(sheet.RadioButton2->isChecked());
    // The radio buttons sit in the group box; in window coordinates at 40,45 and 40,95.
    EXPECT_EQ(sheet.RadioButton1->mapTo(&sheet, QPoint(0, 0)), QPoint(40, 45));
    EXPECT_EQ(sheet.RadioButton2->mapTo(&sheet, QPoint(0, 0)), QPoint(40, 95));
    EXPECT_EQ(sheet.Label1->text(), QStringLiteral("画像ファイルを指定します。"));
    EXPECT_EQ(sheet.Label1->geometry(), QRect(55, 72, 300, 20));
    // Three lines; the third begins with one ideographic space.
    EXPECT_EQ(sheet.Label2->text().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("画像ファイルを収めたフォルダを指定します。"),
                           QStringLiteral("（ファイル名が「1」なら1月、という具合に割り当てられます。"),
                           QString(QChar(0x3000)) + QStringLiteral("欠番には、直前の画像が適用されます。）")}));
    EXPECT_EQ(sheet.Label2->geometry(), QRect(55, 122, 352, 52));
    // The texts are 12 pixels tall, so the three lines fit the label's box
    // whatever the screen's resolution.
    const QFontMetrics metrics(sheet.Label2->font());
    // A pixel size rather than a point size keeps the line height independent of screen
    // resolution.
    EXPECT_EQ(sheet.Label2->font().pixelSize(), 12);
    // Three line spacings must fit the label's 52-pixel height.
    EXPECT_LE(3 * metrics.lineSpacing(), sheet.Label2->height());
    for (const QString& line : sheet.Label2->text().split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(line), sheet.Label2->width()) << line.toStdString();
    for (QLabel* label : {sheet.Label1, sheet.Label2})
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(101, 101, 101));
    EXPECT_EQ(sheet.PushButton1->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(sheet.PushButton1->geometry(), QRect(249, 190, 82, 20));
    EXPECT_FALSE(sheet.PushButton1->isDefault());
    EXPECT_EQ(sheet.PushButton2->text(), QStringLiteral("指定..."));
    EXPECT_EQ(sheet.PushButton2->geometry(), QRect(346, 190, 70, 20));
    // 指定... is the default button, so Return chooses it.
    EXPECT_TRUE(sheet.PushButton2->isDefault());

    // Its buttons tell the caller which one closed it.
    sheet.PushButton2->click();
    EXPECT_TRUE(sheet.pReturn);
    EXPECT_EQ(sheet.result(), int(QDialog::Accepted));
    sheet.PushButton1->click();
    EXPECT_FALSE(sheet.pReturn);
}

TEST(DataSetWindowTest, BackgroundKindSheetCancelledChangesNothing)
{
    Flow f;
    // Shown and moved so the sheet's position can be compared with the window's.
    f.w.show();
    f.w.move(40, 30); // away from the screen's centre
    f.w.pDataset.set(QStringLiteral("pictKind"), 1);
    f.w.pDataset.set(QStringLiteral("pictPath"), QStringLiteral("/earlier.png"));
    QPoint sheetCentre;
    // The script stands in for running the sheet: it checks the parent and the modality, shows the
    // sheet to get a real frame, then cancels.
    f.dialogs->dialogScripts.push_back([&](QDialog& d) {
        // A sheet of the window, over the window.
        EXPECT_EQ(d.parentWidget(), &f.w);
        EXPECT_EQ(d.windowModality(), Qt::WindowModal);
        d.show();
        sheetCentre = d.frameGeometry().center();
        static_cast<BGKindDlg&>(d).PushButton1->click();
        return int(QDialog::Rejected);
    });
    f.w.PushButton1_Action();
    // The sheet's centre lies within 4 pixels (Manhattan distance) of the window's centre.
    EXPECT_LE((sheetCentre - f.w.frameGeometry().center()).manhattanLength(), 4);
    EXPECT_EQ(f.w.pDataset.integer(QStringLiteral("pictKind")), 1);
    EXPECT_EQ(f.w.pDataset.text(QStringLiteral("pictPath")), QStringLiteral("/earlier.png"));
    EXPECT_FALSE(f.w.pChanged);
    // Cancelling the sheet opens neither a file nor a folder dialog.
    EXPECT_EQ(f.count(ShownDialog::OpenFile) + f.count(ShownDialog::SelectFolder), 0u);
}

TEST(DataSetWindowTest, OnePictureForEveryMonth)
{
    Flow f;
    QTemporaryDir pictures;
    const QString picture = pictures.filePath(QStringLiteral("背景.png"));
    writePicture(picture);
    const QString notPicture = pictures.filePath(QStringLiteral("note.png"));
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    // The open dialog cancelled: nothing is stored.
    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(std::nullopt);
    f.w.GetPictFile();
    EXPECT_EQ(f.w.pDataset.integer(QStringLiteral("pictKind")), 0);
    EXPECT_FALSE(f.w.pChanged);

    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(picture);
    f.w.GetPictFile();
    const auto opens = f.dialogs->shownOf(ShownDialog::OpenFile);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[1].file.folder, f.folder());
    // No name filter: any file can be chosen, picture or not.
    EXPECT_TRUE(opens[1].file.nameFilters.isEmpty());
    EXPECT_EQ(f.w.pDataset.integer(QStringLiteral("pictKind")), 1);
    EXPECT_EQ(f.w.pDataset.text(QStringLiteral("pictPath")), picture);
    // The chosen file is loaded into pict; the picture writePicture makes is 2×2.
    EXPECT_EQ(f.w.pDataset.picture(QStringLiteral("pict")).size(), QSize(2, 2));
    EXPECT_EQ(f.w.StaticText30->text(), picture);
    EXPECT_TRUE(f.w.pChanged);

    // A file that is no picture: no picture, the path all the same, no message.
    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(notPicture);
    f.w.GetPictFile();
    // An unreadable picture leaves pict empty, but the path is still stored, with no message.
    EXPECT_TRUE(f.w.pDataset.value(QStringLiteral("pict")).isNone());
    EXPECT_EQ(f.w.pDataset.text(QStringLiteral("pictPath")), notPicture);
    EXPECT_EQ(f.count(ShownDialog::Alert) + f.count(ShownDialog::Message), 0u);
}

TEST(DataSetWindowTest, AFolderOfMonthPictures)
{
    Flow f;
    QTemporaryDir pictures;
    // "1.jpg", "2.png", "12.jpeg" and the extensionless "8" count as months; "01", "13", "1.2",
    // ".5" and the folder "7" do not.
    const QString d = pictures.path() + QLatin1Char('/');
    writePicture(d + "1.jpg");
    writePicture(d + "2.png");
    writePicture(d + "12.jpeg");
    writePicture(d + "01.jpg");
    writePicture(d + "13.jpg");
    writePicture(d + "1.2.jpg");
    writePicture(d + ".5.jpg");
    writePicture(d + "8");
    QDir().mkpath(d + "7");

    f.dialogs->dialogScripts.push_back(chooseKind(2));
    f.dialogs->fileAnswers.push_back(std::nullopt); // folder dialog cancelled
    f.w.GetPictFile();
    EXPECT_EQ(f.w.pDataset.integer(QStringLiteral("pictKind")), 0);

    f.dialogs->dialogScripts.push_back(chooseKind(2));
    f.dialogs->fileAnswers.push_back(pictures.path());
    f.w.GetPictFile();
    const auto folders = f.dialogs->shownOf(ShownDialog::SelectFolder);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1].file.folder, f.folder());
    EXPECT_EQ(folders[1].parent, &f.w);
    EXPECT_EQ(f.w.pDataset.integer(QStringLiteral("pictKind")), 2);
    EXPECT_EQ(f.w.pDataset.text(QStringLiteral("pictPath")), pictures.path());
    EXPECT_EQ(f.w.StaticText30->text(), pictures.path());
    QStringList months;
    // Checked from 0 to 13 to show that neither value just outside the months is filled.
    for (int m = 0; m <= 13; ++m)
        if (f.w.pDataset.has(QStringLiteral("pict%1").arg(m)))
            months << QString::number(m);
    // Month numbers come out in ascending order.
    EXPECT_EQ(months, (QStringList{"1", "2", "8", "12"}));
    EXPECT_TRUE(f.w.pChanged);

    // Saved and loaded again, the folder is read anew; a design loaded
    // afterwards shows none of these pictures.
    const QString saved = f.inFolder(QStringLiteral("months"));
    f.dialogs->fileAnswers.push_back(saved);
    ASSERT_TRUE(f.w.SaveFile(true));
    f.writeSet(QStringLiteral("plain"), 2001);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("plain"));
    // Loading a plain set drops the month pictures and the background picture.
    EXPECT_FALSE(f.w.pDataset.has(QStringLiteral("pict1")));
    EXPECT_TRUE(f.w.pPicBG.isNull());
    f.click(QStringLiteral("months"));
    // Loading "months" reads the folder again, and 7 is still left out as a folder.
    EXPECT_TRUE(f.w.pDataset.has(QStringLiteral("pict12")));
    EXPECT_FALSE(f.w.pDataset.has(QStringLiteral("pict7")));
}

// ---- closing and quitting ----------------------------------------------------------

TEST(DataSetWindowTest, ClosingOrQuittingWithAChangedDesignAsksFirst)
{
    // The dialogs are scripted before the app and the window exist, and outlive them.
    platform::ScopedScriptedDialogs dialogs;
    App app;
    Window1 w;
    w.InitDefault();
    // Attaching the window lets closing it close the app, as checked below.
    app.attachMainWindow(&w);
    w.show();
    w.wChanged(true);

    dialogs->alertAnswers.push_back(platform::AlertCancel);
    // Cancel in the question refuses the close.
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(app.hasClosed());
    EXPECT_TRUE(w.pChanged);

    // The quit command closes the windows first; keeping the design stops it.
    dialogs->alertAnswers.push_back(platform::AlertCancel);
    QEvent quit(QEvent::Quit); // what the quit command delivers
    // The quit event is sent straight to the application object.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    EXPECT_FALSE(app.hasClosed());
    EXPECT_TRUE(w.isVisible());
    // The close and the quit each asked once.
    EXPECT_EQ(dialogs->shownOf(ShownDialog::Alert).size(), 2u);

    dialogs->alertAnswers.push_back(platform::AlertAlternate);
    // Don't save drops the changes, so the window closes and the app with it.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(app.hasClosed());
    EXPECT_EQ(dialogs->shownOf(ShownDialog::Alert).size(), 3u);
}

// ---- the picture path label ---------------------------------------------------------

// A picture deep in long folders: the label keeps to its lines and its
// width, the middle of the path gives way and the file name stays whole;
// the tooltip holds the full path, text() too.
TEST(DataSetWindowTest, LongPicturePathShowsItsFileNameWithTheMiddleElided)
{
    Flow f;
    PathLabel* label = f.w.StaticText30;
    // With no picture the label shows ファイルなし and has no tooltip.
    EXPECT_EQ(label->text(), QStringLiteral("ファイルなし"));
    EXPECT_TRUE(label->toolTip().isEmpty());

    QTemporaryDir pictures;
    QString folder = pictures.path();
    // Six long folder names make the path far wider than the label.
    for (int i = 0; i < 6; ++i)
        folder += QStringLiteral("/背景写真をしまっておくとても長い名前のフォルダ%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fileName = QStringLiteral("二〇二六年十二月の背景.png");
    const QString picture = folder + QLatin1Char('/') + fileName;
    writePicture(picture);

    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(picture);
    f.w.GetPictFile();
    ASSERT_EQ(f.w.pDataset.text(QStringLiteral("pictPath")), picture);
    EXPECT_EQ(label->text(), picture);
    EXPECT_EQ(label->toolTip(), picture);

    // shownLines gives the text as laid out, after eliding.
    const QStringList lines = label->shownLines();
    const QFontMetrics metrics(label->font());
    ASSERT_GE(lines.size(), 1);
    // Every line fits within the label's contents, in height and in width.
    EXPECT_LE(lines.size() * metrics.lineSpacing(), label->contentsRect().height());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
    const QString shown = lines.join(QString());
    EXPECT_TRUE(shown.endsWith(QLatin1Char('/') + fileName)) << shown.toStdString();
    // The start of the temporary path remains in front of the ellipsis.
    EXPECT_TRUE(shown.startsWith(pictures.path().left(8))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << shown.toStdString();
    // The shown text is shorter than the full path, which text() still returns.
    EXPECT_LT(shown.size(), picture.size());

    // A short path is shown whole.
    const QString near = pictures.filePath(QStringLiteral("a.png"));
    writePicture(near);
    f.dialogs->dialogScripts.push_back(chooseKind(1));
    f.dialogs->fileAnswers.push_back(near);
    f.w.GetPictFile();
    // A single line holding the whole path, with no ellipsis.
    EXPECT_EQ(label->shownLines(), QStringList{near});
    EXPECT_EQ(label->toolTip(), near);
}
