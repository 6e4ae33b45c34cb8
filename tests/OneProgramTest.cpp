// The real program, started as a process: one copy at a time over one
// preferences folder. A later start over the same folder writes nothing,
// asks the running copy to come forward and ends with status 0; one made
// while the running copy quits runs once that quit is over; the lock lives
// in the preferences folder, so copies with other runtime folders find it
// too, and a later start that cannot ask them tells the user so in a
// notice; a lock left by a killed copy never stops a start; another folder
// runs a copy of its own; a start that is the only copy removes the
// temporary files a killed write left, and nothing else; and a write killed
// at any step leaves nothing that start cannot remove.
#include "FolderContents.h"
#include "PrefBytes.h"
#include "ForkedChildren.h"
#include "KilledWrites.h"
#include "LockHolders.h"
#include "ProcFolders.h"
#include "SystemCallRules.h"
#include "TestProcess.h"
#include "ProgramHome.h"
#include "SilentConnections.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::everythingBelow;
using testsupport::finishes;
using testsupport::oneAnniversaryFile;
using testsupport::programBuilt;
using testsupport::writeFile;

namespace {

// A user's files: preferences, anniversaries, the toolbar's arrangement and a
// data set; without "pref" when asked, so that the start shows its notice of
// a missing preference file and waits there.
void writeUsersFiles(const testsupport::ProgramHome& home, bool withPref = true)
{
    if (withPref)
        writeFile(home.pref(), prefbytes::defaultPrefFile());
    writeFile(home.inPrefs("anvsy"), oneAnniversaryFile());
    writeFile(home.config() + QStringLiteral("/Vellorin/toolbars.ini"), "[MySampleToolbar]\nshown=true\n");
    writeFile(home.dataSets() + QStringLiteral("/カレンダー"), "not a data set");
}

// Ends a running copy as the desktop would, and checks it ended cleanly.
void stop(QProcess& p)
{
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
    ASSERT_TRUE(finishes(p)) << "the program did not stop";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

// Waits until the program's output holds the text; twenty seconds at most.
bool outputShows(QProcess& p, QByteArray& output, const QByteArray& text)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!output.contains(text) && waiting.elapsed() < 20000) {
        p.waitForReadyRead(100);
        output += p.readAll();
    }
    return output.contains(text);
}

const QByteArray kBroughtForward("a later start asked the program to come forward");
// Recorded as the program takes a stop signal, right before its quit
// begins: a request it takes from then on is answered that it quits.
const QByteArray kStopSignalTaken("stop signal");
const QByteArray kNotAsked("cannot be asked to come forward");
// Recorded as a start whose running copy cannot be asked shows its notice.
const QByteArray kNoticeOfNotAsked("this start ends with a notice");

using Start = testsupport::ProgramHome::Start;

Start autoQuitting(const char* how)
{
    Start start;
    start.autoQuit = how;
    return start;
}

// Everything below a folder (everythingBelow()), as a later start must
// leave it. Where /proc shows processes by other numbers than this
// namespace's (a PID namespace of the tests' own under the host's /proc),
// Qt's lock file takes the number in the running copy's lock for that of
// the other process /proc shows by it, one not running the program: the
// later start makes Qt's guard of a removal beside the lock
// (".lock.rmlock"), finds the lock held, leaves it and removes the guard.
// The folder's time then changes, and nothing in it: there the folders'
// times are left out.
QMap<QString, QString> asALaterStartLeavesIt(const QString& root)
{
    QMap<QString, QString> entries = everythingBelow(root);
    if (testsupport::procShowsOwnNumbers())
        return entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        struct stat st {};
        if (::lstat(QFile::encodeName(QDir(root).filePath(it.key())).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            it.value() = QStringLiteral("a folder");
    }
    return entries;
}

// A later start over the same folder, to its end: it exits cleanly, and
// the running copy answered it, rather than it giving up on that copy.
void expectAnsweredLaterStart(testsupport::ProgramHome& home)
{
    testsupport::TestProcess later;
    home.launch(later, autoQuitting("close"));
    ASSERT_TRUE(finishes(later)) << "the later start did not end";
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);
    const QByteArray output = later.readAll();
    EXPECT_FALSE(output.contains(kNotAsked)) << output.toStdString();
}

