// The main window's life: placement, the opening sequence, the ten menu
// commands and their enabling, the Window-menu marks while minimised, and
// the close and quit paths through the application's shutdown.
#include "app/App.h"
#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "mainwindow/Window1.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/DialogService.h"
#include "platform/Folders.h"
#include "platform/ObjcRuntime.h"
#include "platform/ToolbarStandIns.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <optional>

using documents::DesignKey;

namespace objc = platform::objc;
using NSGlobals::NSMakeRect;

namespace {

TEST(WindowPlacement, TopFivePointsBelowTheVisibleAreaAndChromeOffTheHeight)
{
    struct Case {
        const char* what;
        NSGlobals::NSRect frame, content, screen, visible;
        double height;
        int64_t top, newHeight;
    };
    const Case cases[] = {
        // A 900-point screen whose visible area runs from y 70 to 875, a
        // 28-point title bar: top 900 - 875 + 28 + 5, height 660 - 28.
        {"dock at the bottom", NSMakeRect(300, 100, 780, 688), NSMakeRect(0, 0, 780, 660),
         NSMakeRect(0, 0, 1440, 900), NSMakeRect(0, 70, 1440, 805), 660, 58, 632},
        {"dock at the side", NSMakeRect(300, 100, 780, 688), NSMakeRect(0, 0, 780, 660),
         NSMakeRect(0, 0, 1440, 900), NSMakeRect(80, 0, 1360, 875), 660, 58, 632},
        {"title bar and toolbar", NSMakeRect(0, 0, 780, 738), NSMakeRect(0, 0, 780, 660),
         NSMakeRect(0, 0, 1440, 900), NSMakeRect(0, 70, 1440, 805), 660, 108, 582},
        // Computed in doubles, then truncated toward zero.
        {"fractions", NSMakeRect(0, 0, 780, 688.5), NSMakeRect(0, 0, 780, 660),
         NSMakeRect(0, 0, 1440, 900), NSMakeRect(0, 70.5, 1440, 804.25), 660, 58, 631},
    };
    for (const Case& c : cases) {
        const mainwindow::WindowPlacement p = mainwindow::placeWindow(c.frame, c.content, c.screen, c.visible, c.height);
        EXPECT_EQ(p.top, c.top) << c.what;
        EXPECT_EQ(p.height, c.newHeight) << c.what;
    }
}

class MainWindowLife : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(platform::dataSetFolder()).removeRecursively();
        QFile::remove(platform::toolbarConfigurationFile());
    }
    void TearDown() override
    {
        QDir(platform::dataSetFolder()).removeRecursively();
        QFile::remove(platform::toolbarConfigurationFile());
    }

    static MenuBar1* barOf(Window1& w) { return qobject_cast<MenuBar1*>(w.menuWidget()); }
    static QAction* item(Window1& w, const char* name) { return barOf(w)->item(QLatin1String(name)); }
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(MainWindowLife, OpensWithANewUnchangedDesignAndTheListFocused)
{
    // One data set in the folder: listed, not loaded.
    {
        Window1 maker;
        QDir().mkpath(platform::dataSetFolder());
        maker.InitDataset();
        ASSERT_TRUE(maker.SaveDataset(platform::dataSetFolder() + QStringLiteral("/Spring")));
    }
    Window1 w;
    ASSERT_NE(barOf(w), nullptr);
    w.show();
    EXPECT_EQ(w.focusWidget(), static_cast<QWidget*>(w.ListBox1));
    EXPECT_FALSE(w.pChanged);
    EXPECT_TRUE(w.pFdata.isEmpty());
    EXPECT_EQ(w.pDataset.integer(DesignKey::size), 0);
    EXPECT_EQ(w.pCanvas1W[2], 337);
    EXPECT_EQ(w.pCanvas1H[2], 391);
    EXPECT_EQ(w.Canvas1->size(), QSize(255, 260));
    ASSERT_EQ(w.ListBox1->ListCount(), 1);
    EXPECT_EQ(w.ListBox1->Cell(0, 0), QStringLiteral("Spring"));
    EXPECT_EQ(w.ListBox1->ListIndex(), -1);
    // No question, no notice on the way.
    EXPECT_TRUE(dialogs->shown.empty());

    barOf(w)->runEnablingPass();
    EXPECT_FALSE(item(w, "FileSave")->isEnabled());
    EXPECT_TRUE(item(w, "FileOpen")->isEnabled());
    EXPECT_TRUE(item(w, "FileSaveAs")->isEnabled());
    EXPECT_TRUE(item(w, "FilePrint")->isEnabled());
    w.wChanged(true);
    EXPECT_TRUE(item(w, "FileSave")->isEnabled());

    // Placed five points below the top of the screen's available area.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w.frameGeometry().top(), avail.top() + 5);
    // The content keeps its size.
    EXPECT_EQ(w.content->size(), QSize(780, 660));
}

