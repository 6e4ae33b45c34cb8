// The data-set list in the window: which files it shows, when a selection
// switches designs, and the unsaved-changes question on such a switch,
// driven on an offscreen Window1 with scripted dialogs against temporary
// folders.
#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "documents/FileTypes.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"

#include "DataSetTestSupport.h"
#include "DataSetWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using datasettest::Flow;
using platform::ShownDialog;
using datasettest::fileBytes;
using datasettest::unreplaceableName;

// ---- the list ----------------------------------------------------------------

namespace {

// The names in a folder as the file system holds them.
QList<QByteArray> rawNames(const QString& folder)
{
    // Reads the folder with readdir rather than QDir, so names that are not valid UTF-8 come back
    // byte for byte. The "." and ".." entries are dropped, and a folder that cannot be opened
    // gives an empty list.
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names << QByteArray(e->d_name);
        ::closedir(dir);
    }
    // Sorted by bytes, so two listings of the same folder compare equal with == whatever order
    // readdir returned them in.
    std::sort(names.begin(), names.end());
    return names;
}

// A data set under a name of these bytes, written past Qt's file names.
void writeRawSet(const QString& folder, const QByteArray& name, int year)
{
    // The Flow's data-set folder does not exist until something is written into it, so it is made
    // first.
    QDir().mkpath(folder);
    const QByteArray bytes = documents::encodeDataSet(documents::newDesign(QDate(year, 1, 1), {}));
    // The path is joined from bytes, the encoded folder plus the raw name, so the name never
    // passes through QString and keeps its invalid sequences.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    // O_EXCL makes the open fail rather than overwrite when the name already exists, so each call
    // either makes one new file or stops the test.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // The path is printed in hex because its bytes need not be printable.
    ASSERT_GE(fd, 0) << path.toHex().constData();
    // A short write counts as a failure: the whole encoded data set must be on disk for the list
    // to take the file as a data set.
    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

} // namespace

