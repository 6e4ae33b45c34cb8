// Every file the program writes, written while the operating system refuses
// part of the bytes (the file-size limit stands in for a full disk): the
// earlier file stays byte for byte, no temporary file is left beside it, and
// the caller saw the failure.
#include "FileSizeLimit.h"
#include "PageTestSupport.h"
#include "PrefsFolderFixture.h"

#include "anniversaries/AnniversaryFile.h"
#include "app/App.h"
#include "app/Globals.h"
#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "mainwindow/Window1.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PreferenceSlots.h"
#include "print/PageSetupKeys.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using documents::DesignKey;

namespace {

using testsupport::FileSizeLimit;

QByteArray bytesOf(const QString& path)
{
    return platform::readWholeFile(path).value_or(QByteArray("<missing>"));
}

void writeDirectly(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(FailedWrite, TheWriterKeepsTheOldFileWhateverPartOfTheNewOneFails)
{
    struct Case {
        const char* what;
        rlim_t limit;
        qsizetype newSize;
    };
    const Case cases[] = {
        {"nothing can be written", 0, 100},
        {"a small file stops part-way", 10, 100},
        {"a large file stops part-way", 300000, 1000000},
        {"a large file stops one byte short", 999999, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pref"));
        const QByteArray old("the earlier file");
        writeDirectly(path, old);
        bool written = true;
        {
            FileSizeLimit limit(c.limit);
            written = platform::replaceFile(path, QByteArray(c.newSize, 'n'));
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(bytesOf(path), old);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("pref")});
    }

    // A new file that cannot be completed is not created at all.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new"));
    {
        FileSizeLimit limit(5);
        EXPECT_FALSE(platform::replaceFile(path, QByteArray(50, 'n')));
    }
    EXPECT_EQ(entries(dir.path()), QStringList());

    // Below the limit the writer still works.
    {
        FileSizeLimit limit(100);
        EXPECT_TRUE(platform::replaceFile(path, QByteArray(100, 'n')));
    }
    EXPECT_EQ(bytesOf(path), QByteArray(100, 'n'));
}

TEST(FailedWrite, DataSetSaveReportsTheFailureAndKeepsTheChangeMark)
{
    QTemporaryDir home;
    platform::ScopedScriptedDialogs dialogs;
    Window1 w;
    w.InitVal();
    w.pFroot = home.filePath(QStringLiteral("Vellorin"));
    ASSERT_TRUE(QDir().mkpath(w.pFroot));
    const QString path = QDir(w.pFroot).filePath(QStringLiteral("a"));
    const QByteArray old = documents::encodeDataSet(documents::newDesign(QDate(2001, 1, 1), {}));
    writeDirectly(path, old);
    w.InitDefault();
    w.MakeDatasetList();
    w.LoadDataset(path);
    ASSERT_EQ(w.pFdata, path);
    w.pDataset.set(DesignKey::stYY, platform::Value(int64_t(2040)));
    w.wChanged(true);

    bool saved = true;
    {
        FileSizeLimit limit(old.size() / 2);
        saved = w.SaveFile(false);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(w.pChanged);
    EXPECT_EQ(w.pFdata, path);
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
    EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
    EXPECT_EQ(bytesOf(path), old);
    EXPECT_EQ(entries(w.pFroot), QStringList{QStringLiteral("a")});

    // With room again the same save goes through and clears the mark.
    EXPECT_TRUE(w.SaveFile(false));
    EXPECT_FALSE(w.pChanged);
    EXPECT_NE(bytesOf(path), old);
}

class FailedWriteAtQuit : public testsupport::PrefsFolderFixture {};

// At quit each of "pref", "anvsy" and "printSetup" that cannot be written is
// told, in the order of the saves, and the quit goes on. None of the earlier
// files changes.
TEST_F(FailedWriteAtQuit, PrefPrintSetupAndAnniversariesKeepTheirEarlierFiles)
{
    platform::ScopedScriptedDialogs dialogs;
    const platform::Dictionary savedSetup = Globals::gPrintSetup;
    App app;
    app.Open();
    const QString pref = fileInSubfolder(QStringLiteral("pref"));
    const QString setup = fileInSubfolder(QStringLiteral("printSetup"));
    const QString anvsy = fileInSubfolder(QStringLiteral("anvsy"));
    // Earlier files, each longer than the limit below lets a new one grow.
    const QByteArray oldPref("\x05pref2\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 18);
    const QByteArray oldSetup("\x0AprintSetup\x00\x00\x00\x03old", 18);
    const QByteArray oldAnvsy("\x05ver:1\x00\x00\x00\x00\x01" "0\x01" "1\x01" "1\x01x", 18);
    writeDirectly(pref, oldPref);
    writeDirectly(setup, oldSetup);
    writeDirectly(anvsy, oldAnvsy);

    Window1 window;
    app.attachMainWindow(&window);
    window.pAnvsy.append(anniversaries::Anniversary{platform::Value("2030"), platform::Value("1"),
                                                    platform::Value("2"), QStringLiteral("新しい記念日")});
    Globals::gPref[prefs::kKeepPageSetup] = 1;
    Globals::gPref[prefs::kLowResolution] = 1;
    Globals::gPrintSetup.insert(print::PageSetupKey::SetupString, platform::Value(QStringLiteral("a new setup text")));
    {
        FileSizeLimit limit(12);
        app.CloseApp();
    }
    EXPECT_TRUE(app.hasClosed());
    EXPECT_EQ(bytesOf(pref), oldPref);
    EXPECT_EQ(bytesOf(setup), oldSetup);
    EXPECT_EQ(bytesOf(anvsy), oldAnvsy);
    EXPECT_EQ(entries(platform::preferencesSubfolder()),
              (QStringList{QStringLiteral("anvsy"), QStringLiteral("pref"), QStringLiteral("printSetup")}));
    // One notice per file: preferences, anniversaries, page setup.
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 3u);
    for (const auto& alert : alerts) {
        EXPECT_EQ(alert.alert.buttons, 1);
        EXPECT_EQ(alert.alert.message, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(alert.alert.explanation, QStringLiteral("保存は行われません。"));
        EXPECT_EQ(alert.parent, &window);
    }
    Globals::gPrintSetup = savedSetup;
}

// A preferences subfolder removed while the program ran loses what the quit
// would write into it: each file that had something to keep is told, the
// folder is not made again, and a page setup that is not kept (or was never
// made) and an empty anniversary list are no failure.
TEST_F(FailedWriteAtQuit, AFolderGoneAtQuitIsToldForEachFileThatHadSomethingToKeep)
{
    struct Case {
        const char* what;
        int64_t keepSetup;
        const char* setupText;
        bool anniversaries;
        size_t notices;
    };
    const Case cases[] = {
        {"preferences only", 0, "a setup", false, 1},
        {"preferences, no page setup made", 1, "", false, 1},
        {"preferences and page setup", 1, "a setup", false, 2},
        {"all three", 1, "a setup", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScopedScriptedDialogs dialogs;
        const platform::Dictionary savedSetup = Globals::gPrintSetup;
        App app;
        app.Open();
        Window1 window;
        app.attachMainWindow(&window);
        if (c.anniversaries)
            window.pAnvsy.append(anniversaries::Anniversary{platform::Value("2030"), platform::Value("1"),
                                                            platform::Value("2"), QStringLiteral("記念日")});
        Globals::gPref[prefs::kKeepPageSetup] = c.keepSetup;
        Globals::gPrintSetup.insert(QStringLiteral("SetupString"),
                                    platform::Value(QString::fromLatin1(c.setupText)));
        dialogs->shown.clear();
        ASSERT_TRUE(QDir(platform::preferencesSubfolder()).removeRecursively());

        app.CloseApp();
        EXPECT_FALSE(QFileInfo::exists(platform::preferencesSubfolder()));
        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        EXPECT_EQ(alerts.size(), c.notices);
        for (const auto& alert : alerts) {
            EXPECT_EQ(alert.alert.message, QStringLiteral("ファイルを開けません。"));
            EXPECT_EQ(alert.alert.explanation, QStringLiteral("保存は行われません。"));
            EXPECT_EQ(alert.parent, &window);
        }
        Globals::gPrintSetup = savedSetup;
    }
}

TEST(FailedWrite, JpegExportTellsTheUserAndKeepsTheEarlierPicture)
{
    QTemporaryDir dir;
    Window1 window;
    window.pDataset = testsupport::pageDesign(0);
    window.InitWeekLine();
    const QString old = dir.filePath(QStringLiteral("page.jpg"));
    const QByteArray earlier("an earlier picture");
    writeDirectly(old, earlier);

    platform::ScopedScriptedDialogs dialogs;
    dialogs->fileAnswers.push_back(old);
    {
        FileSizeLimit limit(1000);
        window.ExportCanvas1();
    }
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.parent, &window);
    EXPECT_EQ(bytesOf(old), earlier);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("page.jpg")});
}
