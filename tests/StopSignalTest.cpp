// SIGTERM, SIGINT and SIGHUP end the program through its normal shutdown:
// the preferences, anniversaries, page setup and font cache are written as
// at quit, and a changed design is neither asked about nor saved. Checked on
// the signal object alone, on the application and its window in this
// process, and on the real program started as a process.
#include "TestProcess.h"
#include "ProgramHome.h"
#include "AnniversaryBytes.h"
#include "PrefBytes.h"
#include "PrefsFolderFixture.h"
#include "ShutdownRuns.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/PreferenceFile.h"
#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"
#include "tests/support/ScriptedDialogs.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/PreferenceSlots.h"
#include "platform/StopSignals.h"
#include "print/PageSetupStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::aPageSetupText;
using testsupport::bytesOf;
using testsupport::finishes;
using testsupport::LoopRun;
using testsupport::runEventLoop;
using testsupport::oneAnniversaryFile;
using testsupport::writeFile;

namespace {

struct NamedSignal {
    int number;
    const char* name;
};
const NamedSignal kStopSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// The stop signals at their defaults in this process for as long as it
// lives, as a terminal's shell starts a program: the tests here catch them
// as the program does, and the program keeps one it was started with
// ignored so. The test's process may have inherited SIGINT ignored (run as
// a background job of a shell without job control) or SIGHUP (under
// nohup); they are given back at the end.
class StopSignalsAtTheirDefaults {
public:
    StopSignalsAtTheirDefaults()
    {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (size_t i = 0; i < std::size(kStopSignals); ++i)
            ::sigaction(kStopSignals[i].number, &byDefault, &m_saved[i]);
    }
    ~StopSignalsAtTheirDefaults()
    {
        for (size_t i = 0; i < std::size(kStopSignals); ++i)
            ::sigaction(kStopSignals[i].number, &m_saved[i], nullptr);
    }
    StopSignalsAtTheirDefaults(const StopSignalsAtTheirDefaults&) = delete;
    StopSignalsAtTheirDefaults& operator=(const StopSignalsAtTheirDefaults&) = delete;

private:
    struct sigaction m_saved[std::size(kStopSignals)] {};
};

// The default preference file, but with the page setup kept between runs.
QByteArray prefFileKeepingPageSetup()
{
    auto ints = prefbytes::defaultIntegers();
    ints[prefs::kKeepPageSetup] = 1;
    QByteArray b = prefbytes::pstr(QStringLiteral("pref2")) + prefbytes::be32(ints.size());
    for (int64_t v : ints)
        b += prefbytes::be32(v);
    const auto texts = prefbytes::defaultTexts();
    b += prefbytes::be32(texts.size());
    for (const QString& t : texts)
        b += prefbytes::pstr(t);
    return b;
}

} // namespace

// ---- the signal object ------------------------------------------------------