// A later start while first runs: answered, it leaves every file below the
// home as it was (were it to go on, it would quit at once and write its
// files: the comparison would show it), and first brought its window
// forward and runs on.
void expectALaterStartChangesNothingAndBringsFirstForward(testsupport::ProgramHome& home, QProcess& first)
{
    const QMap<QString, QString> before = asALaterStartLeavesIt(home.home.path());
    ASSERT_NO_FATAL_FAILURE(expectAnsweredLaterStart(home));
    EXPECT_EQ(asALaterStartLeavesIt(home.home.path()), before);
    QByteArray output;
    EXPECT_TRUE(outputShows(first, output, kBroughtForward)) << output.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

// Waits until the running copy's start is over (see
// ProgramHome::expectAnswersALaterStart), and takes from its output what its
// answer left there, so that a later look finds only what came after.
void expectStartOver(const testsupport::ProgramHome& home, QProcess& running, const Start& start = Start())
{
    home.expectAnswersALaterStart(start);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QByteArray output;
    ASSERT_TRUE(outputShows(running, output, kBroughtForward)) << output.toStdString();
}

// The program lock's file, where the README says it lives.
QString lockFileOf(const testsupport::ProgramHome& home)
{
    return home.inPrefs(".lock");
}

// The child process of a process (the program strace started); processes
// by this process's numbers, looked up in /proc by /proc's.
qint64 onlyChildOf(qint64 pid)
{
    const qint64 shown = testsupport::procNumberOf(pid);
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(shown));
    if (shown == 0 || !children.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> ids = children.readAll().simplified().split(' ');
    return ids.size() == 1 ? testsupport::ownNumberOf(ids.front().toLongLong()) : 0;
}

// The first argument of the system call a thread of the process is held in
// (strace holds it at the call's entry), when that call is one of these.
std::optional<quint64> heldIn(qint64 pid, const std::vector<long>& calls)
{
    const QString tasks = testsupport::procFolderOf(pid) + QStringLiteral("/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile syscall(tasks + QLatin1Char('/') + task + QStringLiteral("/syscall"));
        if (!syscall.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = syscall.readAll().simplified().split(' ');
        bool isCall = false;
        const long call = fields.front().toLong(&isCall);
        bool isArgument = false;
        const quint64 argument = fields.value(1).toULongLong(&isArgument, 0);
        if (isCall && isArgument && std::find(calls.begin(), calls.end(), call) != calls.end())
            return argument;
    }
    return std::nullopt;
}

// What a descriptor of the process leads to: a path, with " (deleted)" after
// it for a file no name leads to.
QByteArray descriptorTarget(qint64 pid, quint64 fd)
{
    const QByteArray link = (testsupport::procFolderOf(pid) + QStringLiteral("/fd/%1").arg(fd)).toLocal8Bit();
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

// The files of the writer's naming that a process left in a folder.
QStringList temporaryFilesOf(const QString& folder, qint64 pid)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const auto temporary = platform::parseTemporaryFileName(platform::nativePath(name));
        if (temporary && temporary->pid == pid)
            files << dir.filePath(name);
    }
    return files;
}

// The program run under strace, every rename of its writes (the last step
// of each) made to wait two seconds: a quit that takes a while, its main
// thread busy throughout.
QStringList slowRenames()
{
    return {QStringLiteral("strace"),
            QStringLiteral("-f"),
            QStringLiteral("-qq"),
            QStringLiteral("-o"),
            QStringLiteral("/dev/null"),
            QStringLiteral("-e"),
            QStringLiteral("trace=rename,renameat,renameat2"),
            QStringLiteral("-e"),
            QStringLiteral("inject=rename,renameat,renameat2:delay_enter=2s")};
}

// Why the program cannot be run under strace here, or nothing: strace is
// not installed (scripts/dev.sh test installs it), or the system lets it
// trace no process (a container that refuses ptrace). Found once a run.
std::optional<std::string> noStrace()
{
    static const std::optional<std::string> why = []() -> std::optional<std::string> {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            return "strace is not installed (scripts/dev.sh test installs it)";
        testsupport::TestProcess trial;
        trial.setProcessChannelMode(QProcess::MergedChannels);
        trial.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                              QStringLiteral("/dev/null"), QStringLiteral("true")});
        if (!finishes(trial) || trial.exitStatus() != QProcess::NormalExit || trial.exitCode() != 0)
            return "strace cannot trace a process here: " + trial.readAll().trimmed().toStdString();
        return std::nullopt;
    }();
    return why;
}

// A start made while the running copy quits: it is told so, and waits.
void startDuringTheQuit(testsupport::ProgramHome& home, QProcess& later, QByteArray& laterOutput)
{
    home.launch(later);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_TRUE(outputShows(later, laterOutput, "the running copy is quitting")) << laterOutput.toStdString();
    EXPECT_EQ(later.state(), QProcess::Running) << "the start made during the quit ended";
}

// Once the quitting copy has ended, the start that waited on it goes on as
// the one copy, over the files the quit wrote.
void runsOnceTheQuitIsOver(testsupport::ProgramHome& home, QProcess& first, QProcess& later,
                           const QByteArray& laterOutput)
{
    ASSERT_TRUE(finishes(first)) << "the quitting copy did not end";
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_NE(testsupport::waitUntilHoldsTheLock(later), 0) << (laterOutput + later.readAll()).toStdString();
    EXPECT_GE(QFileInfo(home.pref()).lastModified().date().year(), 2020);
    if (later.state() == QProcess::Running)
        stop(later);
}

} // namespace

TEST(OneProgram, ALaterStartWritesNothingAndBringsTheRunningCopyForward)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (!testsupport::systemTakesCallRules())
        GTEST_SKIP() << "no killed write can be made: " << testsupport::kNoSystemCallRules;
    struct Case {
        const char* what;
        bool withPref;
    };
    const Case cases[] = {
        {"the running copy's window is up", true},
        {"the running copy waits on its notice of a missing pref", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgramHome home;
        writeUsersFiles(home, c.withPref);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        testsupport::TestProcess first;
        home.launchRunning(first);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(expectStartOver(home, first));
        // A temporary file a killed write left, made after the running
        // copy's start: only a copy that holds the lock may remove it.
        ASSERT_FALSE(testsupport::killedWriteLeftover(home.inPrefs("anvsy"), QByteArray(4096, 'n')).isEmpty());
        expectALaterStartChangesNothingAndBringsFirstForward(home, first);
        stop(first);
    }
}