TEST_F(MainWindowLife, OpenRunsOnlyOnTheFirstShow)
{
    Window1 w;
    w.show();
    w.wChanged(true);
    w.pDataset.set(DesignKey::size, 3);
    w.hide();
    w.show();
    EXPECT_TRUE(w.pChanged);
    EXPECT_EQ(w.pDataset.integer(DesignKey::size), 3);
}

TEST_F(MainWindowLife, TenCommandsAreBoundByItemName)
{
    Window1 w;
    for (const char* name : {"FilePrint", "FileSave", "FileSaveAs", "FileOpen", "FileExport", "OpAnn",
                             "WinBringAllFront", "WinCollapse", "ViewAppear", "ViewCustomize"})
        EXPECT_TRUE(barOf(w)->isBound(QLatin1String(name))) << name;
}

TEST_F(MainWindowLife, FileCommandsReachTheirOperations)
{
    Window1 w;
    w.show();
    barOf(w)->runEnablingPass();
    w.wChanged(true);

    // Open: the open dialog; a data set chosen there is not loaded over the
    // changed design before the question. "キャンセル" keeps the design,
    // "保存しない" lets the chosen data set replace it.
    QDir().mkpath(platform::dataSetFolder());
    const QString chosen = platform::dataSetFolder() + QStringLiteral("/CD design");
    {
        documents::DesignRecord design = documents::newDesign(QDate(2027, 1, 1), Globals::gPref);
        design.set(DesignKey::size, int64_t(2));
        ASSERT_TRUE(documents::writeDataSetFile(chosen, design));
    }
    dialogs->fileAnswers.push_back(chosen);
    dialogs->alertAnswers.push_back(platform::AlertCancel);
    EXPECT_TRUE(barOf(w)->choose(QStringLiteral("FileOpen")));
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::OpenFile).size(), 1u);
    auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("内容が変更されています。保存しますか？"));
    EXPECT_EQ(alerts[0].alert.buttons, 3);
    EXPECT_TRUE(w.pChanged);
    EXPECT_TRUE(w.pFdata.isEmpty());
    EXPECT_EQ(w.pDataset.integer(DesignKey::size), 0);

    dialogs->fileAnswers.push_back(chosen);
    dialogs->alertAnswers.push_back(platform::AlertAlternate);
    EXPECT_TRUE(barOf(w)->choose(QStringLiteral("FileOpen")));
    alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].alert.message, QStringLiteral("内容が変更されています。保存しますか？"));
    EXPECT_FALSE(w.pChanged);
    EXPECT_EQ(w.pFdata, chosen);
    EXPECT_EQ(w.pDataset.integer(DesignKey::size), 2);
    EXPECT_EQ(w.Canvas1->size(), QSize(337, 391));
    // Back to a new design without a file, changed.
    w.InitDefault();
    w.wChanged(true);

    // Save of a design without a file asks for one; Save As always does.
    EXPECT_TRUE(barOf(w)->choose(QStringLiteral("FileSave")));
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::SaveFile).size(), 1u);
    EXPECT_TRUE(barOf(w)->choose(QStringLiteral("FileSaveAs")));
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::SaveFile).size(), 2u);

    // Save As into the folder: saved, no longer changed, Save disabled.
    dialogs->fileAnswers.push_back(platform::dataSetFolder() + QStringLiteral("/Autumn"));
    QDir().mkpath(platform::dataSetFolder());
    barOf(w)->choose(QStringLiteral("FileSaveAs"));
    EXPECT_FALSE(w.pChanged);
    EXPECT_TRUE(QFile::exists(platform::dataSetFolder() + QStringLiteral("/Autumn")));
    EXPECT_FALSE(item(w, "FileSave")->isEnabled());

    // Export asks for a picture file.
    barOf(w)->choose(QStringLiteral("FileExport"));
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::SaveFile).size(), 4u);
}

TEST_F(MainWindowLife, MinimiseAndRestoreSwitchTheWindowMenuMark)
{
    Window1 w;
    w.show();
    QAction* entry = item(w, "WinWindow1");
    ASSERT_NE(entry, nullptr);
    // A restore without a minimise before it changes nothing.
    entry->setProperty("onStateImage", QStringLiteral("untouched"));
    w.Event_Restore();
    EXPECT_EQ(entry->property("onStateImage").toString(), QStringLiteral("untouched"));

    EXPECT_TRUE(barOf(w)->choose(QStringLiteral("WinCollapse")));
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(w.pMinimize);
    EXPECT_EQ(entry->property("onStateImage").toString(), QStringLiteral("diamond"));
    EXPECT_TRUE(entry->isChecked());

    w.showNormal();
    EXPECT_FALSE(w.pMinimize);
    EXPECT_EQ(entry->property("onStateImage").toString(), QStringLiteral("check"));
    EXPECT_TRUE(entry->isChecked());
}