TEST(StopSignals, EachStopSignalIsDeliveredByTheEventLoopAndTheOldHandlersComeBack)
{
    const StopSignalsAtTheirDefaults asAtAStart;
    for (const NamedSignal& s : kStopSignals) {
        SCOPED_TRACE(s.name);
        struct sigaction before {};
        ::sigaction(s.number, nullptr, &before);
        std::vector<int> delivered;
        {
            platform::StopSignals stop;
            QObject::connect(&stop, &platform::StopSignals::stopRequested,
                             [&delivered](int n) { delivered.push_back(n); });
            // Only one object handles the signals at a time: a second one
            // made meanwhile delivers nothing, and its end leaves the
            // signals caught by the first.
            std::vector<int> deliveredBySecond;
            {
                platform::StopSignals second;
                QObject::connect(&second, &platform::StopSignals::stopRequested,
                                 [&deliveredBySecond](int n) { deliveredBySecond.push_back(n); });
                ASSERT_EQ(::raise(s.number), 0); // the process is still here: the handler ran
                EXPECT_TRUE(delivered.empty());  // nothing happens inside the handler
                QCoreApplication::processEvents();
                EXPECT_EQ(delivered, std::vector<int>{s.number});
                EXPECT_TRUE(deliveredBySecond.empty());
            }
            struct sigaction now {};
            ::sigaction(s.number, nullptr, &now);
            ASSERT_NE(now.sa_handler, before.sa_handler) << "the second object's end took the handler away";

            // Two more before the loop runs again: each is delivered.
            ::raise(s.number);
            ::raise(s.number);
            QCoreApplication::processEvents();
            EXPECT_EQ(delivered.size(), 3u);
            EXPECT_TRUE(deliveredBySecond.empty());
        }
        struct sigaction after {};
        ::sigaction(s.number, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

TEST(StopSignals, ASignalIgnoredAtStartStaysIgnored)
{
    const StopSignalsAtTheirDefaults asAtAStart;
    // As under `nohup`: the terminal may close, the program goes on.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction saved {};
    ::sigaction(SIGHUP, &ignore, &saved);
    {
        platform::StopSignals stop;
        int delivered = 0;
        QObject::connect(&stop, &platform::StopSignals::stopRequested, [&delivered](int) { ++delivered; });
        ::raise(SIGHUP);
        QCoreApplication::processEvents();
        EXPECT_EQ(delivered, 0);
        ::raise(SIGTERM);
        QCoreApplication::processEvents();
        EXPECT_EQ(delivered, 1);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &saved, nullptr);
}

// ---- the application and its window, in this process --------------------------

namespace {

class StopSignalRun : public testsupport::PrefsFolderFixture {
protected:
    static QString inPrefs(const char* name) { return fileInSubfolder(QString::fromLatin1(name)); }

private:
    const StopSignalsAtTheirDefaults m_asAtAStart;
};

// How a dialog's wait for the user went.
struct UsersWait {
    bool waited = false;   // its event loop ran
    bool answered = false; // the user answered, two minutes on: nothing else ended the wait
};

// Waits as a dialog on the screen does, until the user answers or the
// program's shutdown ends the wait.
UsersWait waitForTheUser()
{
    UsersWait how;
    QEventLoop wait;
    QTimer::singleShot(0, &wait, [&how] { how.waited = true; });
    QTimer::singleShot(120000, &wait, [&how, &wait] {
        how.answered = true;
        wait.quit();
    });
    wait.exec();
    return how;
}

// The scripted service, except that a notice waits as one on the screen does
// until the user answers, and while the first one waits, a stop signal
// arrives.
class WaitingNotices : public platform::ScriptedDialogs {
public:
    int alert(const platform::AlertRequest& request) override
    {
        const int answer = ScriptedDialogs::alert(request);
        if (!signalled) {
            signalled = true;
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        }
        waits.push_back(waitForTheUser());
        return answer;
    }
    bool signalled = false;
    std::vector<UsersWait> waits;
};

} // namespace

TEST_F(StopSignalRun, TheShutdownRunsWithoutAQuestionAndTheChangedDesignIsNotSaved)
{
    for (const NamedSignal& s : kStopSignals) {
        SCOPED_TRACE(s.name);
        QDir(platform::preferencesSubfolder()).removeRecursively();
        platform::ScopedScriptedDialogs dialogs;
        QTemporaryDir dataSets;
        const QString design = dataSets.filePath(QStringLiteral("design"));
        const QByteArray designBytes = documents::encodeDataSet(documents::newDesign(QDate(2001, 1, 1), {}));
        writeFile(design, designBytes);

        App app;
        app.Open();
        writeFile(inPrefs("anvsy"), oneAnniversaryFile());
        Window1 window;
        app.attachMainWindow(&window);
        window.show();
        ASSERT_EQ(window.pAnvsy.size(), 1);
        window.pFroot = dataSets.path();
        window.LoadDataset(design);
        window.pDataset.set(documents::DesignKey::stYY, platform::Value(int64_t(2050)));
        window.wChanged(true);
        const QString setup = testsupport::changePreferencesAndKeepPageSetup();
        QFile::remove(inPrefs("anvsy"));
        dialogs->shown.clear();

        // Before the event loop runs: the signal waits for it.
        ASSERT_EQ(::raise(s.number), 0);
        const LoopRun run = runEventLoop();
        EXPECT_FALSE(run.guardFired);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(app.hasClosed());
        EXPECT_TRUE(app.isStopping());
        EXPECT_TRUE(dialogs->shown.empty()) << "no question, no notice";

        // The preferences as changed in this run.
        ASSERT_NO_FATAL_FAILURE(testsupport::expectPreferencesAsChanged(inPrefs("pref")));
        EXPECT_EQ(bytesOf(inPrefs("anvsy")), oneAnniversaryFile());
        EXPECT_EQ(bytesOf(inPrefs("printSetup")), print::encodePrintSetupFile(setup.toUtf8()));
        // The changed design stays changed, in the window and not on disk.
        EXPECT_EQ(bytesOf(design), designBytes);
        EXPECT_TRUE(window.pChanged);
    }
}

TEST_F(StopSignalRun, ASecondSignalEndsTheWaitOnANoticeAndTheSavesLeftStillRun)
{
    // "pref" and "anvsy" cannot be replaced (a folder of each name): two
    // notices. The first waits; the signal that comes meanwhile ends the wait
    // and the second does not wait at all; the page setup is still written.
    auto service = std::make_unique<WaitingNotices>();
    WaitingNotices* notices = service.get();
    platform::setDialogService(std::move(service));
    {
        App app;
        app.Open();
        ASSERT_TRUE(QDir().mkpath(inPrefs("pref")));
        ASSERT_TRUE(QDir().mkpath(inPrefs("anvsy")));
        Window1 window;
        app.attachMainWindow(&window);
        window.pAnvsy.append(anniversaries::Anniversary{platform::Value("2030"), platform::Value("1"),
                                                        platform::Value("2"), QStringLiteral("記念日")});
        Globals::gPref[prefs::kKeepPageSetup] = 1;
        const QString setup = aPageSetupText();
        Globals::gPrintSetup.insert(QStringLiteral("SetupString"), platform::Value(setup));
        notices->shown.clear();

        const LoopRun run = runEventLoop([] { ::raise(SIGTERM); });
        EXPECT_FALSE(run.guardFired);
        EXPECT_TRUE(app.hasClosed());
        const auto alerts = notices->shownOf(platform::ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 2u);
        EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
        ASSERT_EQ(notices->waits.size(), 2u);
        EXPECT_TRUE(notices->waits[0].waited);
        EXPECT_FALSE(notices->waits[0].answered) << "the signal did not end the wait";
        EXPECT_FALSE(notices->waits[1].waited) << "the second notice waited";
        EXPECT_FALSE(notices->waits[1].answered);
        EXPECT_EQ(bytesOf(inPrefs("printSetup")), print::encodePrintSetupFile(setup.toUtf8()));
    }
    platform::setDialogService(nullptr);
}

TEST_F(StopSignalRun, ASignalWhileTheStartShowsANoticeEndsTheStartWithTheShutdown)
{
    // The subfolder without "pref": the start shows its plain message, and
    // a stop signal comes while it waits. The shutdown runs there; the main
    // window is never made, so the anniversary file is left alone.
    class WaitingMessage : public platform::ScriptedDialogs {
    public:
        void message(QWidget* parent, const QString& text) override
        {
            ScriptedDialogs::message(parent, text);
            QTimer::singleShot(0, [] { ::raise(SIGINT); });
            wait = waitForTheUser();
        }
        std::optional<UsersWait> wait;
    };
    ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
    writeFile(inPrefs("anvsy"), QByteArray("kept as it is"));
    auto service = std::make_unique<WaitingMessage>();
    WaitingMessage* messages = service.get();
    platform::setDialogService(std::move(service));
    {
        App app;
        app.Open();
        EXPECT_EQ(messages->shownOf(platform::ShownDialog::Message).size(), 1u);
        ASSERT_TRUE(messages->wait.has_value());
        EXPECT_TRUE(messages->wait->waited);
        EXPECT_FALSE(messages->wait->answered) << "the signal did not end the wait";
        EXPECT_TRUE(app.hasClosed());
        EXPECT_EQ(bytesOf(inPrefs("pref")), prefbytes::defaultPrefFile());
        EXPECT_EQ(bytesOf(inPrefs("anvsy")), QByteArray("kept as it is"));
        EXPECT_TRUE(messages->shownOf(platform::ShownDialog::Alert).empty());
    }
    platform::setDialogService(nullptr);
}

TEST_F(StopSignalRun, ASignalWhileTheWindowsStartShowsANoticeEndsTheStartAndTheEventLoopNeverRuns)
{
    // A folder in the anniversary file's place: the window's first show
    // tells it, and a stop signal comes while that notice waits. The
    // shutdown runs there and ends the notice; the rest of the window's start
    // (the font list) is not begun, and the program's event loop, started
    // afterwards as the program starts it, ends at once with status 0 rather
    // than running on with the window.
    auto service = std::make_unique<WaitingNotices>();
    WaitingNotices* notices = service.get();
    platform::setDialogService(std::move(service));
    // An exit asked for outside Qt's main loop (as an earlier test may leave
    // one) holds until that loop runs next: running it once clears it, so
    // the notice here waits as it would on the screen.
    runEventLoop([] { QCoreApplication::exit(0); });
    ASSERT_TRUE(QDir().mkpath(platform::preferencesSubfolder()));
    writeFile(inPrefs("pref"), prefbytes::defaultPrefFile());
    {
        QFile f(inPrefs("pref"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir().mkpath(inPrefs("anvsy")));
    {
        App app;
        app.Open();
        ASSERT_FALSE(app.hasClosed());
        Window1 window;
        app.attachMainWindow(&window);
        window.show();
        EXPECT_TRUE(app.hasClosed());
        const auto alerts = notices->shownOf(platform::ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].alert.message, QStringLiteral("記念日ファイルを開けません。"));
        ASSERT_EQ(notices->waits.size(), 1u);
        EXPECT_TRUE(notices->waits[0].waited);
        EXPECT_FALSE(notices->waits[0].answered) << "the signal did not end the wait";
        EXPECT_EQ(bytesOf(inPrefs("pref")), prefbytes::defaultPrefFile());
        EXPECT_GE(QFileInfo(inPrefs("pref")).lastModified().date().year(), 2020);
        EXPECT_TRUE(QFileInfo(inPrefs("anvsy")).isDir());
        EXPECT_FALSE(window.Timer1->isActive()) << "the font list was started after the shutdown";

        // Were it to run on with the window, only the guard would end it.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(60000);
        EXPECT_EQ(app.exec(), 0);
    }
    platform::setDialogService(nullptr);
}

// ---- the real program --------------------------------------------------------

namespace {

// A descriptor of a process, and a signal sent through it: it reaches that
// process only, never another that was given the same number after it ended.
int pidfdOpen(qint64 pid)
{
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
}
int pidfdSignal(int pidfd, int signalNumber)
{
    return int(::syscall(SYS_pidfd_send_signal, pidfd, signalNumber, nullptr, 0));
}

// A home with the preferences folder holding "pref" (page setup kept),
// "anvsy" and "printSetup" when asked.
class ProgramHome : public testsupport::ProgramHome {
public:
    QString anvsy() const { return inPrefs("anvsy"); }
    QString printSetup() const { return inPrefs("printSetup"); }

    void writeFiles(const QString& setup) const
    {
        writeFile(pref(), prefFileKeepingPageSetup());
        writeFile(anvsy(), oneAnniversaryFile());
        writeFile(printSetup(), print::encodePrintSetupFile(setup.toUtf8()));
    }

    // Starts the program and waits until it runs as the one copy and its
    // start is over: its window up, or its message waiting, whichever comes.
    void start(QProcess& p) const
    {
        Start quiet;
        quiet.logging = false;
        launchRunning(p, quiet);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        expectAnswersALaterStart();
    }

    // The files written in the preferences folder as they were written
    // before the start, each one rewritten, and nothing else left there (a
    // write cut short leaves its temporary file beside the real one).
    void expectFilesRewrittenWhole(const QString& setup) const
    {
        EXPECT_EQ(bytesOf(pref()), prefFileKeepingPageSetup());
        EXPECT_EQ(bytesOf(anvsy()), oneAnniversaryFile());
        EXPECT_EQ(bytesOf(printSetup()), print::encodePrintSetupFile(setup.toUtf8()));
        for (const QString& path : {pref(), anvsy(), printSetup()})
            EXPECT_GE(QFileInfo(path).lastModified().date().year(), 2020) << path.toStdString();
        expectNothingElseLeft();
    }

    // The preferences folder holds the program's files only.
    void expectNothingElseLeft() const
    {
        const QStringList known{QStringLiteral("anvsy"), QStringLiteral("fontList3"), QStringLiteral("pref"),
                                QStringLiteral("printSetup")};
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(prefs()).entryList(all))
            EXPECT_TRUE(known.contains(name)) << name.toStdString();
    }
};

} // namespace

TEST(StopSignalProgram, EachStopSignalEndsTheProgramCleanlyWithItsFilesWritten)
{
    if (!testsupport::programBuilt())
        GTEST_SKIP() << "the program is not built";
    testsupport::SavedPreferences keep;
    const QString setup = aPageSetupText();
    struct Case {
        const char* what;
        int signalNumber;
        bool noPref; // the folder without "pref": the start's message waits on the screen
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGINT", SIGINT, false},
        {"SIGHUP", SIGHUP, false},
        {"SIGTERM while the start's message is shown", SIGTERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramHome home;
        ASSERT_TRUE(QDir().mkpath(home.prefs()));
        if (!c.noPref)
            home.writeFiles(setup);

        testsupport::TestProcess p;
        home.start(p);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(::kill(pid_t(p.processId()), c.signalNumber), 0);
        if (!finishes(p))
            FAIL() << "the program did not stop";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        if (c.noPref)
            EXPECT_EQ(bytesOf(home.pref()), prefbytes::defaultPrefFile());
        else
            home.expectFilesRewrittenWhole(setup);
    }
}

TEST(StopSignalProgram, StopSignalsInQuickSuccessionAllEndInTheOneCleanShutdown)
{
    // A user who presses Ctrl+C twice, a service manager that follows its
    // SIGTERM with another: the first signal's shutdown runs, and every
    // later one, up to the moment the process is gone (through the teardown
    // after the shutdown), is caught rather than ending the program by the
    // signal's default action. SIGTERM, then SIGINT at once, then further
    // signals one after another until the process has exited, so some of
    // them come in each stage of the ending, the last one included.
    if (!testsupport::programBuilt())
        GTEST_SKIP() << "the program is not built";
    testsupport::SavedPreferences keep;
    const QString setup = aPageSetupText();
    const int later[] = {SIGTERM, SIGINT, SIGHUP};
    for (int attempt = 1; attempt <= 6; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        ProgramHome home;
        home.writeFiles(setup);

        testsupport::TestProcess p;
        home.start(p);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const int pidfd = pidfdOpen(p.processId());
        ASSERT_GE(pidfd, 0) << "pidfd_open: errno " << errno;
        ASSERT_EQ(pidfdSignal(pidfd, SIGTERM), 0);
        ASSERT_EQ(pidfdSignal(pidfd, SIGINT), 0);
        int sent = 2;
        QElapsedTimer guard;
        guard.start();
        for (;;) {
            pollfd ended{pidfd, POLLIN, 0};
            if (::poll(&ended, 1, 0) > 0 || guard.elapsed() > 60000)
                break;
            pidfdSignal(pidfd, later[sent % 3]);
            ++sent;
            ::usleep(200);
        }
        ::close(pidfd);
        if (!finishes(p))
            FAIL() << "the program did not stop";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << "after " << sent << " stop signals";
        home.expectFilesRewrittenWhole(setup);
    }
}

TEST(StopSignalProgram, OneStopSignalWhileANoticeOfTheStartWaitsEndsTheProgram)
{
    // Each notice the start can show before the program's event loop runs
    // waits on the screen for an answer nobody gives; one SIGTERM comes while
    // it waits. That one signal ends the program through its shutdown, with
    // status 0: the notice closes, the files are written, and no main window
    // goes on running.
    //
    // No event loop runs in the start before the notice's own, so a signal
    // sent once the program catches stop signals, or once it has recorded the
    // anniversary file it cannot read (which it does just before telling it),
    // is delivered by the notice's loop, whenever the notice appears.
    if (!testsupport::programBuilt())
        GTEST_SKIP() << "the program is not built";
    testsupport::SavedPreferences keep;
    const QString setup = aPageSetupText();
    const QByteArray anvsyNotRead = "anniversary file";
    enum class Anvsy { Records, Pipe, Folder };
    struct Case {
        const char* what;
        bool pref;       // "pref" as written before, keeping the page setup
        bool printSetup; // the kept page setup's file
        Anvsy anvsy;
        bool windowStarts; // the main window's start reads the anniversary file
    };
    const Case cases[] = {
        {"the anniversary file's notice, a pipe in its place", true, true, Anvsy::Pipe, true},
        {"the anniversary file's notice, a folder in its place", true, true, Anvsy::Folder, true},
        {"the message of a first start, a pipe in the anniversary file's place", false, false, Anvsy::Pipe, false},
        {"the notice of a kept page setup without its file", true, false, Anvsy::Records, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramHome home;
        home.writeFiles(setup);
        if (!c.pref) {
            ASSERT_TRUE(QFile::remove(home.pref()));
        }
        if (!c.printSetup) {
            ASSERT_TRUE(QFile::remove(home.printSetup()));
        }
        if (c.anvsy != Anvsy::Records) {
            ASSERT_TRUE(QFile::remove(home.anvsy()));
            if (c.anvsy == Anvsy::Pipe)
                ASSERT_EQ(::mkfifo(QFile::encodeName(home.anvsy()).constData(), 0600), 0);
            else
                ASSERT_TRUE(QDir().mkdir(home.anvsy()));
        }

        testsupport::TestProcess p;
        home.launchRunning(p);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QByteArray log;
        if (c.windowStarts) {
            QElapsedTimer waiting;
            waiting.start();
            while (!log.contains(anvsyNotRead) && waiting.elapsed() < 60000 && p.state() == QProcess::Running) {
                p.waitForReadyRead(100);
                log += p.readAll();
            }
            ASSERT_TRUE(log.contains(anvsyNotRead)) << log.toStdString();
        }
        const int pidfd = pidfdOpen(p.processId());
        ASSERT_GE(pidfd, 0) << "pidfd_open: errno " << errno;
        ASSERT_EQ(pidfdSignal(pidfd, SIGTERM), 0);
        ::close(pidfd);
        const bool ended = p.waitForFinished(30000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        log += p.readAll();
        if (!ended) {
            ADD_FAILURE() << "still running 30 s after the signal";
            continue;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(log.count("stop signal"), 1) << log.toStdString();
        EXPECT_EQ(log.contains(anvsyNotRead), c.windowStarts) << log.toStdString();

        // The preferences written whole: as read, or the defaults of a first
        // start; nothing left beside them.
        if (c.pref) {
            EXPECT_EQ(bytesOf(home.pref()), prefFileKeepingPageSetup());
            EXPECT_GE(QFileInfo(home.pref()).lastModified().date().year(), 2020);
        } else {
            EXPECT_EQ(bytesOf(home.pref()), prefbytes::defaultPrefFile());
        }
        if (c.printSetup) {
            EXPECT_EQ(bytesOf(home.printSetup()), print::encodePrintSetupFile(setup.toUtf8()));
            EXPECT_GE(QFileInfo(home.printSetup()).lastModified().date().year(), 2020);
        }
        // What stood in the anniversary file's place is left as it was.
        const QFileInfo anvsy(home.anvsy());
        switch (c.anvsy) {
        case Anvsy::Records:
            EXPECT_EQ(bytesOf(home.anvsy()), oneAnniversaryFile());
            break;
        case Anvsy::Pipe:
            EXPECT_FALSE(anvsy.isFile());
            EXPECT_TRUE(anvsy.exists());
            break;
        case Anvsy::Folder:
            EXPECT_TRUE(anvsy.isDir());
            break;
        }
        home.expectNothingElseLeft();
    }
}