TEST(OneProgram, AStartMadeWhileTheRunningCopyQuitsRunsOnceTheQuitIsOver)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    enum class Quit { WaitsOnANotice, WritesSlowly };
    struct Case {
        const char* what;
        Quit quit;
    };
    const Case cases[] = {
        // The anniversary file cannot be written at the quit (a folder has
        // taken its place): its notice waits until a second stop signal.
        {"the quit waits on its notice", Quit::WaitsOnANotice},
        // Every rename of the quit's writes takes two seconds (strace makes
        // each wait), so the quit's main thread is busy throughout.
        {"the quit writes slowly", Quit::WritesSlowly},
    };
    // The rows that need strace are left out where it cannot run; the
    // others run, and the test is then reported skipped, saying why.
    std::optional<std::string> leftOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.quit == Quit::WritesSlowly && noStrace()) {
            leftOut = "\"" + std::string(c.what) + "\" left out: " + *noStrace();
            continue;
        }
        testsupport::ProgramHome home;
        writeUsersFiles(home);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        testsupport::TestProcess first;
        qint64 firstPid = 0;
        if (c.quit == Quit::WritesSlowly) {
            home.launch(first, Start(), slowRenames());
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            firstPid = testsupport::waitUntilHoldsTheLock(first, onlyChildOf);
            ASSERT_NE(firstPid, 0);
            ASSERT_NO_FATAL_FAILURE(expectStartOver(home, first));
        } else {
            home.launchRunning(first);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            firstPid = first.processId();
            // Its window's start has read the anniversaries once it answers
            // a later start: its event loop runs only from then on.
            testsupport::TestProcess probe;
            home.launch(probe, autoQuitting("close"));
            ASSERT_TRUE(finishes(probe));
            QByteArray upOutput;
            ASSERT_TRUE(outputShows(first, upOutput, kBroughtForward)) << upOutput.toStdString();
            ASSERT_TRUE(QFile::remove(home.inPrefs("anvsy")));
            ASSERT_TRUE(QDir().mkdir(home.inPrefs("anvsy")));
        }

        ASSERT_EQ(::kill(pid_t(firstPid), SIGTERM), 0);
        QByteArray firstOutput;
        if (c.quit == Quit::WaitsOnANotice)
            ASSERT_TRUE(outputShows(first, firstOutput, "not replaced, not a regular file")) << firstOutput.toStdString();
        else
            ASSERT_TRUE(outputShows(first, firstOutput, kStopSignalTaken)) << firstOutput.toStdString();

        testsupport::TestProcess later;
        QByteArray laterOutput;
        startDuringTheQuit(home, later, laterOutput);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (c.quit == Quit::WaitsOnANotice) {
            EXPECT_TRUE(outputShows(first, firstOutput, "the quit's notice comes forward"))
                << firstOutput.toStdString();
            // A while on, the notice still waits and so does the start.
            QThread::msleep(1500);
            EXPECT_EQ(later.state(), QProcess::Running);
            EXPECT_EQ(first.state(), QProcess::Running);
            // The user's answer to the notice, as a second stop signal gives it.
            ASSERT_EQ(::kill(pid_t(firstPid), SIGTERM), 0);
        }
        runsOnceTheQuitIsOver(home, first, later, laterOutput);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
    if (leftOut)
        GTEST_SKIP() << *leftOut;
}

