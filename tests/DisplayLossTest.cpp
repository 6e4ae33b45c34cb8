// When the display goes away (the X server or Wayland compositor gone), Qt
// logs one warning and ends the process right after it. What the quit
// writes (pref, anvsy, printSetup, the font cache) is written in between,
// as a stop signal's quit writes it: checked on the message hook alone, on
// the application and its window in this process, and on the real program
// whose own X server is taken away, alone and under the README's command
// for a machine without a display, stopped by Ctrl+C.
#include "AnniversaryBytes.h"
#include "LogCapture.h"
#include "OwnXServer.h"
#include "PrefBytes.h"
#include "PrefsFolderFixture.h"
#include "ProcFolders.h"
#include "GroupEnding.h"
#include "TestProcess.h"
#include "ProgramHome.h"
#include "ShutdownRuns.h"

#include "anniversaries/AnniversaryFile.h"
#include "app/App.h"
#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "app/PreferenceFile.h"
#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"
#include "platform/DisplayLoss.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PreferenceSlots.h"
#include "print/PageSetupStore.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using testsupport::aPageSetupText;
using testsupport::bytesOf;
using testsupport::finishes;
using testsupport::runEventLoop;
using testsupport::oneAnniversaryFile;
using testsupport::writeFile;

namespace {

// The last words of Qt's platform plugins, as they log them.
constexpr char kX11Broke[] = "The X11 connection broke (error 1). Did the X11 server die?";

// The messages that reach the handler installed before a hook.
class MessagesBefore {
public:
    MessagesBefore()
    {
        clear();
        m_previous = qInstallMessageHandler(&MessagesBefore::handle);
    }
    ~MessagesBefore() { qInstallMessageHandler(m_previous); }
    MessagesBefore(const MessagesBefore&) = delete;
    MessagesBefore& operator=(const MessagesBefore&) = delete;

