// A file the user may not write (its permission bits deny it) is never
// replaced by any of the program's writes: each is refused as a file that
// cannot be created is, the file keeps its bytes and its mode, and nothing
// is left beside it. Root may write any file, so these run as an ordinary
// user whichever user runs the tests.
#include "DataSetWindowFixture.h"
#include "OrdinaryUser.h"
#include "PageTestSupport.h"
#include "PrefsFolderFixture.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PreferenceSlots.h"
#include "print/PageSetupKeys.h"
#include "storage/FontCache.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

using platform::ShownDialog;

namespace {

// No write bit for owner, group or others; the owner-only case uses 0400 instead.
constexpr mode_t kReadOnly = 0444;

// What the user sees of a file: its bytes and its permission bits.
struct Kept {
    QByteArray bytes;
    // The low twelve bits of st_mode (permissions plus setuid, setgid and sticky), or 0 when stat
    // fails.
    mode_t mode = 0;
    // The defaulted equality compares bytes and mode together, so one EXPECT_EQ checks both.
    bool operator==(const Kept&) const = default;
};

// When stat fails the mode is 0 and an unreadable file reads as "<missing>", so a removed file
// never equals a Kept taken before.
Kept keptOf(const QString& path)
{
    struct stat st {};
    // Masking with 07777 drops the file-type bits, so a read-only regular file gives 0444 rather
    // than 0100444.
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : 0;
    return Kept{platform::readWholeFile(path).value_or(QByteArray("<missing>")), mode};
}

// GoogleTest finds this by argument lookup to print a Kept in failure messages, with the mode in
// octal: 0444 with "the earlier file" prints "mode 444, 16 bytes".
void PrintTo(const Kept& k, std::ostream* os)
{
    *os << "mode " << std::oct << k.mode << std::dec << ", " << k.bytes.size() << " bytes";
}

// Writes a file with these bytes and gives it this mode.
void writeProtected(const QString& path, const QByteArray& bytes, mode_t mode)
{
    // An ASSERT inside this void helper returns from the helper only, not from the calling test.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    // The mode is set only after the bytes are written and the file closed, because the write
    // needs the file writable.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList entries(const QString& folder)
{
    // Hidden and system entries are listed too, sorted by name, so a dot-named file left beside
    // the target shows as a difference.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(ProtectedFiles, TheWriterKeepsAFileTheUserMayNotWrite)
{
    struct Case {
        const char* what;
        mode_t mode;
        bool throughLink;
        // Whether replaceFile is expected to succeed; only the cases whose owner has the write bit
        // are.
        bool replaced;
    };
    const Case cases[] = {
        {"read-only", 0444, false, false},
        {"readable by its owner alone", 0400, false, false},
        {"read-only, named by a link", 0444, true, false},
        {"writable by its owner, in the group and by others", 0664, false, true},
        {"writable by its owner alone, named by a link", 0600, true, true},
    };
    // The cases run inside asOrdinaryUser, so the permission bits are enforced even when the test
    // process itself is root.
    testsupport::asOrdinaryUser([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A fresh folder for each case, so the entry comparison sees only this case's files.
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString file = dir.filePath(QStringLiteral("pref"));
            writeProtected(file, "the earlier file", c.mode);
            QString path = file;
            if (c.throughLink) {
                path = dir.filePath(QStringLiteral("link"));
                // The link's target is the relative name "pref", resolved inside the same folder.
                ASSERT_TRUE(QFile::link(QStringLiteral("pref"), path));
            }
            // Taken after the link is made, so the listing already holds both "link" and "pref".
            const QStringList before = entries(dir.path());
            const Kept earlier = keptOf(file);

            EXPECT_EQ(platform::replaceFile(path, "the new file"), c.replaced);
            // A successful replace must keep the earlier mode (c.mode), not take a default one; a
            // refused one leaves bytes and mode as they were.
            EXPECT_EQ(keptOf(file), (c.replaced ? Kept{"the new file", c.mode} : earlier));
            EXPECT_EQ(entries(dir.path()), before);
            if (c.throughLink) {
                // Replacing through a link writes to its target and leaves the link a link, not a
                // regular file in its place.
                EXPECT_TRUE(QFileInfo(path).isSymLink());
            }
        }
    });

    // Root may write any file: a read-only one is replaced and stays read-only.
    if (::geteuid() == 0) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid()) << dir.errorString().toStdString();
        const QString file = dir.filePath(QStringLiteral("pref"));
        writeProtected(file, "the earlier file", kReadOnly);
        EXPECT_TRUE(platform::replaceFile(file, "the new file"));
        EXPECT_EQ(keptOf(file), (Kept{"the new file", kReadOnly}));
    }
}