TEST(OneProgram, ConnectionsHeldOpenToTheRunningCopyLoseNoStart)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (const auto why = noStrace())
        GTEST_SKIP() << *why;
    struct Case {
        const char* what;
        int held;
    };
    const Case cases[] = {
        {"40 held", 40},
        {"more than the program keeps", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgramHome home;
        writeUsersFiles(home);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        testsupport::TestProcess first;
        home.launch(first, Start(), slowRenames());
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const qint64 firstPid = testsupport::waitUntilHoldsTheLock(first, onlyChildOf);
        ASSERT_NE(firstPid, 0);
        QByteArray firstOutput;
        // A later start as any other: it is answered, not left to give up
        // on the running copy, and the running copy comes forward for it
        // once.
        const auto laterStart = [&home, &first, &firstOutput] {
            const qsizetype broughtForward = firstOutput.count(kBroughtForward);
            expectAnsweredLaterStart(home);
            QElapsedTimer waiting;
            waiting.start();
            while (firstOutput.count(kBroughtForward) == broughtForward && waiting.elapsed() < 20000) {
                first.waitForReadyRead(100);
                firstOutput += first.readAll();
            }
            EXPECT_EQ(firstOutput.count(kBroughtForward), broughtForward + 1) << firstOutput.toStdString();
        };
        // Over nothing held, then while connections are held open (the
        // start is answered, not left to give up after its patience).
        laterStart();
        testsupport::SilentConnections held;
        ASSERT_TRUE(held.open(home.runtime(), c.held));
        laterStart();

        // During the quit, with as many held again.
        ASSERT_EQ(::kill(pid_t(firstPid), SIGTERM), 0);
        ASSERT_TRUE(outputShows(first, firstOutput, kStopSignalTaken)) << firstOutput.toStdString();
        ASSERT_TRUE(held.open(home.runtime(), c.held));
        testsupport::TestProcess later;
        QByteArray laterOutput;
        startDuringTheQuit(home, later, laterOutput);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        runsOnceTheQuitIsOver(home, first, later, laterOutput);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
}

TEST(OneProgram, CopiesWithOtherRuntimeFoldersFindTheLockAndTheLaterStartEnds)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    struct Case {
        const char* what;
        const char* firstRuntime; // below the home; "" for the home's own
        const char* laterRuntime; // below the home; nullptr: not set at all
    };
    const Case cases[] = {
        {"another runtime folder (another session, another machine)", "", "run-elsewhere"},
        {"no runtime folder set (su, cron, a bare ssh session)", "", nullptr},
        {"the later start's runtime folder cannot be made", "", "a-file/run"},
        {"the running copy's runtime folder cannot be made", "a-file/run", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgramHome home;
        writeUsersFiles(home);
        writeFile(home.home.filePath(QStringLiteral("a-file")), "not a folder");
        const QString elsewhere = home.home.filePath(QStringLiteral("run-elsewhere"));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner));
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const auto runtimeOf = [&home](const char* below) -> std::optional<QString> {
            if (!below)
                return QString();
            if (!*below)
                return std::nullopt;
            return home.home.filePath(QString::fromLatin1(below));
        };

        Start firstStart;
        firstStart.runtimeFolder = runtimeOf(c.firstRuntime);
        testsupport::TestProcess first;
        home.launchRunning(first, firstStart);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Its start over where a later start can ask it; where none can,
        // its start has written all it writes once it holds the lock.
        if (!*c.firstRuntime) {
            ASSERT_NO_FATAL_FAILURE(expectStartOver(home, first, firstStart));
        }
        const QMap<QString, QString> before = asALaterStartLeavesIt(home.config());
        const QMap<QString, QString> dataBefore = everythingBelow(home.data());

        // Were the later start to go on beside the first, it would quit at
        // once and write its files.
        Start laterStart = autoQuitting("close");
        laterStart.runtimeFolder = runtimeOf(c.laterRuntime);
        testsupport::TestProcess later;
        home.launch(later, laterStart);
        // It tells the user why it ends, and waits on that notice; the
        // user's OK, as a stop signal gives it, ends the start.
        QByteArray output;
        ASSERT_TRUE(outputShows(later, output, kNoticeOfNotAsked)) << output.toStdString();
        EXPECT_EQ(later.state(), QProcess::Running) << "the start did not wait on its notice";
        if (later.state() == QProcess::Running) {
            ASSERT_EQ(::kill(pid_t(later.processId()), SIGTERM), 0);
        }
        ASSERT_TRUE(finishes(later)) << "the later start did not end";
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0);
        output += later.readAll();
        EXPECT_TRUE(output.contains(kNotAsked)) << output.toStdString();
        EXPECT_TRUE(output.contains(QFile::encodeName(lockFileOf(home)))) << output.toStdString();
        EXPECT_EQ(asALaterStartLeavesIt(home.config()), before);
        EXPECT_EQ(everythingBelow(home.data()), dataBefore);
        EXPECT_EQ(first.state(), QProcess::Running);
        stop(first);
    }
}

TEST(OneProgram, ACopyRunningWithoutTheLockIsAskedToComeForward)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    struct Case {
        const char* what;
        bool link; // a link in the lock's place, rather than a folder
    };
    const Case cases[] = {{"a folder in the lock's place", false}, {"a link in the lock's place", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgramHome home;
        writeUsersFiles(home);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (c.link) {
            writeFile(home.home.filePath(QStringLiteral("elsewhere")), "not a lock");
            ASSERT_TRUE(QFile::link(home.home.filePath(QStringLiteral("elsewhere")), lockFileOf(home)));
        } else {
            ASSERT_TRUE(QDir().mkdir(lockFileOf(home)));
        }
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Neither start can have the lock: the first runs without it, and
        // still answers.
        testsupport::TestProcess first;
        home.launchRunning(first);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(expectStartOver(home, first));
        expectALaterStartChangesNothingAndBringsFirstForward(home, first);
        stop(first);
    }
}