    QStringList texts() const
    {
        std::lock_guard<std::mutex> hold(mutex());
        return got();
    }
    void clear()
    {
        std::lock_guard<std::mutex> hold(mutex());
        got().clear();
    }
    // The texts one a line, for comparing and showing.
    std::string lines() const { return texts().join(QLatin1Char('\n')).toStdString(); }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> hold(mutex());
        got() << text;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& got()
    {
        static QStringList texts;
        return texts;
    }
    QtMessageHandler m_previous = nullptr;
};

// What this process writes to its error output while work runs.
QByteArray errorOutputOf(const std::function<void()>& work)
{
    QTemporaryFile file;
    if (!file.open())
        return "<no temporary file>";
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    work();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

// ---- the hook alone -----------------------------------------------------------

TEST(DisplayLossHook, ActsOnceOnTheLastWordsOfXOrWaylandAndPassesEveryMessageOn)
{
    struct Case {
        const char* what;
        QtMsgType type;
        const char* text;
        bool displayGone;
    };
    const Case cases[] = {
        {"xcb", QtWarningMsg, kX11Broke, true},
        {"xcb, another error", QtWarningMsg, "The X11 connection broke (error 2). Did the X11 server die?", true},
        {"Wayland, the compositor gone", QtWarningMsg, "The Wayland connection broke. Did the Wayland compositor die?",
         true},
        {"Wayland, a protocol error", QtWarningMsg,
         "The Wayland connection experienced a fatal error: Protocol error", true},
        {"logged as critical", QtCriticalMsg, kX11Broke, true},
        {"an X error the connection lives through", QtWarningMsg,
         "qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow), sequence: 1", false},
        {"the same words only quoted", QtWarningMsg, "a log line: The X11 connection broke (error 1).", false},
        {"the same words as information", QtInfoMsg, kX11Broke, false},
        {"the same words as debug output", QtDebugMsg, kX11Broke, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessagesBefore before;
        int acted = 0;
        {
            platform::DisplayLossHook hook([&acted] { ++acted; });
            // A second hook made while one lives installs nothing: its action
            // never runs, and its end leaves the first in place.
            { platform::DisplayLossHook second([&acted] { acted += 100; }); }
            platform::DisplayLossHook third([&acted] { acted += 1000; });
            for (int i = 0; i < 2; ++i)
                qt_message_output(c.type, QMessageLogContext(), QString::fromUtf8(c.text));
            QMessageLogger().warning("something else");
            // Once only, however often the words come.
            EXPECT_EQ(acted, c.displayGone ? 1 : 0);
            // Words that do not tell of a lost display leave the one time
            // for the words that do.
            QMessageLogger().warning("%s", kX11Broke);
            EXPECT_EQ(acted, 1);
        }
        // Every message goes on to the handler before, in order.
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(before.lines(),
                  QStringList({text, text, QStringLiteral("something else"), QString::fromUtf8(kX11Broke)})
                      .join('\n')
                      .toStdString());
        // With the hook gone, the handler before is back, and nothing acts.
        before.clear();
        QMessageLogger().warning("%s", kX11Broke);
        EXPECT_EQ(acted, 1);
        EXPECT_EQ(before.lines(), std::string(kX11Broke));
        // A hook made afterwards is one of its own: it acts, once.
        {
            platform::DisplayLossHook later([&acted] { acted += 10; });
            QMessageLogger().warning("%s", kX11Broke);
            QMessageLogger().warning("%s", kX11Broke);
        }
        EXPECT_EQ(acted, 11);
    }
}

TEST(DisplayLossHook, OutsideTheMainThreadTheActionDoesNotRunAndThatIsLogged)
{
    MessagesBefore before;
    int acted = 0;
    const QByteArray errors = errorOutputOf([&acted] {
        platform::DisplayLossHook hook([&acted] { ++acted; });
        std::thread other([] { QMessageLogger().warning("%s", kX11Broke); });
        other.join();
    });
    EXPECT_EQ(acted, 0);
    EXPECT_TRUE(before.texts().contains(QString::fromUtf8(kX11Broke)));
    // A record made inside a message handler goes to the error output
    // directly; where Qt passes it to the handlers, the one before gets it.
    const QString record = QStringLiteral("not in the main thread");
    EXPECT_TRUE(QString::fromUtf8(errors).contains(record) || !before.texts().filter(record).isEmpty())
        << errors.toStdString();
}

// ---- the application and its window, in this process ----------------------------

namespace {

class DisplayLossQuit : public testsupport::PrefsFolderFixture {
protected:
    static QString inPrefs(const char* name) { return fileInSubfolder(QString::fromLatin1(name)); }

    static anniversaries::Anniversary anAnniversary()
    {
        return anniversaries::Anniversary{platform::Value("2030"), platform::Value("1"), platform::Value("2"),
                                          QStringLiteral("記念日")};
    }
};

// The scripted service, except that the first notice waits as one on the
// screen does, and while it waits the display goes away. What the program
// has done by the moment its action returns is all it does: the process
// ends there. The test looks then (lost), and lets the wait end, which it
// never would with the display gone.
class DisplayGoneDuringANotice : public platform::ScriptedDialogs {
public:
    DisplayGoneDuringANotice(App& app, std::function<void()> lost) : m_app(app), m_lost(std::move(lost)) {}
    int alert(const platform::AlertRequest& request) override
    {
        const int answer = ScriptedDialogs::alert(request);
        if (!m_waited) {
            m_waited = true;
            QEventLoop wait;
            QTimer::singleShot(0, &wait, [this, &wait] {
                m_app.quitOnDisplayLoss();
                m_lost();
                wait.quit();
            });
            wait.exec();
        }
        return answer;
    }

private:
    App& m_app;
    std::function<void()> m_lost;
    bool m_waited = false;
};

} // namespace

TEST_F(DisplayLossQuit, TheQuitsFilesAreWrittenWithoutAQuestionAndTheChangedDesignIsNotSaved)
{
    // Through the hook as main() installs it: Qt's warning is all it takes.
    platform::ScopedScriptedDialogs dialogs;
    QTemporaryDir dataSets;
    const QString design = dataSets.filePath(QStringLiteral("design"));
    const QByteArray designBytes = documents::encodeDataSet(documents::newDesign(QDate(2001, 1, 1), {}));
    writeFile(design, designBytes);
    {
        App app;
        platform::DisplayLossHook hook([&app] { app.quitOnDisplayLoss(); });
        app.Open();
        writeFile(inPrefs("anvsy"), oneAnniversaryFile());
        Window1 window;
        app.attachMainWindow(&window);
        window.show();
        ASSERT_EQ(window.pAnvsy.size(), 1);
        // An anniversary added in this run, a preference and a page setup
        // changed, and a design changed and not saved.
        window.pAnvsy.append(anAnniversary());
        window.pFroot = dataSets.path();
        window.LoadDataset(design);
        window.pDataset.set(documents::DesignKey::stYY, platform::Value(int64_t(2050)));
        window.wChanged(true);
        const QString setup = testsupport::changePreferencesAndKeepPageSetup();
        QFile::remove(inPrefs("anvsy"));
        dialogs->shown.clear();

        QMessageLogger().warning("%s", kX11Broke);
        EXPECT_TRUE(app.hasClosed());
        EXPECT_TRUE(dialogs->shown.empty()) << "no question, no notice";

        ASSERT_NO_FATAL_FAILURE(testsupport::expectPreferencesAsChanged(inPrefs("pref")));
        const auto anvsy = anniversaries::loadAnniversaryFile(platform::preferencesSubfolder());
        ASSERT_EQ(anvsy.list.size(), 2);
        EXPECT_EQ(anvsy.list[1].tt.text(), QStringLiteral("記念日"));
        EXPECT_EQ(bytesOf(inPrefs("printSetup")), print::encodePrintSetupFile(setup.toUtf8()));
        EXPECT_EQ(bytesOf(design), designBytes);
        EXPECT_TRUE(window.pChanged);

        // Written once: the window's close that would follow in a program
        // still running writes nothing again.
        for (const char* name : {"pref", "printSetup"})
            ASSERT_TRUE(QFile::remove(inPrefs(name)));
        window.close();
        app.quitOnDisplayLoss();
        EXPECT_FALSE(QFileInfo::exists(inPrefs("pref")));
        EXPECT_FALSE(QFileInfo::exists(inPrefs("printSetup")));
        EXPECT_TRUE(dialogs->shown.empty());
    }
}

TEST_F(DisplayLossQuit, WhatCannotBeWrittenIsLoggedWithItsReasonInsteadOfANotice)
{
    platform::ScopedScriptedDialogs dialogs;
    testsupport::VellorinLogCapture log(false);
    App app;
    app.Open();
    // A folder in the place of each file: none can be replaced.
    for (const char* name : {"pref", "anvsy", "printSetup"})
        ASSERT_TRUE(QDir().mkpath(inPrefs(name)));
    Window1 window;
    app.attachMainWindow(&window);
    window.pAnvsy.append(anAnniversary());
    Globals::gPref[prefs::kKeepPageSetup] = 1;
    Globals::gPrintSetup.insert(QStringLiteral("SetupString"), platform::Value(aPageSetupText()));
    dialogs->shown.clear();

    app.quitOnDisplayLoss();
    EXPECT_TRUE(app.hasClosed());
    EXPECT_TRUE(dialogs->shown.empty()) << "a notice on a display that is gone";
    // Warnings: recorded even with the category's information off.
    for (const char* name : {"pref", "anvsy", "printSetup"}) {
        SCOPED_TRACE(name);
        const QStringList records = log.recordsWith(QString::fromLatin1(name) + QStringLiteral(" not written"));
        ASSERT_EQ(records.size(), 1) << log.records().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(records[0].contains(QStringLiteral("could not be created or written")))
            << records[0].toStdString();
    }
    for (const char* name : {"pref", "anvsy", "printSetup"})
        EXPECT_TRUE(QFileInfo(inPrefs(name)).isDir()) << name;
}

TEST_F(DisplayLossQuit, AfterAStopSignalsQuitIsOverNothingIsWrittenAgain)
{
    // Ctrl+C under xvfb-run: the program's SIGINT may be handled first, its
    // quit over, before the loss of Xvfb is seen. Then the display's quit
    // finds nothing left to write, and tells so.
    platform::ScopedScriptedDialogs dialogs;
    testsupport::VellorinLogCapture log;
    App app;
    app.Open();
    Window1 window;
    app.attachMainWindow(&window);
    window.pAnvsy.append(anAnniversary());
    // Delivered by the event loop, as a signal is, which it ends.
    ASSERT_EQ(runEventLoop([&app] { app.stopOnSignal(SIGINT); }).exitCode, 0);
    ASSERT_TRUE(app.hasClosed());
    for (const char* name : {"pref", "anvsy"}) {
        ASSERT_TRUE(QFileInfo(inPrefs(name)).isFile()) << name;
        ASSERT_TRUE(QFile::remove(inPrefs(name)));
    }
    dialogs->shown.clear();

    app.quitOnDisplayLoss();
    EXPECT_FALSE(QFileInfo::exists(inPrefs("pref")));
    EXPECT_FALSE(QFileInfo::exists(inPrefs("anvsy")));
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(log.recordsWith(QStringLiteral("the quit's files were written before")).size(), 1)
        << log.records().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DisplayLossQuit, AStopSignalsQuitWaitingOnANoticeIsFinishedWithoutNoticesAndNothingTwice)
{
    // "pref" and "anvsy" cannot be replaced (a folder of each name). A stop
    // signal's quit shows the notice of "pref"; while it waits, the display
    // goes away. The saves the quit had not reached run then, telling
    // "anvsy" in the log rather than on the screen, and none runs again when
    // the notice's wait ends.
    App app;
    std::optional<testsupport::VellorinLogCapture> log;
    // At the moment the process would end.
    QStringList recordsWhenLost;
    QByteArray printSetupWhenLost;
    auto service = std::make_unique<DisplayGoneDuringANotice>(app, [&] {
        recordsWhenLost = log->records();
        printSetupWhenLost = bytesOf(inPrefs("printSetup"));
    });
    DisplayGoneDuringANotice* notices = service.get();
    platform::setDialogService(std::move(service));
    {
        log.emplace(false);
        app.Open();
        ASSERT_TRUE(QDir().mkpath(inPrefs("pref")));
        ASSERT_TRUE(QDir().mkpath(inPrefs("anvsy")));
        Window1 window;
        app.attachMainWindow(&window);
        window.pAnvsy.append(anAnniversary());
        Globals::gPref[prefs::kKeepPageSetup] = 1;
        const QString setup = aPageSetupText();
        Globals::gPrintSetup.insert(QStringLiteral("SetupString"), platform::Value(setup));
        notices->shown.clear();

        // Delivered by the event loop, as a signal is, which it ends.
        EXPECT_EQ(runEventLoop([&app] { app.stopOnSignal(SIGTERM); }).exitCode, 0);
        EXPECT_TRUE(app.hasClosed());
        const auto alerts = notices->shownOf(platform::ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u) << "only the notice of pref, shown before the display went";
        EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
        EXPECT_EQ(printSetupWhenLost, print::encodePrintSetupFile(setup.toUtf8()));
        EXPECT_EQ(recordsWhenLost.filter(QStringLiteral("anvsy not written")).size(), 1)
            << recordsWhenLost.join(QLatin1Char('\n')).toStdString();
        // Nothing more once the notice's wait ended, nothing twice.
        EXPECT_EQ(log->records(), recordsWhenLost);
        EXPECT_TRUE(log->recordsWith(QStringLiteral("pref not written")).isEmpty());
        log.reset();
    }
    platform::setDialogService(nullptr);
}

namespace {

// The scripted service, except that the first alert (the question about a
// changed design, or a notice of the quit) may wait as one on the screen
// does, and whileTheFirstWaits runs while it waits.
class FirstAlertWaits : public platform::ScriptedDialogs {
public:
    std::function<void()> whileTheFirstWaits;

    int alert(const platform::AlertRequest& request) override
    {
        const int answer = ScriptedDialogs::alert(request);
        if (whileTheFirstWaits && shownOf(platform::ShownDialog::Alert).size() == 1) {
            QEventLoop wait;
            QTimer::singleShot(0, &wait, whileTheFirstWaits);
            wait.exec();
        }
        return answer;
    }
};

// Puts the real dialog service back when it goes.
struct DialogServiceBack {
    ~DialogServiceBack() { platform::setDialogService(nullptr); }
};

constexpr char kQuestion[] = "内容が変更されています。保存しますか？";
constexpr char kNotSaved[] = "ファイルを開けません。";

} // namespace

TEST_F(DisplayLossQuit, AQuitAskedForEndsWithZeroOneTakenBackAtTheQuestionOrNeverAskedWithOne)
{
    // The quit command and a close of the main window ask for the quit from
    // the moment they come, while the question about a changed design or a
    // notice of the quit still waits: the display going away then ends the
    // program as that quit would, status 0. A quit the user took back at
    // the question ("キャンセル") is no longer asked for, and without one
    // Qt's status for a lost display stands, 1. The quit's files are
    // written in every case, the changed design never saved. The display
    // may be found gone in the very turn of the event loop that runs the
    // quit command (the X connection's read meets its end while the key
    // press is handled), before Qt's quit queued behind it closes the
    // window: that quit was asked for all the same.
    enum class Ask { Nothing, QuitCommand, QuitCommandAndDisplayGone, CloseWindow };
    struct Case {
        const char* what;
        Ask ask;
        bool changedDesign; // the question is asked
        bool prefBlocked;   // a folder in the place of "pref": its notice is shown
        bool takenBack;     // the first alert, the question, answered "キャンセル" at once
        const char* firstAlert;
        int status; // what the process ends with
    };
    const Case cases[] = {
        {"the quit command, its question waiting", Ask::QuitCommand, true, false, false, kQuestion, 0},
        {"the main window closed, its question waiting", Ask::CloseWindow, true, false, false, kQuestion, 0},
        {"the quit command, its notice of pref waiting", Ask::QuitCommand, false, true, false, kNotSaved, 0},
        {"the quit command, the display gone in its turn, before Qt's queued quit", Ask::QuitCommandAndDisplayGone,
         true, false, false, nullptr, 0},
        {"the quit command taken back at the question", Ask::QuitCommand, true, false, true, kQuestion, 1},
        {"the close taken back at the question", Ask::CloseWindow, true, false, true, kQuestion, 1},
        {"no quit asked for", Ask::Nothing, true, false, false, nullptr, 1},
    };
    QTemporaryDir dataSets;
    const QString design = dataSets.filePath(QStringLiteral("design"));
    const QByteArray designBytes = documents::encodeDataSet(documents::newDesign(QDate(2001, 1, 1), {}));
    writeFile(design, designBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(platform::preferencesSubfolder()).removeRecursively();
        auto service = std::make_unique<FirstAlertWaits>();
        FirstAlertWaits* dialogs = service.get();
        platform::setDialogService(std::move(service));
        DialogServiceBack serviceBack;

        App app;
        // As main() installs it: the status the process ends with.
        std::optional<int> status;
        platform::DisplayLossHook hook([&app, &status] { status = app.quitOnDisplayLoss() ? 0 : 1; });
        // What the program has done when the hook's action returns is all it
        // does: the process ends there. So the files are looked at then, and
        // every event loop is ended as the process would end them.
        QByteArray designWhenLost;
        bool prefWhenLost = false;
        qsizetype anniversariesWhenLost = -1;
        const auto loseTheDisplay = [&] {
            QMessageLogger().warning("%s", kX11Broke);
            designWhenLost = bytesOf(design);
            prefWhenLost = QFileInfo(inPrefs("pref")).isFile();
            anniversariesWhenLost = anniversaries::loadAnniversaryFile(platform::preferencesSubfolder()).list.size();
            QCoreApplication::exit(0);
        };
        app.Open();
        Window1 window;
        app.attachMainWindow(&window);
        window.show();
        window.pAnvsy.append(anAnniversary());
        window.pFroot = dataSets.path();
        window.LoadDataset(design);
        if (c.changedDesign) {
            window.pDataset.set(documents::DesignKey::stYY, platform::Value(int64_t(2050)));
            window.wChanged(true);
        }
        testsupport::changePreferencesAndKeepPageSetup();
        if (c.prefBlocked) {
            ASSERT_TRUE(QDir().mkpath(inPrefs("pref")));
        }
        dialogs->shown.clear();
        if (c.takenBack)
            dialogs->alertAnswers.push_back(platform::AlertCancel);
        else if (c.ask == Ask::QuitCommand || c.ask == Ask::CloseWindow)
            dialogs->whileTheFirstWaits = loseTheDisplay;

        // The display goes away while the first alert waits, or once the
        // event loop runs on after the question was answered.
        QTimer afterTheQuestion;
        QObject::connect(&afterTheQuestion, &QTimer::timeout, [&] {
            if (!c.takenBack || !dialogs->shownOf(platform::ShownDialog::Alert).empty()) {
                afterTheQuestion.stop();
                loseTheDisplay();
            }
        });
        const testsupport::LoopRun run = runEventLoop([&] {
            if (c.ask == Ask::QuitCommand)
                app.menuBar()->item(QStringLiteral("FileQuit"))->trigger();
            else if (c.ask == Ask::QuitCommandAndDisplayGone) {
                app.menuBar()->item(QStringLiteral("FileQuit"))->trigger();
                loseTheDisplay();
            } else if (c.ask == Ask::CloseWindow)
                window.close();
            if (c.takenBack || c.ask == Ask::Nothing)
                afterTheQuestion.start(10);
        });
        // The process ends with the display: nothing Qt had queued then (the
        // quit command's own quit) runs, in this loop or in a later one.
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        ASSERT_FALSE(run.guardFired) << "the display never went";
        ASSERT_TRUE(status.has_value()) << "the hook did not run";
        EXPECT_EQ(*status, c.status);

        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        if (c.firstAlert) {
            ASSERT_EQ(alerts.size(), 1u) << "one alert, shown before the display went; none after";
            EXPECT_EQ(alerts[0].alert.message, QString::fromUtf8(c.firstAlert));
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        EXPECT_EQ(prefWhenLost, !c.prefBlocked);
        EXPECT_EQ(anniversariesWhenLost, 1);
        EXPECT_EQ(designWhenLost, designBytes) << "the changed design was saved";
    }
}

// ---- the real program ---------------------------------------------------------

namespace {

// A home with "pref" and "anvsy" as the program writes them, dated far
// back so that a rewrite shows.
class DisplayHome : public testsupport::ProgramHome {
public:
    using testsupport::ProgramHome::ProgramHome;

    QString anvsy() const { return inPrefs("anvsy"); }

    void writeFiles() const
    {
        writeFile(pref(), prefbytes::defaultPrefFile());
        writeFile(anvsy(), oneAnniversaryFile());
    }

    // Both files rewritten with what they held (the program writes them back
    // byte for byte), and nothing left beside them: a write cut short leaves
    // its temporary file. The lock of a copy that did not reach the end of
    // main() stays, as a killed copy's does; the next start takes it.
    void expectFilesRewrittenWhole() const
    {
        EXPECT_EQ(bytesOf(pref()), prefbytes::defaultPrefFile());
        EXPECT_EQ(bytesOf(anvsy()), oneAnniversaryFile());
        for (const QString& path : {pref(), anvsy()})
            EXPECT_GE(QFileInfo(path).lastModified().date().year(), 2020) << path.toStdString() << " not rewritten";
        const QStringList known{QStringLiteral(".lock"), QStringLiteral("anvsy"), QStringLiteral("fontList3"),
                                QStringLiteral("pref")};
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(prefs()).entryList(all))
            EXPECT_TRUE(known.contains(name)) << name.toStdString();
    }

    // A later start, offscreen, quits by its quit command with status 0: a
    // notice (of a missing or unreadable file) would wait there for ever,
    // and the bounded wait ends it as a failure.
    void expectALaterStartWithoutANotice() const
    {
        testsupport::TestProcess later;
        Start quitting;
        quitting.autoQuit = "quit";
        launch(later, quitting);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const bool ended = finishes(later, 60000);
        const QByteArray output = later.readAll();
        ASSERT_TRUE(ended) << "a later start did not end: a notice waits\n" << output.toStdString();
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << output.toStdString();
    }
};

// The program's process among those of a process group, or 0.
qint64 programInGroup(qint64 group)
{
    for (const qint64 pid : testsupport::processesInGroup(group)) {
        if (testsupport::runsExecutable(pid, testsupport::programBinary()))
            return pid;
    }
    return 0;
}

// Whether any process of the group still runs, waiting up to thirty seconds
// for the last one to end; those left then are stopped, and killed after a
// grace, so that an X server among them still removes its files.
bool groupLivesOn(qint64 group)
{
    QElapsedTimer waiting;
    waiting.start();
    while (::kill(-pid_t(group), 0) == 0) {
        if (waiting.elapsed() > 30000) {
            ::kill(-pid_t(group), SIGTERM);
            ::kill(-pid_t(group), SIGCONT);
            QThread::msleep(testsupport::groupending::kGroupGraceMs);
            ::kill(-pid_t(group), SIGKILL);
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

} // namespace

TEST(DisplayLossProgram, TheXServerGoingAwayWhileTheProgramRunsLeavesItsFilesWrittenWhole)
{
    if (!testsupport::programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (const auto why = testsupport::OwnXServer::missing())
        GTEST_SKIP() << why->toStdString();
    struct Case {
        const char* what;
        int signalNumber;
        bool stopSignalFirst; // as Ctrl+C gives the program and its Xvfb
    };
    // SIGTERM: the server closes its connections and ends; SIGKILL: they
    // are cut as they stand.
    const Case cases[] = {
        {"the X server stopped", SIGTERM, false},
        {"the X server killed", SIGKILL, false},
        {"a stop signal, then the X server killed", SIGKILL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayHome home;
        home.writeFiles();
        testsupport::OwnXServer server;
        if (!server.start(home.home.path()))
            GTEST_SKIP() << "no X server of the test's own can run here: " << server.why().toStdString();

        testsupport::TestProcess p;
        testsupport::ProgramStart onTheServer;
        onTheServer.environment = server.environment();
        home.launchRunning(p, onTheServer);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Its event loop runs, the window shown on the server.
        home.expectAnswersALaterStart();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        // Ctrl+C reaches the program and its Xvfb at once; the program may
        // then meet the lost display before it has read the signal. Held
        // stopped, it finds both waiting when it goes on.
        const pid_t program = pid_t(p.processId());
        if (c.stopSignalFirst) {
            ASSERT_EQ(::kill(program, SIGSTOP), 0);
            ASSERT_EQ(::kill(program, SIGINT), 0);
        }
        server.end(c.signalNumber);
        if (c.stopSignalFirst) {
            ASSERT_EQ(::kill(program, SIGCONT), 0);
        }
        const bool ended = finishes(p, 60000);
        const QByteArray output = p.readAll();
        ASSERT_TRUE(ended) << "the program did not end without its display\n" << output.toStdString();
        // Ended by Qt (or by the quit asked for), not by a crash.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
        if (c.stopSignalFirst) {
            // Whichever it met first, the signal or the lost display, the
            // program ends as the quit the signal asked for: status 0.
            EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
        } else {
            EXPECT_TRUE(output.contains("The X11 connection broke")) << output.toStdString();
            EXPECT_TRUE(output.contains("the quit's files are written")) << output.toStdString();
            // No quit was asked for: Qt's status for a lost display.
            EXPECT_EQ(p.exitCode(), 1) << output.toStdString();
        }
        home.expectFilesRewrittenWhole();
        home.expectALaterStartWithoutANotice();
    }
}

TEST(DisplayLossProgram, TheReadmesCommandWithoutADisplayEndsOnCtrlCWithItsFilesWritten)
{
    // `xvfb-run -a ./build/vellorin`, started from a terminal: Ctrl+C gives
    // SIGINT to the whole foreground process group, xvfb-run, Xvfb and the
    // program alike. Xvfb ends at once, and whichever the program sees
    // first, the signal or the loss of its display, it writes its files
    // once and ends. The order varies from run to run: a few runs.
    if (!testsupport::programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (const auto why = testsupport::OwnXServer::missing())
        GTEST_SKIP() << why->toStdString();
    for (const char* tool : {"xvfb-run", "xauth"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " (Debian packages xvfb, xauth) is not installed";
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        DisplayHome home;
        home.writeFiles();

        // A process group of its own, as a terminal's job is.
        testsupport::TestProcess p;
        testsupport::ProgramStart onXvfb;
        onXvfb.environment = {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("WAYLAND_DISPLAY=")};
        home.launch(p, onXvfb, {QStringLiteral("xvfb-run"), QStringLiteral("-a")});
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const qint64 group = p.processId();
        const qint64 program = testsupport::waitUntilHoldsTheLock(p, programInGroup);
        if (program == 0) {
            testsupport::endWithItsGroup(p);
            const QByteArray output = p.readAll();
            if (output.contains("Xvfb failed to start"))
                GTEST_SKIP() << "xvfb-run cannot start Xvfb here:\n" << output.toStdString();
            FAIL() << "the program did not start under xvfb-run\n" << output.toStdString();
        }
        home.expectAnswersALaterStart();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        ASSERT_EQ(::kill(-pid_t(group), SIGINT), 0);
        const bool ended = finishes(p, 60000);
        const QByteArray output = p.readAll();
        EXPECT_TRUE(ended) << "xvfb-run did not end\n" << output.toStdString();
        EXPECT_FALSE(groupLivesOn(group)) << "a process of the job ran on";
        home.expectFilesRewrittenWhole();
        home.expectALaterStartWithoutANotice();
    }
}

namespace {

// Whether a signal is in one of the masks of /proc/<pid>/status ("SigIgn":
// ignored, "SigCgt": caught; bit n-1 for signal n); nothing where the mask
// cannot be read.
std::optional<bool> signalInMask(qint64 pid, const char* mask, int signalNumber)
{
    const QString folder = testsupport::procFolderOf(pid);
    if (folder.isEmpty())
        return std::nullopt;
    const auto status = platform::readWholeFile(folder + QStringLiteral("/status"), 1 << 20);
    if (!status)
        return std::nullopt;
    const QByteArray name = QByteArray(mask) + ':';
    for (const QByteArray& line : status->split('\n')) {
        if (!line.startsWith(name))
            continue;
        bool ok = false;
        const qulonglong bits = line.mid(name.size()).trimmed().toULongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        return (bits >> (signalNumber - 1)) & 1;
    }
    return std::nullopt;
}

// Closes a descriptor of this process when it goes.
struct DescriptorClose {
    int fd = -1;
    ~DescriptorClose()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TEST(DisplayLossProgram, AQuitCommandWhoseNoticeWaitsWhenTheXServerIsKilledEndsWithStatusZero)
{
    // The quit command (as Ctrl+Q gives it; here the program's unattended
    // quit) cannot write "pref", which the user made read-only, and its
    // notice waits on the screen. The X server is killed then: the program
    // ends as the quit asked for would have, with status 0, the files after
    // "pref" written by the display's loss and "pref" left as the user made
    // it. Root may write any file, so the program runs as an ordinary user.
    if (!testsupport::programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (const auto why = testsupport::OwnXServer::missing())
        GTEST_SKIP() << why->toStdString();
    {
        QTemporaryDir folder;
        testsupport::OwnXServer server;
        if (!folder.isValid() || !server.start(folder.path()))
            GTEST_SKIP() << "no X server of the test's own can run here: " << server.why().toStdString();
    }
    const testsupport::OrdinaryUsersProgram program;
    if (!program.isValid())
        GTEST_SKIP() << program.whyNot().toStdString();
    testsupport::asOrdinaryUser([&program] {
        DisplayHome home(program.binary());
        home.writeFiles();
        ASSERT_TRUE(QFile::setPermissions(home.pref(), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                           | QFileDevice::ReadOther));
        testsupport::OwnXServer server;
        ASSERT_TRUE(server.start(home.home.path())) << "the ordinary user's X server: " << server.why().toStdString();

        testsupport::TestProcess p;
        testsupport::ProgramStart quitting;
        quitting.autoQuit = "quit";
        quitting.environment = server.environment();
        home.launch(p, quitting);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The quit's first save is refused (recorded), and its notice is
        // shown right after: no event loop runs in between, so the loss of
        // the display is seen while the notice waits.
        const QByteArray refused = "not replaced, the user may not write it";
        QByteArray output;
        QElapsedTimer waiting;
        waiting.start();
        while (!output.contains(refused) && waiting.elapsed() < 60000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            output += p.readAll();
        }
        ASSERT_TRUE(output.contains(refused)) << output.toStdString();

        server.end(SIGKILL);
        const bool ended = finishes(p, 60000);
        output += p.readAll();
        ASSERT_TRUE(ended) << "the program did not end without its display\n" << output.toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("The X11 connection broke")) << output.toStdString();
        EXPECT_TRUE(output.contains("the quit asked for before the display went ends the program with status 0"))
            << output.toStdString();

        EXPECT_EQ(bytesOf(home.pref()), prefbytes::defaultPrefFile());
        EXPECT_EQ(QFileInfo(home.pref()).lastModified().date().year(), 2001) << "pref was written over";
        EXPECT_EQ(bytesOf(home.anvsy()), oneAnniversaryFile());
        EXPECT_GE(QFileInfo(home.anvsy()).lastModified().date().year(), 2020) << "anvsy not rewritten";
    });
}

TEST(DisplayLossProgram, ItsLastWordsIntoABrokenPipeDoNotEndItBeforeItsFilesAreWritten)
{
    // A write into a pipe or socket whose reader is gone raises SIGPIPE,
    // which by default ends the process on the spot. Qt's last words on a
    // lost display are such a write where the error output is a pipe
    // nobody reads any more, as the X connection is once its server died:
    // the program catches SIGPIPE, so the write fails as a write, the
    // quit's files are written, and Qt's status for a lost display stands.
    // A SIGPIPE ignored when the program was started stays ignored in it,
    // not caught, with the same end.
    if (!testsupport::programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (const auto why = testsupport::OwnXServer::missing())
        GTEST_SKIP() << why->toStdString();
    struct Case {
        const char* what;
        bool ignoredAtStart;
    };
    const Case cases[] = {{"SIGPIPE at its default when started", false}, {"SIGPIPE ignored when started", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayHome home;
        home.writeFiles();
        testsupport::OwnXServer server;
        if (!server.start(home.home.path()))
            GTEST_SKIP() << "no X server of the test's own can run here: " << server.why().toStdString();

        // Its output and error output: a pipe whose reading end is closed.
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::close(ends[0]);
        DescriptorClose writeEnd{ends[1]};
        const bool ignored = c.ignoredAtStart;
        const int out = ends[1];
        testsupport::TestProcess p([ignored, out] {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            if (ignored)
                ::signal(SIGPIPE, SIG_IGN);
        });
        testsupport::ProgramStart onTheServer;
        onTheServer.environment = server.environment();
        onTheServer.logging = false;
        home.launchRunning(p, onTheServer);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        home.expectAnswersALaterStart();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const qint64 pid = p.processId();
        EXPECT_EQ(signalInMask(pid, "SigIgn", SIGPIPE), std::optional<bool>(c.ignoredAtStart));
        EXPECT_EQ(signalInMask(pid, "SigCgt", SIGPIPE), std::optional<bool>(!c.ignoredAtStart));

        server.end(SIGKILL);
        ASSERT_TRUE(finishes(p, 60000)) << "the program did not end without its display";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(p.exitCode(), 1);
        home.expectFilesRewrittenWhole();
    }
}
