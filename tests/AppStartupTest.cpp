// Start-up and shutdown of the application object: the order of the start,
// the shutdown saves running once whichever way the program ends, and the
// real program started offscreen and quit.
#include "PrefBytes.h"
#include "TestProcess.h"
#include "PrefsFolderFixture.h"

#include "anniversaries/AnniversaryFile.h"
#include "app/App.h"
#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PreferenceSlots.h"
#include "print/PageSetupKeys.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AppLifecycle : public testsupport::PrefsFolderFixture {
protected:
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(AppLifecycle, OpenSetsInitialValuesFlagsAndDefaults)
{
    platform::ScopedScriptedDialogs dialogs;
    Globals::gPrintSetup.insert(print::PageSetupKey::Width, platform::Value(int64_t(500)));
    App app;
    app.Open();
    // A fresh, empty page-setup record with no setup known yet.
    EXPECT_EQ(Globals::gPrintSetup.size(), 1);
    EXPECT_EQ(Globals::gPrintSetup.value(print::PageSetupKey::SetupString).toText(), QString());
    EXPECT_EQ(Globals::gSheetW, (std::array<int64_t, 4>{900, 1300, 1190, 1200}));
    // This platform reports version 0: both flags off.
    EXPECT_EQ(Globals::gOSver, 0);
    EXPECT_FALSE(Globals::gBigSur);
    EXPECT_FALSE(Globals::gTahoe);
    EXPECT_EQ(App::shortVersion(), QStringLiteral("3.2.0"));
    EXPECT_EQ(App::longVersion(), QStringLiteral("Vellorin 3.2.0"));
    EXPECT_EQ(App::instance(), &app);
}

TEST_F(AppLifecycle, ClosingTheMainWindowRunsTheShutdownSavesOnce)
{
    platform::ScopedScriptedDialogs dialogs;
    App app;
    app.Open();
    Window1 window;
    app.attachMainWindow(&window);
    EXPECT_EQ(window.menuWidget(), app.menuBar());
    window.pAnvsy.append(anniversaries::Anniversary{platform::Value(int64_t(0)), platform::Value("5"),
                                                    platform::Value("3"), QStringLiteral("記念日")});
    Globals::gPref[prefs::kLowResolution] = 1; // an edit made during the run reaches the file
    window.show();
    window.close();
    EXPECT_TRUE(app.hasClosed());
    const QByteArray pref = read(fileInSubfolder(QStringLiteral("pref")));
    ASSERT_EQ(pref.size(), 346);
    EXPECT_EQ(pref.mid(6 + 4 + 5 * 4, 4), prefbytes::be32(1));
    EXPECT_FALSE(read(fileInSubfolder(QStringLiteral("anvsy"))).isEmpty());

    // A second road (the desktop quitting, or the quit command after the
    // close) runs nothing again.
    QFile::remove(fileInSubfolder(QStringLiteral("pref")));
    app.CloseApp();
    EXPECT_FALSE(QFileInfo::exists(fileInSubfolder(QStringLiteral("pref"))));
}

TEST_F(AppLifecycle, EmptyAnniversaryListLeavesTheEarlierFileAlone)
{
    platform::ScopedScriptedDialogs dialogs;
    App app;
    app.Open();
    const QByteArray earlier = prefbytes::pstr("ver:1") + prefbytes::be32(0) + prefbytes::pstr("0")
                               + prefbytes::pstr("1") + prefbytes::pstr("1") + prefbytes::pstr("x");
    QFile f(fileInSubfolder(QStringLiteral("anvsy")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(earlier);
    f.close();
    Window1 window;
    app.attachMainWindow(&window);
    app.CloseApp();
    EXPECT_EQ(read(fileInSubfolder(QStringLiteral("anvsy"))), earlier);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(AppLifecycle, AnniversaryFileThatCannotBeCreatedIsReportedAndTheQuitGoesOn)
{
    platform::ScopedScriptedDialogs dialogs;
    App app;
    app.Open();
    // A folder where the file should be: the file cannot be created.
    ASSERT_TRUE(QDir().mkpath(fileInSubfolder(QStringLiteral("anvsy"))));
    Window1 window;
    app.attachMainWindow(&window);
    window.pAnvsy.append(anniversaries::Anniversary{platform::Value("2030"), platform::Value("1"),
                                                    platform::Value("2"), QStringLiteral("t")});
    Globals::gPref[prefs::kBeep] = 1;
    app.CloseApp();
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
    EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
    EXPECT_EQ(alerts[0].parent, &window);
    EXPECT_EQ(dialogs->beeps, 1);
    // The preferences were saved before, and nothing stopped.
    EXPECT_EQ(read(fileInSubfolder(QStringLiteral("pref"))).size(), 346);
}

TEST_F(AppLifecycle, PageSetupItemIsAlwaysEnabledByTheApplication)
{
    platform::ScopedScriptedDialogs dialogs;
    App app;
    MenuBar1* bar = app.menuBar();
    bar->runEnablingPass();
    EXPECT_TRUE(bar->item(QStringLiteral("FilePageSetup"))->isEnabled());
    // The main window's own items stay off until its pass enables them.
    for (const char* name : {"FileOpen", "FileSave", "FileSaveAs", "FilePrint"})
        EXPECT_FALSE(bar->item(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(bar->isBound(QStringLiteral("FilePageSetup")));
    EXPECT_TRUE(bar->isBound(QStringLiteral("WinWindow1")));
}

TEST_F(AppLifecycle, WindowMenuItemShowsTheMainWindow)
{
    platform::ScopedScriptedDialogs dialogs;
    App app;
    Window1 window;
    app.attachMainWindow(&window);
    window.hide();
    EXPECT_TRUE(app.menuBar()->choose(QStringLiteral("WinWindow1")));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AppLifecycle, ALaterStartBringsTheMinimizedMainWindowForward)
{
    platform::ScopedScriptedDialogs dialogs;
    App app;
    app.Open();
    Window1 window;
    app.attachMainWindow(&window);
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    app.bringForward();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    // Brought forward again while shown: it stays as it is.
    app.bringForward();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(app.hasClosed());
}

// The real program, started offscreen with empty config and data folders,
// quit by each road: the preference file holds the documented defaults.
TEST(AppProgram, StartsOffscreenAndWritesTheDefaultPreferencesAtQuit)
{
    const QString binary = QStringLiteral(VELLORIN_BINARY_DIR "/vellorin");
    if (!QFileInfo(binary).isExecutable())
        GTEST_SKIP() << "the program is not built";
    for (const char* road : {"close", "quit"}) {
        SCOPED_TRACE(road);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELLORIN_AUTOQUIT"), QString::fromLatin1(road));
        testsupport::TestProcess p;
        p.setProcessEnvironment(env);
        p.start(binary, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            FAIL() << "the program did not quit";
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QString path = home.path() + QStringLiteral("/.config/Vellorin初期設定/pref");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), prefbytes::defaultPrefFile());
        // Where the file system keeps extended attributes, the file carries
        // the type code of the program's own files.
        const QByteArray type = platform::typeCode(path);
        if (!type.isEmpty()) {
            EXPECT_EQ(type, QByteArray("pref"));
        }
    }
}