TEST_F(MainWindowLife, ToolbarCommandsGoToTheNativeWindow)
{
    Window1 w;
    w.show();
    QToolBar* bar = w.findChild<QToolBar*>(QStringLiteral("MySampleToolbar"));
    ASSERT_NE(bar, nullptr);
    QAction* appear = item(w, "ViewAppear");
    EXPECT_EQ(appear->text(), QStringLiteral("ツールバーを隠す"));
    // Hidden by other means: the caption stays until the command runs.
    bar->hide();
    EXPECT_EQ(appear->text(), QStringLiteral("ツールバーを隠す"));
    barOf(w)->choose(QStringLiteral("ViewAppear"));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(appear->text(), QStringLiteral("ツールバーを隠す"));
    barOf(w)->choose(QStringLiteral("ViewAppear"));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(appear->text(), QStringLiteral("ツールバーを表示"));

    QStringList sent;
    objc::setMessageObserver([&](const objc::Id& r, objc::Sel s, const std::vector<objc::Value>& args) {
        if (s.name().endsWith(QLatin1Char(':')))
            sent << (r ? r->isa->name : QStringLiteral("nil")) + QLatin1Char(' ') + s.name()
                        + (args.size() == 1 && std::holds_alternative<std::monostate>(args[0]) ? QStringLiteral(" nil") : QString());
    });
    EXPECT_TRUE(barOf(w)->choose(QStringLiteral("ViewCustomize")));
    EXPECT_TRUE(barOf(w)->choose(QStringLiteral("WinBringAllFront")));
    objc::setMessageObserver({});
    EXPECT_TRUE(sent.contains(QStringLiteral("NSWindow runToolbarCustomizationPalette: nil")));
    EXPECT_TRUE(sent.contains(QStringLiteral("NSApplication arrangeInFront: nil")));
}

// The close paths run the application's shutdown once and end the event
// loop with exit code 0; a changed design is asked about first.
class MainWindowClose : public MainWindowLife {
protected:
    int runUntilQuit(const std::function<void()>& start)
    {
        // Only a failure would leave the loop running: end it with 99.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        QTimer::singleShot(0, start);
        return QCoreApplication::exec();
    }
    QString prefFile() const { return platform::preferencesSubfolder() + QStringLiteral("/pref"); }
    // No preference file yet: the shutdown's save makes a new one.
    void removePrefFile() const
    {
        QDir().mkpath(platform::preferencesSubfolder());
        QFile::remove(prefFile());
    }
    static void attachAndShow(App& app, Window1& w)
    {
        app.attachMainWindow(&w);
        w.show();
    }
};

TEST_F(MainWindowClose, ClosingAnUnchangedDesignSavesOnceAndExitsWithZero)
{
    removePrefFile();
    App app;
    Window1 w;
    attachAndShow(app, w);
    EXPECT_EQ(runUntilQuit([&w] { w.close(); }), 0);
    EXPECT_TRUE(app.hasClosed());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFile::exists(prefFile()));
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
}

TEST_F(MainWindowClose, QuitShortcutWithAnUnchangedDesignExitsWithZero)
{
    removePrefFile();
    App app;
    Window1 w;
    attachAndShow(app, w);
    EXPECT_EQ(runUntilQuit([&app] { app.menuBar()->item(QStringLiteral("FileQuit"))->trigger(); }), 0);
    EXPECT_TRUE(app.hasClosed());
    EXPECT_TRUE(QFile::exists(prefFile()));
}

TEST_F(MainWindowClose, ChangedDesignIsAskedAboutAndCancelKeepsTheWindowOpen)
{
    // A preferences folder for the shutdown to write into: only the
    // questions are alerts here.
    removePrefFile();
    App app;
    Window1 w;
    attachAndShow(app, w);
    w.wChanged(true);

    dialogs->alertAnswers.push_back(platform::AlertCancel);
    w.close();
    const auto asked = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].alert.message, QStringLiteral("内容が変更されています。保存しますか？"));
    EXPECT_EQ(asked[0].alert.cancelCaption, QStringLiteral("キャンセル"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(app.hasClosed());
    EXPECT_TRUE(w.pChanged);

    // Dropping the changes lets the close go on, through the shutdown once.
    dialogs->alertAnswers.push_back(platform::AlertAlternate);
    EXPECT_EQ(runUntilQuit([&w] { w.close(); }), 0);
    EXPECT_TRUE(app.hasClosed());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Alert).size(), 2u);
}