// QLockFile only warns where its flock() on the file it has just made fails
// (a start judging that file holds it for an instant then), and runs on: a
// later start that cannot ask it (another runtime folder) would find the
// file held by no process, remove it and run beside it. strace makes the
// first copy's first flock() of its lock fail so; the program then takes
// the lock on that same descriptor, QLockFile's, which goes as QLockFile
// lets its file go.
TEST(OneProgram, ACopyWhoseLockCouldNotBeLockedAtOnceHoldsItAllTheSame)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (const auto why = noStrace())
        GTEST_SKIP() << *why;
    testsupport::ProgramHome home;
    writeUsersFiles(home);
    const QString elsewhere = home.home.filePath(QStringLiteral("run-elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // strace names the file as the kernel does.
    const QString lock = QFileInfo(home.prefs()).canonicalFilePath() + QStringLiteral("/.lock");
    const QString trace = home.temporary() + QStringLiteral("/flock.trace");
    testsupport::TestProcess first;
    home.launch(first, Start(),
                {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                 QStringLiteral("-P"), lock, QStringLiteral("-e"), QStringLiteral("trace=flock"),
                 QStringLiteral("-e"), QStringLiteral("inject=flock:error=EAGAIN:when=1")});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_NE(testsupport::waitUntilHoldsTheLock(first, onlyChildOf), 0);
    // Its start is over: what it recorded of its lock is in its output.
    home.expectAnswersALaterStart();
    QByteArray firstOutput;
    ASSERT_TRUE(outputShows(first, firstOutput, kBroughtForward)) << firstOutput.toStdString();
    EXPECT_TRUE(testsupport::someProcessHolds(lock)) << "the running copy does not hold its lock";
    const QMap<QString, QString> before = asALaterStartLeavesIt(home.config());

    // A start that cannot ask it finds the lock held: it tells the user and
    // ends, rather than running beside it.
    Start laterStart = autoQuitting("close");
    laterStart.runtimeFolder = elsewhere;
    testsupport::TestProcess later;
    home.launch(later, laterStart);
    QByteArray output;
    EXPECT_TRUE(outputShows(later, output, kNoticeOfNotAsked)) << output.toStdString();
    if (later.state() == QProcess::Running) {
        ASSERT_EQ(::kill(pid_t(later.processId()), SIGTERM), 0);
    }
    ASSERT_TRUE(finishes(later)) << "the later start did not end";
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(asALaterStartLeavesIt(home.config()), before);
    EXPECT_TRUE(testsupport::someProcessHolds(lock)) << "the running copy does not hold its lock";
    EXPECT_EQ(first.state(), QProcess::Running);
    if (first.state() == QProcess::Running) {
        ASSERT_EQ(::kill(pid_t(testsupport::waitUntilHoldsTheLock(first, onlyChildOf)), SIGTERM), 0);
        ASSERT_TRUE(finishes(first));
    }

    // The flock() made to fail was QLockFile's, on the file it had just
    // made; the program's own flock() that followed was on that descriptor.
    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly)) << trace.toStdString();
    const QString calls = QString::fromLocal8Bit(traced.readAll());
    const QRegularExpression failed(QStringLiteral(R"(flock\((\d+), [^)]*\)\s*= -1 EAGAIN .*\(INJECTED\))"));
    const QRegularExpressionMatch failure = failed.match(calls);
    ASSERT_TRUE(failure.hasMatch()) << "the flock() was not made to fail:\n" << calls.toStdString();
    const QString descriptor = failure.captured(1);
    const QRegularExpression taken(QStringLiteral(R"(flock\(%1, LOCK_EX\|LOCK_NB\)\s*= 0\b)").arg(descriptor));
    EXPECT_TRUE(taken.match(calls, failure.capturedEnd()).hasMatch())
        << "the lock was not taken on QLockFile's descriptor " << descriptor.toStdString() << ":\n"
        << calls.toStdString();
}

// An ordinary start reads no system-wide list of locks: reading
// /proc/locks holds back every lock taken on the machine meanwhile, and
// the running copy makes sure of its own lock through its own descriptors.
// strace records every file the program names, to its quit after the first
// paint.
TEST(OneProgram, AnOrdinaryStartReadsNoSystemWideListOfLocks)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (const auto why = noStrace())
        GTEST_SKIP() << *why;
    testsupport::ProgramHome home;
    writeUsersFiles(home);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const QString trace = home.temporary() + QStringLiteral("/files.trace");
    testsupport::TestProcess start;
    home.launch(start, autoQuitting("first-paint"),
                {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                 QStringLiteral("-e"), QStringLiteral("trace=%file")});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(finishes(start)) << "the start did not end";
    const QByteArray output = start.readAll();
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(start.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("program lock cannot be taken")) << output.toStdString();
    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly)) << trace.toStdString();
    const QByteArray calls = traced.readAll();
    // The trace holds the start's files: the lock among them (strace
    // writes the folder's Japanese name in escapes).
    EXPECT_TRUE(calls.contains("/.lock\", O_RDWR|O_CREAT|O_EXCL")) << "the trace shows no lock taken";
    EXPECT_FALSE(calls.contains("/proc/locks")) << "the start read the system's list of locks";
}

// A start in a PID namespace of its own (a sandbox, a container) holds its
// lock as any start does, whether that namespace has a /proc of its own or
// sees the host's, where its process has another number than the one it
// knows itself by: a later start finds it running and asks it to come
// forward, and it never lets its lock go for want of telling it holds it.
TEST(OneProgram, AStartInAPidNamespaceOfItsOwnHoldsItsLock)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        GTEST_SKIP() << "unshare (util-linux) is not installed";
    struct Case {
        const char* what;
        bool ownProc;
    };
    const Case cases[] = {{"the host's /proc", false}, {"a /proc of its own", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root makes the namespace; another user makes it through a user
        // namespace of its own, where the system lets it.
        QStringList unshare{QStringLiteral("unshare")};
        if (::geteuid() != 0)
            unshare << QStringLiteral("-r");
        unshare << QStringLiteral("-p") << QStringLiteral("-f");
        if (c.ownProc)
            unshare << QStringLiteral("--mount-proc");
        {
            testsupport::TestProcess trial;
            trial.setProcessChannelMode(QProcess::MergedChannels);
            trial.start(unshare.front(), unshare.mid(1) << QStringLiteral("true"));
            if (!finishes(trial) || trial.exitStatus() != QProcess::NormalExit || trial.exitCode() != 0)
                GTEST_SKIP() << "no PID namespace can be made here (" << unshare.join(QLatin1Char(' ')).toStdString()
                             << "): " << trial.readAll().trimmed().toStdString();
        }
        testsupport::ProgramHome home;
        writeUsersFiles(home);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const QString lock = lockFileOf(home);
        testsupport::TestProcess first;
        home.launch(first, Start(), unshare);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const qint64 program = testsupport::waitUntilHoldsTheLock(first, onlyChildOf);
        ASSERT_NE(program, 0) << first.readAll().toStdString();
        // Its start is over once it answers a later start.
        home.expectAnswersALaterStart();
        QByteArray output;
        ASSERT_TRUE(outputShows(first, output, kBroughtForward)) << output.toStdString();
        EXPECT_FALSE(output.contains("program lock cannot be taken")) << output.toStdString();
        EXPECT_TRUE(testsupport::someProcessHolds(lock)) << "the copy in its namespace does not hold its lock";
        EXPECT_EQ(first.state(), QProcess::Running);
        if (first.state() == QProcess::Running) {
            ASSERT_EQ(::kill(pid_t(program), SIGTERM), 0);
            ASSERT_TRUE(finishes(first)) << "the program did not stop";
        }
    }
}