TEST(ProtectedFiles, EverySaveOfADataSetTheUserMayNotWriteIsRefusedAndTheDesignStaysChanged)
{
    enum class Way { Save, SaveAsOverIt, SaveAskedBeforeReplacing };
    const struct {
        const char* what;
        Way way;
    } cases[] = {
        {"保存", Way::Save},
        {"別名で保存 over it", Way::SaveAsOverIt},
        {"保存 asked for before the design is replaced", Way::SaveAskedBeforeReplacing},
    };
    testsupport::asOrdinaryUser([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            testsupport::OwnHome home;
            datasettest::Flow f;
            // The data set "plan" is written while still writable and locked only afterwards, so
            // it exists with its content.
            const QString locked = f.writeSet(QStringLiteral("plan"), 2001);
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), kReadOnly), 0);
            const Kept earlier = keptOf(locked);
            f.w.MakeDatasetList();
            f.click(QStringLiteral("plan"));
            ASSERT_EQ(f.shownYear(), 2001);
            // The edit from 2001 to 2040 leaves an unsaved change for each way of saving to meet.
            f.edit(2040);

            // Starting at true makes EXPECT_FALSE fail if no case of the switch set it.
            bool saved = true;
            switch (c.way) {
            case Way::Save:
                saved = f.w.SaveFile(false);
                break;
            case Way::SaveAsOverIt:
                // The scripted save-as dialog answers with the locked file's own path.
                f.dialogs->fileAnswers.push_back(locked);
                saved = f.w.SaveFile(true);
                break;
            case Way::SaveAskedBeforeReplacing:
                // Answers the question asked before replacing with its save action.
                f.dialogs->alertAnswers.push_back(platform::AlertAction); // 保存
                saved = f.w.SaveCheck();
                break;
            }
            EXPECT_FALSE(saved);
            const auto alerts = f.dialogs->shownOf(ShownDialog::Alert);
            // With SaveAskedBeforeReplacing the question comes first, so the failure alert sits at
            // index 1; for the other ways at 0. The size check allows exactly one failure alert.
            const size_t question = c.way == Way::SaveAskedBeforeReplacing ? 1 : 0;
            ASSERT_EQ(alerts.size(), question + 1);
            EXPECT_EQ(alerts[question].alert.message, QStringLiteral("ファイルを開けません。"));
            EXPECT_EQ(alerts[question].alert.explanation, QStringLiteral("保存は行われません。"));
            // The design stays changed: still marked changed, Save still enabled, still named by
            // the locked path and still showing 2040.
            EXPECT_TRUE(f.w.pChanged);
            f.w.Event_EnableMenuItems();
            EXPECT_TRUE(MenuBar1::instance()->item(QStringLiteral("FileSave"))->isEnabled());
            EXPECT_EQ(f.w.pFdata, locked);
            EXPECT_EQ(f.shownYear(), 2040);
            EXPECT_EQ(keptOf(locked), earlier);
            EXPECT_EQ(entries(f.folder()), QStringList{QStringLiteral("plan")});
        }
    });
}

class ProtectedFilesAtQuit : public ::testing::Test {
private:
    testsupport::SavedPreferences m_savedPreferences;
};