TEST(DataSetWindowTest, NamesThatAreNotUtf8AreListedPickedAndSavedUnderTheirOwnBytes)
{
    Flow f;
    // "カレンダー" in Shift_JIS, as an old archive unpacks it, and "café" in
    // Latin-1; neither is UTF-8.
    const QByteArray shiftJis("\x83\x4A\x83\x8C\x83\x93\x83\x5F\x81\x5B");
    const QByteArray latin1("caf\xE9");
    f.writeSet(QStringLiteral("b"), 2002);
    // Written beside the ordinary "b", giving three files in all, which the size check below
    // confirms before the list is built.
    writeRawSet(f.folder(), shiftJis, 2030);
    writeRawSet(f.folder(), latin1, 2031);
    const QList<QByteArray> before = rawNames(f.folder());
    ASSERT_EQ(before.size(), 3);

    // The list only shows the raw files after a rebuild.
    f.w.MakeDatasetList();
    // Rows show readable names, sorted: "b", then the Latin-1 name, then the Shift_JIS name. The
    // readable form is for display only.
    EXPECT_EQ(f.rows(), (QStringList{QStringLiteral("b"), QStringLiteral("café"), QStringLiteral("カレンダー")}));

    // A pick opens the file itself.
    f.click(f.w.datasetFileOfRow(2));
    // Year 2030 shows that the pick opened the Shift_JIS file through datasetFileOfRow(2), that
    // is, through its own bytes.
    EXPECT_EQ(f.shownYear(), 2030);
    EXPECT_TRUE(f.dialogs->shown.empty());
    EXPECT_EQ(f.selectedName(), QStringLiteral("カレンダー"));

    // Save writes that same file, under its own bytes, and makes no other.
    f.edit(2040);
    // A plain save writes to pFdata, so no save dialog is expected.
    ASSERT_TRUE(f.w.SaveFile(false));
    EXPECT_TRUE(f.dialogs->shown.empty());
    // The sorted raw names are unchanged, so the save replaced the file under its original bytes
    // and made no sibling under a re-encoded name.
    EXPECT_EQ(rawNames(f.folder()), before);
    {
        // Opened by a byte path, just as it was written, because a QString path could not name it.
        const QByteArray path = QFile::encodeName(f.folder()) + '/' + shiftJis;
        const int fd = ::open(path.constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // Eleven bytes cover the head: length byte 5, "ver:5", length byte 4, then the four year
        // digits.
        char head[11] = {};
        EXPECT_EQ(::read(fd, head, sizeof head), ssize_t(sizeof head));
        ::close(fd);
        // The year 2040 in the head shows that the edited design reached the Shift_JIS file.
        EXPECT_EQ(QByteArray(head, 11), QByteArray("\x05ver:5\x04" "2040", 11));
    }
    EXPECT_EQ(f.w.ListBox1->ListCount(), 3);

    // The other one opens too, and the first comes back as saved.
    f.click(f.w.datasetFileOfRow(1));
    // Row 1 is the Latin-1 file, written with 2031. The design had just been saved, so no question
    // comes before the switch.
    EXPECT_EQ(f.shownYear(), 2031);
    f.click(f.w.datasetFileOfRow(2));
    // 2040 is read back from disk, the value the save wrote.
    EXPECT_EQ(f.shownYear(), 2040);
    EXPECT_TRUE(f.dialogs->shown.empty());
}

TEST(DataSetWindowTest, ListHoldsExactlyTheDataSetsOfAMixedFolder)
{
    Flow f;
    // After this check the rows are built from files whose content and kind decide whether they
    // are listed.
    EXPECT_TRUE(f.rows().isEmpty()); // no folder yet: nothing, and no message
    f.writeSet(QStringLiteral("b"), 2002);
    // Listed even with an extension: the name's suffix plays no part.
    f.writeSet(QStringLiteral("a.txt"), 2001);
    {
        // Holds only the six-byte tag and has no type code, yet it is expected in the list, so the
        // tag alone is enough.
        QFile untyped(f.inFolder(QStringLiteral("c untyped")));
        ASSERT_TRUE(untyped.open(QIODevice::WriteOnly));
        untyped.write(QByteArray("\x05ver:5", 6));
    }
    // None of these three may appear: a dot-file holding the tag, an empty file, and one whose
    // six-byte head differs from the tag.
    for (const char* other : {".hidden", "empty", "other"}) {
        QFile file(f.inFolder(QString::fromLatin1(other)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // ".hidden" gets the real tag, so its absence from the list shows that the leading dot
        // excludes it, not its content.
        if (QByteArray(other) == ".hidden")
            file.write(QByteArray("\x05ver:5", 6));
        else if (QByteArray(other) == "other")
            file.write(QByteArray("\x05pref2", 6));
    }
    // A subfolder and a symbolic link to "b" are left out of the expected rows as well.
    QDir().mkpath(f.inFolder(QStringLiteral("d folder")));
    ASSERT_TRUE(QFile::link(f.inFolder(QStringLiteral("b")), f.inFolder(QStringLiteral("e link"))));
    // A data set known by its type code alone, whatever it holds.
    const bool typed = datasettest::typeCodesWork(f.folder());
    datasettest::writeBytes(f.inFolder(QStringLiteral("f typed")), "no tag at all");
    if (typed)
        FolderItemEx::gSetType(f.inFolder(QStringLiteral("f typed")), QStringLiteral("pref"));

    f.w.MakeDatasetList();
    // The expected rows are sorted by name.
    QStringList expected{"a.txt", "b", "c untyped"};
    if (typed)
        expected << QStringLiteral("f typed");
    EXPECT_EQ(f.rows(), expected);
    // A rebuild leaves no row selected.
    EXPECT_EQ(f.selectedRow(), -1);
    EXPECT_TRUE(f.dialogs->shown.empty());

    // A rebuild runs no switch and keeps the name of the last selection.
    f.click(QStringLiteral("b"));
    // pLBname records the name of the row last selected.
    EXPECT_EQ(f.w.pLBname, QStringLiteral("b"));
    EXPECT_EQ(f.shownYear(), 2002);
    // The rebuild clears the selection, but pLBname and pFdata stay as they were and the design is
    // not reloaded, so the year stays 2002.
    f.w.MakeDatasetList();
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

    // The index differs from the current one, so the change handler runs just as it does for a
    // click.
    f.w.ListBox1->setListIndex(1); // code selects another row: the switch runs
    EXPECT_EQ(f.shownYear(), 2002);
    // The edit sets pChanged, so any switch from here on would have to ask the question.
    f.edit(1999);
    f.w.ListBox1->setListIndex(1); // the row already selected: no switch, no question
    EXPECT_EQ(f.shownYear(), 1999);
    // No alert shows that the handler did not run. Had it run with pChanged set, the question
    // would have been asked.
    EXPECT_EQ(f.count(ShownDialog::Alert), 0u);
    EXPECT_TRUE(f.w.pChanged);
}

TEST(DataSetWindowTest, ARowWhoseFileIsGoneShowsTheNoticeAndKeepsTheDesign)
{
    Flow f;
    f.writeSet(QStringLiteral("a"), 2001);
    f.writeSet(QStringLiteral("gone"), 2002);
    f.w.MakeDatasetList();
    // a's design is shown first, so the test can check that it survives the failed pick.
    f.click(QStringLiteral("a"));
    // Removed after the list was built, so the row stays although its file is gone.
    QFile::remove(f.inFolder(QStringLiteral("gone")));
    f.click(QStringLiteral("gone"));
    // A failed open changes neither the design in memory nor pFdata.
    EXPECT_EQ(f.shownYear(), 2001);
    EXPECT_EQ(f.w.pFdata, f.inFolder(QStringLiteral("a")));
    // Unlike a damaged file, a missing one leaves the selection on the row that was clicked.
    EXPECT_EQ(f.selectedName(), QStringLiteral("gone"));
    ASSERT_EQ(f.count(ShownDialog::Alert), 1u);
    EXPECT_EQ(f.dialogs->shownOf(ShownDialog::Alert)[0].alert.message, QStringLiteral("ファイルを開けません。"));
}

TEST(DataSetWindowTest, ADamagedRowShowsTheNoticeAndTheListMarksTheDesignShownAgain)
{
    // The row's file starts as a data set does, so the list shows it, but it
    // ends in the middle of its first block.
    const QByteArray damagedBytes("\x05ver:5\x04" "19", 8);
    struct Case {
        const char* label;
        const char* shownFrom; // the row clicked first; "" for a new design, "outside" for a file elsewhere
        int64_t year;          // the year of the design shown before and after
        const char* rowAfter;  // the row selected afterwards; "" for none
    };
    // A fresh default design takes the current year, which is why the second case reads it from
    // today's date.
    const Case cases[] = {
        {"a row's design", "a", 2001, "a"},
        {"a new design without a file", "", QDate::currentDate().year(), ""},
        {"a design opened from elsewhere", "outside", 1990, ""},
    };
    // A fresh Flow for each case, so folders, alerts and selection do not carry over from one case
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Flow f;
        const QString a = f.writeSet(QStringLiteral("a"), 2001);
        const QString damaged = f.inFolder(QStringLiteral("damaged"));
        datasettest::writeBytes(damaged, damagedBytes);
        // A folder outside the data-set folder, so the design opened from it has no row in the
        // list.
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(documents::writeDataSetFile(outside, documents::newDesign(QDate(1990, 5, 1), {})));
        f.w.MakeDatasetList();
        ASSERT_EQ(f.rows(), (QStringList{"a", "damaged"}));
        const QString from = QString::fromLatin1(c.shownFrom);
        // The outside file is opened through LoadFile, with the file dialog's answer scripted,
        // rather than by a click.
        if (from == QLatin1String("outside")) {
            f.dialogs->fileAnswers.push_back(outside);
            f.w.LoadFile(false);
        } else if (!from.isEmpty()) {
            f.click(from);
        }
        // Kept to prove that the failed open leaves pFdata untouched.
        const QString fileBefore = f.w.pFdata;
        ASSERT_EQ(f.shownYear(), c.year);

        f.click(QStringLiteral("damaged"));
        EXPECT_EQ(f.shownYear(), c.year);
        EXPECT_EQ(f.w.pFdata, fileBefore);
        // Nothing was edited, so no question came before the failed open, and the failed open sets
        // nothing changed.
        EXPECT_FALSE(f.w.pChanged);
        // The selection goes back to the row of the design still shown, or to no row when that
        // design has none.
        EXPECT_EQ(f.selectedName(), QString::fromLatin1(c.rowAfter));
        EXPECT_EQ(f.w.pLBname, QString::fromLatin1(c.rowAfter));
        // The failed open does not rewrite the damaged file.
        EXPECT_EQ(fileBytes(damaged), damagedBytes);
        const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        // A single button: a notice, not the three-way question.
        EXPECT_EQ(alerts[0].alert.buttons, 1);
        EXPECT_EQ(alerts[0].alert.parent, &f.w);
        EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("このファイルはデータセットではありません。"));

        // The damaged row can be picked again, and says so again.
        f.click(QStringLiteral("damaged"));
        // Each pick of the damaged row raises one more notice, and the selection is put back each
        // time.
        EXPECT_EQ(f.count(ShownDialog::Alert), 2u);
        EXPECT_EQ(f.selectedName(), QString::fromLatin1(c.rowAfter));
    }
}

// ---- the unsaved-changes question on a switch in the list -----------------------

TEST(DataSetWindowTest, TheQuestionsThreeAnswers)
{
    // answer is the scripted reply to the question. shown, changed and selected are the state
    // expected afterwards, and aYear is the year found in a's file.
    struct Case {
        const char* label;
        int answer;
        int64_t shown;
        bool changed;
        const char* selected;
        const char* aYear;
    };
    // Save writes 2050 into a, then opens c. Don't save leaves a at 2001 and opens c. Cancel keeps
    // the unsaved 2050 with a's row still selected.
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
        // One answer is queued, because exactly one question is expected.
        f.dialogs->alertAnswers.push_back(c.answer);
        f.click(QStringLiteral("c"));

        const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u); // asked once: going back to a's row asks nothing
        EXPECT_EQ(alerts[0].alert.parent, &f.w);
        // Three buttons: save, don't save and cancel.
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
        // Offset 7 skips the length byte, "ver:5" and the second length byte (1 + 5 + 1), leaving
        // the four year digits.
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
        // The new design has no file, so answering Save opens the save dialog, and the nullopt
        // answer cancels that dialog.
        f.dialogs->alertAnswers.push_back(platform::AlertAction);
        f.dialogs->fileAnswers.push_back(std::nullopt);
        f.click(QStringLiteral("c"));
        EXPECT_EQ(f.count(ShownDialog::SaveFile), 1u);
        EXPECT_EQ(f.shownYear(), 2050);
        EXPECT_TRUE(f.w.pChanged);
        // Nothing switched: the design still has no file and no row is selected.
        EXPECT_TRUE(f.w.pFdata.isEmpty());
        EXPECT_EQ(f.selectedRow(), -1);
        EXPECT_EQ(f.w.pLBname, QString());
    }
    {
        SCOPED_TRACE("save fails");
        Flow f;
        // Made by writing the file directly, since the program's own save cannot produce this
        // name.
        const QString locked = f.writeSet(unreplaceableName(), 2001);
        f.writeSet(QStringLiteral("c"), 2003);
        f.w.MakeDatasetList();
        // Selecting the row makes pFdata the locked file, so the save inside the question targets
        // it.
        f.click(unreplaceableName());
        f.edit(2050);
        f.dialogs->alertAnswers.push_back(platform::AlertAction);
        f.click(QStringLiteral("c"));
        const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 2u); // the question, then the notice
        EXPECT_EQ(alerts[1].alert.message, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(f.shownYear(), 2050);
        EXPECT_TRUE(f.w.pChanged);
        // The failed save stops the switch, and the selection stays on the locked row.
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
    // The save dialog's answer places the new design in the data-set folder as "y".
    f.dialogs->fileAnswers.push_back(y);
    f.click(QStringLiteral("c"));
    EXPECT_TRUE(fileBytes(y).startsWith(QByteArray("\x05ver:5\x04" "2050", 11)));
    // "y" joins the list, and the switch to "c" still goes on after the save.
    EXPECT_EQ(f.rows(), (QStringList{"c", "y"}));
    EXPECT_EQ(f.selectedName(), QStringLiteral("c"));
    EXPECT_EQ(f.shownYear(), 2003);
    EXPECT_EQ(f.w.pFdata, f.inFolder(QStringLiteral("c")));
    // "c" is freshly loaded, so nothing is marked changed.
    EXPECT_FALSE(f.w.pChanged);
    // Only the question was shown; the save raised no notice.
    EXPECT_EQ(f.count(ShownDialog::Alert), 1u);
}

TEST(DataSetWindowTest, ClearingTheSelectionShowsANewDefaultDesign)
{
    Flow f;
    f.writeSet(QStringLiteral("a"), 2001);
    f.w.MakeDatasetList();
    f.click(QStringLiteral("a"));
    f.edit(2050);
    // Don't save, so a keeps 2001 and clearing the selection goes ahead.
    f.dialogs->alertAnswers.push_back(platform::AlertAlternate);
    // For an empty name SaveFileLB gives a negative row, so click clears the selection.
    f.click(QString());
    EXPECT_EQ(f.count(ShownDialog::Alert), 1u);
    EXPECT_TRUE(f.w.pFdata.isEmpty());
    // With no row selected, a new default design with the current year is shown.
    EXPECT_EQ(f.shownYear(), QDate::currentDate().year());
    EXPECT_FALSE(f.w.pChanged);
    EXPECT_EQ(f.w.pLBname, QString());
}