// A user's start in a PID namespace of its own with a /proc of its own (a
// container, a sandbox) sees in /proc/locks none of the locks of processes
// outside it. Beside a copy of root's, which holds its lock of mode 0600 in
// the user's preferences folder and listens in another runtime folder, such
// a start cannot tell whether that lock is held: it goes on as one that
// cannot tell, and root's lock stays, held.
TEST(OneProgram, AStartInAPidNamespaceNeverRemovesAnotherUsersHeldLock)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a copy of root's beside an ordinary user's and make a PID namespace "
                        "for that user's start";
    for (const char* tool : {"unshare", "setpriv"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " (util-linux) is not installed";
    }
    const QStringList unshare{QStringLiteral("unshare"), QStringLiteral("-p"), QStringLiteral("-f"),
                              QStringLiteral("--mount-proc")};
    {
        testsupport::TestProcess trial;
        trial.setProcessChannelMode(QProcess::MergedChannels);
        trial.start(unshare.front(), unshare.mid(1) << QStringLiteral("true"));
        if (!finishes(trial) || trial.exitStatus() != QProcess::NormalExit || trial.exitCode() != 0)
            GTEST_SKIP() << "no PID namespace with its own /proc can be made here: "
                         << trial.readAll().trimmed().toStdString();
    }
    const testsupport::OrdinaryUsersProgram program;
    if (!program.isValid())
        GTEST_SKIP() << program.whyNot().toStdString();
    const testsupport::OrdinaryUserFolder userHome;
    if (!userHome.isValid())
        GTEST_SKIP() << userHome.whyNot().toStdString();
    const auto [uid, gid] = testsupport::ordinaryUser();
    const QString config = userHome.filePath(QStringLiteral(".config"));
    const QString prefs = config + QStringLiteral("/Vellorin初期設定");
    const QString lock = prefs + QStringLiteral("/.lock");
    const QStringList usersFolders{config,
                                   prefs,
                                   userHome.filePath(QStringLiteral("run")),
                                   userHome.filePath(QStringLiteral("tmp")),
                                   userHome.filePath(QStringLiteral(".local")),
                                   userHome.filePath(QStringLiteral(".local/share")),
                                   userHome.filePath(QStringLiteral(".cache"))};
    for (const QString& folder : usersFolders) {
        ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid, gid), 0) << folder.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0) << folder.toStdString();
    }
    writeFile(prefs + QStringLiteral("/pref"), prefbytes::defaultPrefFile());
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(::chown(QFile::encodeName(prefs + QStringLiteral("/pref")).constData(), uid, gid), 0);

    // Root's copy (sudo keeping the user's folders), its lock root's alone,
    // listening in a runtime folder of root's.
    testsupport::ProgramHome rootsHome;
    Start rootsStart;
    rootsStart.configFolder = config;
    testsupport::TestProcess roots;
    rootsHome.launch(roots, rootsStart, {QStringLiteral("sh"), QStringLiteral("-c"),
                                         QStringLiteral("umask 077 && exec \"$0\"")});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_NE(testsupport::waitUntilHoldsTheLock(roots), 0) << roots.readAll().toStdString();
    struct stat held {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &held), 0);
    ASSERT_EQ(held.st_uid, 0u);
    ASSERT_EQ(int(held.st_mode & 07777), 0600);

    // The user's start, in its own PID namespace and runtime folder: were it
    // to go on with the lock, it would quit at once.
    testsupport::TestProcess users;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), userHome.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), userHome.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), userHome.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), userHome.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("TMPDIR"), userHome.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellorin.info=true"));
    env.remove(QStringLiteral("QT_LOGGING_CONF"));
    env.insert(QStringLiteral("VELLORIN_AUTOQUIT"), QStringLiteral("close"));
    users.setProcessEnvironment(env);
    users.setProcessChannelMode(QProcess::MergedChannels);
    users.start(unshare.front(), unshare.mid(1) << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(uid)
                                                << QStringLiteral("--regid=%1").arg(gid)
                                                << QStringLiteral("--clear-groups") << program.binary());
    ASSERT_TRUE(users.waitForStarted(10000));
    ASSERT_TRUE(finishes(users)) << "the user's start did not end";
    const QByteArray output = users.readAll();
    EXPECT_EQ(users.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(users.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("held by no process removed")) << output.toStdString();
    EXPECT_TRUE(output.contains("this user cannot open the lock file to tell whether a copy holds it"))
        << output.toStdString();

    // Root's lock is where it was, and root's copy holds it still.
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &after), 0) << "root's lock was removed";
    EXPECT_EQ(after.st_ino, held.st_ino) << "root's lock was replaced";
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_TRUE(testsupport::someProcessHolds(lock)) << "root's lock is held by no process";
    EXPECT_EQ(roots.state(), QProcess::Running);
    if (roots.state() == QProcess::Running)
        stop(roots);
}