// "pref", "anvsy" and "printSetup" the user may not write are each told at
// quit, in the order of the saves, and kept; the font cache is kept without
// a word, as any failed write of it is.
TEST_F(ProtectedFilesAtQuit, EachFileIsToldAndKeptTheFontCacheSilently)
{
    // The lambda captures nothing; every object it needs is made inside it.
    testsupport::asOrdinaryUser([] {
        testsupport::OwnHome home;
        platform::ScopedScriptedDialogs dialogs;
        App app;
        // The protected files are written after Open, so they are the ones in place when the quit
        // saves run.
        app.Open();
        const QString folder = platform::preferencesSubfolder();
        const QString pref = QDir(folder).filePath(QStringLiteral("pref"));
        const QString setup = QDir(folder).filePath(QStringLiteral("printSetup"));
        const QString anvsy = QDir(folder).filePath(QStringLiteral("anvsy"));
        const QString fonts = QDir(folder).filePath(FontList::fontCacheName());
        // The explicit length of 18 is needed because these bytes hold NULs, where a plain
        // C-string constructor would stop.
        writeProtected(pref, QByteArray("\x05pref2\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 18), kReadOnly);
        writeProtected(setup, QByteArray("\x0AprintSetup\x00\x00\x00\x03old", 18), kReadOnly);
        writeProtected(anvsy, QByteArray("\x05ver:1\x00\x00\x00\x00\x01" "0\x01" "1\x01" "1\x01x", 18), 0400);
        writeProtected(fonts, "an earlier font cache", kReadOnly);
        const Kept keptPref = keptOf(pref), keptSetup = keptOf(setup), keptAnvsy = keptOf(anvsy),
                   keptFonts = keptOf(fonts);
        const QStringList before = entries(folder);

        Window1 window;
        app.attachMainWindow(&window);
        // An anniversary, the keep-page-setup preference and a new setup text give each of the
        // three files something to save at quit.
        window.pAnvsy.append(anniversaries::Anniversary{platform::Value("2030"), platform::Value("1"),
                                                        platform::Value("2"), QStringLiteral("新しい記念日")});
        Globals::gPref[prefs::kKeepPageSetup] = 1;
        Globals::gPrintSetup.insert(print::PageSetupKey::SetupString,
                                    platform::Value(QStringLiteral("a new setup text")));
        // CloseApp runs the quit saves; the font cache is saved by its own call just after.
        app.CloseApp();
        FontList::saveFontCache(folder, true, {QStringLiteral("IPAGothic")}, {QStringLiteral("IPAゴシック")},
                                QDateTime());
        // window is declared after app and destroyed before it, so the app is detached from it
        // first.
        app.attachMainWindow(nullptr);

        EXPECT_TRUE(app.hasClosed());
        EXPECT_EQ(keptOf(pref), keptPref);
        EXPECT_EQ(keptOf(setup), keptSetup);
        EXPECT_EQ(keptOf(anvsy), keptAnvsy);
        EXPECT_EQ(keptOf(fonts), keptFonts);
        EXPECT_EQ(entries(folder), before);
        const auto alerts = dialogs->shownOf(ShownDialog::Alert);
        // Only three alerts: the font cache write fails without one.
        ASSERT_EQ(alerts.size(), 3u); // preferences, anniversaries, page setup
        for (const auto& alert : alerts) {
            EXPECT_EQ(alert.alert.message, QStringLiteral("ファイルを開けません。"));
            EXPECT_EQ(alert.alert.explanation, QStringLiteral("保存は行われません。"));
            // Each alert is parented to the attached main window.
            EXPECT_EQ(alert.parent, &window);
        }
    });
}

TEST(ProtectedFiles, AnExportOverAPictureTheUserMayNotWriteIsRefusedWithItsNotice)
{
    testsupport::asOrdinaryUser([] {
        testsupport::OwnHome home;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid()) << dir.errorString().toStdString();
        const QString old = dir.filePath(QStringLiteral("month.jpg"));
        writeProtected(old, "an earlier picture", kReadOnly);
        const Kept earlier = keptOf(old);
        Window1 window;
        // A page design and its week line are set up before exporting the canvas.
        window.pDataset = testsupport::pageDesign(0);
        window.InitWeekLine();
        platform::ScopedScriptedDialogs dialogs;
        // The scripted file dialog answers with the existing read-only picture's path.
        dialogs->fileAnswers.push_back(old);
        window.ExportCanvas1();
        const auto alerts = dialogs->shownOf(ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].alert.message, QStringLiteral("画像を書き出せませんでした。"));
        // The alert's explanation is the path that could not be written.
        EXPECT_EQ(alerts[0].alert.explanation, old);
        EXPECT_EQ(keptOf(old), earlier);
        // No other file, temporary or partial, is left in the folder.
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("month.jpg")});
    });
}
