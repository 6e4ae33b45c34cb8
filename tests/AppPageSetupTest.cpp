// The application's page-setup operations on the real preferences subfolder:
// restored at start, written at quit, and the page-setup command on the main
// window.
#include "app/App.h"
#include "app/Globals.h"
#include "mainwindow/Window1.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "print/PageSetupKeys.h"
#include "print/PageSetupStore.h"
#include "platform/PreferenceSlots.h"

#include "PdfTestSupport.h"
#include "PrefsFolderFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// Runs the page-setup operations against the real preferences subfolder, which is emptied before
// and after each test. Each test starts from a shared global page setup cut back to one empty
// setup string. PrintSetup stores the chosen page only in that global, SavePrintSetup writes it to
// the printSetup file, and LoadPrintSetup in a later App reads it back. The keep-page-setup
// preference must be on for loading and saving to touch the file. Dialogs are answered by the
// scripted service, which also records which window each one was shown over.
class AppPageSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::preferencesSubfolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
        Globals::gPrintSetup.clear();
        // Leaves only an empty setup string in the global, so no earlier test's page survives into
        // this one.
        Globals::gPrintSetup.insert(print::PageSetupKey::SetupString, platform::Value(QString()));
    }
    void TearDown() override
    {
        QDir(platform::preferencesSubfolder()).removeRecursively();
    }
    static QString file() { return QDir(platform::preferencesSubfolder()).filePath(QStringLiteral("printSetup")); }
    static void chooseA4With18PointMargins(QPrinter& p) { p.setPageLayout(testsupport::a4With18PointMargins()); }

    testsupport::SavedPreferences saved;
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(AppPageSetupTest, CommandOnTheMainWindowThenSavedAtQuitAndRestoredAtStart)
{
    Globals::gPref[prefs::kKeepPageSetup] = 1;
    {
        App app;
        Window1 window;
        app.attachMainWindow(&window);
        // The queued answer picks the page layout and accepts the page-setup dialog.
        dialogs->printerAnswers.push_back([](QPrinter& p) {
            chooseA4With18PointMargins(p);
            return true;
        });
        app.PrintSetup();
        const auto shown = dialogs->shownOf(platform::ShownDialog::PageSetup);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].parent, &window);
        EXPECT_EQ(Globals::gPrintSetup.value(print::PageSetupKey::Width).toInteger(), 559);
        EXPECT_FALSE(QFileInfo::exists(file())) << "nothing is written before quit";
        app.SavePrintSetup();
    }
    const QByteArray written = platform::readWholeFile(file()).value_or(QByteArray());
    ASSERT_GT(written.size(), 15);
    EXPECT_EQ(written.left(11), QByteArray("\x0AprintSetup"));

    // Reset again so the values checked below can only come from the file.
    Globals::gPrintSetup.clear();
    Globals::gPrintSetup.insert(print::PageSetupKey::SetupString, platform::Value(QString()));
    App next;
    next.LoadPrintSetup();
    EXPECT_EQ(Globals::gPrintSetup.value(print::PageSetupKey::Width).toInteger(), 559);
    EXPECT_EQ(Globals::gPrintSetup.value(print::PageSetupKey::Height).toInteger(), 806);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
}

TEST_F(AppPageSetupTest, KeepPreferenceOffNeitherReadsNorWrites)
{
    // The length is given explicitly because the data holds zero bytes, which would end a plain C
    // string early.
    const QByteArray old("\x0AprintSetup\x00\x00\x00\x03old", 18);
    ASSERT_TRUE(platform::replaceFile(file(), old));
    Globals::gPref[prefs::kKeepPageSetup] = 0;
    App app;
    app.LoadPrintSetup();
    // The setup string stays empty, so the file was not read.
    EXPECT_EQ(Globals::gPrintSetup.value(print::PageSetupKey::SetupString).toText(), QString());
    QPrinter p;
    chooseA4With18PointMargins(p);
    // Fills the global from a chosen page, so a save would have something to write.
    print::printSetupParam(Globals::gPrintSetup, p);
    app.SavePrintSetup();
    // The file still holds exactly the old bytes, so nothing was written.
    EXPECT_EQ(platform::readWholeFile(file()).value_or(QByteArray()), old);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(AppPageSetupTest, FirstStartWithKeepOnAnnouncesTheMissingFile)
{
    // SetUp emptied the folder, so no page-setup file exists yet.
    Globals::gPref[prefs::kKeepPageSetup] = 1;
    App app;
    app.LoadPrintSetup();
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("用紙設定ファイルがみつかりません。"));
    // No main window is attached, so the alert has no parent.
    EXPECT_EQ(alerts[0].alert.parent, nullptr);
}

TEST_F(AppPageSetupTest, PrintWithoutPageSetupAsksThroughTheApplication)
{
    App app;
    Window1 window;
    app.attachMainWindow(&window);
    window.InitDefault();
    // With no printer answer queued, the page-setup dialog is cancelled and printing stops before
    // the print dialog.
    window.PrintSheet(); // page setup cancelled: no print dialog
    const auto setups = dialogs->shownOf(platform::ShownDialog::PageSetup);
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].parent, &window);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Print).empty());
}

} // namespace