TEST(OneProgram, OfTwoStartsAtTheSameMomentExactlyOneGoesOn)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        testsupport::ProgramHome home;
        writeUsersFiles(home);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        testsupport::TestProcess a;
        testsupport::TestProcess b;
        home.launch(a);
        home.launch(b);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QElapsedTimer waiting;
        waiting.start();
        while (a.state() == QProcess::Running && b.state() == QProcess::Running && waiting.elapsed() < 30000) {
            a.waitForFinished(20);
            b.waitForFinished(20);
        }
        // One ended, at once and cleanly; the other runs on.
        QProcess& ended = a.state() == QProcess::Running ? b : a;
        QProcess& running = a.state() == QProcess::Running ? a : b;
        ASSERT_NE(ended.state(), QProcess::Running) << "neither start ended";
        EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ended.exitCode(), 0);
        EXPECT_NE(testsupport::waitUntilHoldsTheLock(running), 0) << "the start that went on is not the one copy";
        if (running.state() == QProcess::Running)
            stop(running);
    }
}

TEST(OneProgram, ALockLeftByAKilledCopyNeverStopsAStart)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    struct Case {
        const char* what;
        bool emptied; // killed before it wrote its id into the lock
    };
    const Case cases[] = {{"as the killed copy left it", false}, {"empty", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgramHome home;
        writeUsersFiles(home);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        testsupport::TestProcess killed;
        home.launchRunning(killed);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        killed.kill();
        killed.waitForFinished();
        ASSERT_TRUE(QFileInfo(lockFileOf(home)).isFile()) << "the killed copy left no lock";
        if (c.emptied) {
            QFile lock(lockFileOf(home));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                         QFileDevice::FileModificationTime));
        }

        testsupport::TestProcess next;
        home.launch(next, autoQuitting("close"));
        ASSERT_TRUE(finishes(next)) << "the start did not end";
        EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(next.exitCode(), 0);
        // It went on: its quit wrote the preferences again.
        EXPECT_GE(QFileInfo(home.pref()).lastModified().date().year(), 2020);
        EXPECT_EQ(QFile(home.pref()).size(), prefbytes::defaultPrefFile().size());
        EXPECT_FALSE(QFileInfo::exists(lockFileOf(home)));
    }
}

TEST(OneProgram, AnotherPreferencesFolderRunsACopyOfItsOwn)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    testsupport::ProgramHome home;
    writeUsersFiles(home);
    const QString otherConfig = home.home.filePath(QStringLiteral("other-config"));
    const QString otherPref = otherConfig + QStringLiteral("/Vellorin初期設定/pref");
    writeFile(otherPref, prefbytes::defaultPrefFile());
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    testsupport::TestProcess first;
    home.launchRunning(first);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    Start otherStart = autoQuitting("close");
    otherStart.configFolder = otherConfig;
    testsupport::TestProcess second;
    home.launch(second, otherStart);
    ASSERT_TRUE(finishes(second)) << "the second copy did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_GE(QFileInfo(otherPref).lastModified().date().year(), 2020);
    // The first copy's files are its own.
    EXPECT_EQ(QFileInfo(home.pref()).lastModified().date().year(), 2001);
    QByteArray output = first.readAll();
    EXPECT_FALSE(output.contains(kBroughtForward));
    stop(first);
}