// A desktop ending the session, as the quit check sees it.
struct FakeSessionQuit : SessionQuitRequest {
    bool interactionAllowed = true;
    int interactions = 0, releases = 0, cancels = 0;
    bool allowsInteraction() override
    {
        ++interactions;
        return interactionAllowed;
    }
    void release() override { ++releases; }
    void cancel() override { ++cancels; }
};

TEST_F(MainWindowClose, EndOfSessionAsksAboutAChangedDesignOrKeepsIt)
{
    struct Case {
        const char* label;
        bool changed;
        bool interactionAllowed;
        std::optional<int> answer; // the answer to the question, when it is asked
        bool saved;                // the design's file written
        bool cancelled;            // the end of the session cancelled
        bool changedAfter;
    };
    const Case cases[] = {
        {"unchanged", false, true, std::nullopt, false, false, false},
        {"save", true, true, platform::AlertAction, true, false, false},
        {"don't save", true, true, platform::AlertAlternate, false, false, false},
        {"cancel", true, true, platform::AlertCancel, false, true, true},
        {"no time to ask", true, false, std::nullopt, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        App app;
        Window1 w;
        attachAndShow(app, w);
        dialogs->shown.clear();
        QDir().mkpath(platform::dataSetFolder());
        w.pFdata = platform::dataSetFolder() + QStringLiteral("/Session");
        QFile::remove(w.pFdata);
        w.wChanged(c.changed);
        if (c.answer)
            dialogs->alertAnswers.push_back(*c.answer);

        FakeSessionQuit session;
        session.interactionAllowed = c.interactionAllowed;
        app.commitSessionData(session);

        const auto asked = dialogs->shownOf(platform::ShownDialog::Alert);
        ASSERT_EQ(asked.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(asked[0].alert.message, QStringLiteral("内容が変更されています。保存しますか？"));
            EXPECT_EQ(session.releases, 1); // the interaction is ended after the answer
        }
        EXPECT_EQ(session.cancels, c.cancelled ? 1 : 0);
        EXPECT_EQ(QFile::exists(w.pFdata), c.saved);
        EXPECT_EQ(w.pChanged, c.changedAfter);
        // The session's question never runs the shutdown itself.
        EXPECT_FALSE(app.hasClosed());
        dialogs->alertAnswers.clear();
        app.attachMainWindow(nullptr);
    }
}

// Ctrl+Q in the window reaches "終了" at the end of the File menu and takes
// the one quit road: the window is asked to close, so a changed design is
// asked about. "キャンセル" keeps the window, the design and the loop running.
TEST_F(MainWindowClose, CtrlQAsksAboutAChangedDesignAndCancelKeepsItAll)
{
    removePrefFile();
    App app;
    Window1 w;
    attachAndShow(app, w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QAction* quit = item(w, "FileQuit");
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->isVisible());
    EXPECT_EQ(barOf(w)->menu(QStringLiteral("FileMenu"))->actions().constLast(), quit);
    w.wChanged(true);

    // Once the question has been answered the loop is still running: look at
    // the state there (ending the loop runs the shutdown), then end it with a
    // code of our own to show that the quit stopped.
    dialogs->alertAnswers.push_back(platform::AlertCancel);
    bool visible = false, changed = false, closed = true, prefWritten = true;
    QTimer asked;
    QObject::connect(&asked, &QTimer::timeout, [&] {
        if (dialogs->shownOf(platform::ShownDialog::Alert).empty())
            return;
        asked.stop();
        visible = w.isVisible();
        changed = w.pChanged;
        closed = app.hasClosed();
        prefWritten = QFile::exists(prefFile());
        QCoreApplication::exit(7);
    });
    asked.start(10);
    EXPECT_EQ(runUntilQuit([&w] { QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); }), 7);
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("内容が変更されています。保存しますか？"));
    EXPECT_TRUE(visible);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(prefWritten);
}

// "保存しない" lets Ctrl+Q end the program through the shutdown, once.
TEST_F(MainWindowClose, CtrlQWithoutSavingQuitsThroughTheShutdown)
{
    removePrefFile();
    App app;
    Window1 w;
    attachAndShow(app, w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.wChanged(true);

    dialogs->alertAnswers.push_back(platform::AlertAlternate);
    EXPECT_EQ(runUntilQuit([&w] { QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); }), 0);
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Alert).size(), 1u);
    EXPECT_TRUE(app.hasClosed());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFile::exists(prefFile()));
}

} // namespace