TEST(OneProgram, TheOnlyCopyRemovesTheTemporaryFilesOfKilledWritesAndNothingElse)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (!testsupport::systemTakesCallRules())
        GTEST_SKIP() << "no killed write can be made: " << testsupport::kNoSystemCallRules;
    testsupport::ProgramHome home;
    writeUsersFiles(home);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Writes ended by the end of their process at their rename, of the files
    // the program writes.
    QStringList leftovers;
    for (const QString& path : {home.inPrefs("anvsy"), home.pref(), home.dataSets() + QStringLiteral("/カレンダー")})
        leftovers << testsupport::killedWriteLeftover(path, QByteArray(4096, 'n'));
    for (const QString& path : leftovers)
        ASSERT_FALSE(path.isEmpty()) << "a write was not ended at its rename";

    // Hidden files of the writer's naming that no write of the program
    // left: made by hand, or a data set a user saved under such a name (an
    // earlier version let a save dialog take it), of a process id that no
    // longer runs; other names; and the toolbar's folder, which the writer
    // never writes to.
    const QString gone = QString::number(testsupport::goneProcessId());
    const QString savedDataSet = home.dataSets() + QStringLiteral("/.cal.") + gone + QStringLiteral("-12");
    ASSERT_TRUE(platform::replaceFile(savedDataSet, QByteArray("\x05ver:5", 6) + "kept"));
    platform::setTypeCode(savedDataSet, "pref");
    const QStringList others{
        home.dataSets() + QStringLiteral("/.memo.") + gone + QStringLiteral("-12"),
        home.inPrefs(".notes.") + gone + QStringLiteral("-3"),
        home.inPrefs(".anvsy.") + gone,
        home.inPrefs("notes"),
        home.dataSets() + QStringLiteral("/.カレンダー.x-1"),
        home.config() + QStringLiteral("/Vellorin/.toolbars.ini.") + gone + QStringLiteral("-0"),
    };
    for (const QString& path : others)
        writeFile(path, "kept");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    testsupport::TestProcess p;
    home.launch(p, autoQuitting("close"));
    ASSERT_TRUE(finishes(p)) << "the program did not quit";
    EXPECT_EQ(p.exitCode(), 0);
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : others)
        EXPECT_EQ(platform::readWholeFile(path), QByteArray("kept")) << path.toStdString();
    EXPECT_EQ(platform::readWholeFile(savedDataSet), QByteArray("\x05ver:5", 6) + "kept");
    EXPECT_EQ(platform::readWholeFile(home.inPrefs("anvsy")), oneAnniversaryFile());
    EXPECT_EQ(platform::readWholeFile(home.dataSets() + QStringLiteral("/カレンダー")), QByteArray("not a data set"));
}

TEST(OneProgram, AWriteKilledAtAnyStepLeavesOnlyMarkedFilesWhichTheNextStartRemoves)
{
    if (!programBuilt())
        GTEST_SKIP() << "the program is not built";
    if (const auto why = noStrace())
        GTEST_SKIP() << *why;
    // The quit's first write, that of the preferences, is held four seconds
    // at one of its steps (strace holds each such system call at its
    // entry), and the program is killed there.
    struct Case {
        const char* what;
        const char* calls; // as strace names them
        std::vector<long> numbers;
        bool onADescriptor; // the call's first argument is the file's descriptor
    };
    const Case cases[] = {
        {"killed as it marks its temporary file", "fsetxattr", {SYS_fsetxattr}, true},
        {"killed as it syncs the bytes", "fsync", {SYS_fsync}, true},
        {"killed at the rename", "rename,renameat,renameat2", testsupport::renameCalls(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgramHome home;
        writeUsersFiles(home);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const QString calls = QString::fromLatin1(c.calls);
        testsupport::TestProcess killed;
        home.launch(killed, Start(),
                    {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                     QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("trace=") + calls,
                     QStringLiteral("-e"), QStringLiteral("inject=") + calls + QStringLiteral(":delay_enter=4s")});
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const qint64 pid = testsupport::waitUntilHoldsTheLock(killed, onlyChildOf);
        ASSERT_NE(pid, 0);
        ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);

        // Held in the write of the preferences: the descriptor's file lies in
        // their folder, or a temporary file of theirs is there to rename.
        const QByteArray prefsFolder = QFile::encodeName(QFileInfo(home.prefs()).canonicalFilePath()) + '/';
        const auto heldInThePrefWrite = [&] {
            const auto argument = heldIn(pid, c.numbers);
            if (!argument)
                return false;
            if (c.onADescriptor)
                return descriptorTarget(pid, *argument).startsWith(prefsFolder);
            const QStringList left = temporaryFilesOf(home.prefs(), pid);
            return std::any_of(left.begin(), left.end(), [](const QString& path) {
                return platform::parseTemporaryFileName(platform::nativePath(QFileInfo(path).fileName()))->name
                    == "pref";
            });
        };
        QElapsedTimer waiting;
        waiting.start();
        while (!heldInThePrefWrite() && waiting.elapsed() < 30000 && killed.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_TRUE(heldInThePrefWrite()) << "the quit's write was never held there";
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        ASSERT_TRUE(finishes(killed));

        // Whatever is left under a temporary's name carries the mark that
        // names it, and the preferences are as they were.
        const QStringList left = temporaryFilesOf(home.prefs(), pid) + temporaryFilesOf(home.dataSets(), pid);
        for (const QString& path : left)
            EXPECT_EQ(testsupport::temporaryMarkOf(path), platform::nativePath(QFileInfo(path).fileName()))
                << path.toStdString();
        EXPECT_EQ(platform::readWholeFile(home.pref()), prefbytes::defaultPrefFile());

        // The next start removes it, reads the preferences whole and writes
        // them again at its quit.
        testsupport::TestProcess next;
        home.launch(next, autoQuitting("close"));
        ASSERT_TRUE(finishes(next)) << "the next start did not end";
        EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(next.exitCode(), 0);
        const QStringList stayed = temporaryFilesOf(home.prefs(), pid) + temporaryFilesOf(home.dataSets(), pid);
        EXPECT_TRUE(stayed.isEmpty()) << stayed.join(u' ').toStdString();
        EXPECT_GE(QFileInfo(home.pref()).lastModified().date().year(), 2020);
        EXPECT_EQ(QFile(home.pref()).size(), prefbytes::defaultPrefFile().size());
        EXPECT_EQ(platform::readWholeFile(home.inPrefs("anvsy")), oneAnniversaryFile());
    }
}
