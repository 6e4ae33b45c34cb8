// The processes the tests start end with the test, whatever assertion ends
// it, and whatever ends the test's own process: a wrapper's child too,
// which a kill of the wrapper alone leaves running (strace's tracee, a
// shell's job, unshare's child, xvfb-run's server and program). They end
// the way they clean up after themselves, so nothing a wrapper made is
// left: not xvfb-run's folder, not its X server's lock and socket in /tmp.
// And the program a test starts gets the signals at their defaults,
// whatever the test's process inherited.
#include "ForkedChildren.h"
#include "PipeBytes.h"
#include "ProcFolders.h"
#include "ProgramHome.h"
#include "TestProcess.h"
#include "XServerFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether the process has ended: gone, or a zombie nobody reaped yet (a
// container's first process may reap nothing). Waits thirty seconds at
// most for it: a busy machine may take a moment to deliver a signal, and a
// process that ignores the stop signal ends only once the group's grace is
// over.
bool ended(pid_t pid)
{
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        if (::kill(pid, 0) != 0)
            return true;
        QFile stat(testsupport::procFolderOf(pid) + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const qsizetype close = text.lastIndexOf(')');
            if (close >= 0 && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X'))
                return true;
        }
        if (waiting.elapsed() > 30000)
            return false;
        QThread::msleep(20);
    }
}

// The processes a process started, and theirs, by this process's numbers.
QList<qint64> descendantsOf(qint64 pid)
{
    QList<qint64> found;
    QList<qint64> toLook{pid};
    while (!toLook.isEmpty()) {
        const QString tasks = testsupport::procFolderOf(toLook.takeFirst()) + QStringLiteral("/task");
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& shown : children.readAll().simplified().split(' ')) {
                const qint64 child = testsupport::ownNumberOf(shown.toLongLong());
                if (child > 0 && !found.contains(child)) {
                    found << child;
                    toLook << child;
                }
            }
        }
    }
    return found;
}

// The display an X server's process serves (":<n>" among its arguments);
// -1 where it names none.
long displayOf(qint64 pid)
{
    QFile arguments(testsupport::procFolderOf(pid) + QStringLiteral("/cmdline"));
    if (!arguments.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& argument : arguments.readAll().split('\0')) {
        bool isNumber = false;
        const long display = argument.startsWith(':') ? argument.mid(1).toLong(&isNumber) : -1;
        if (isNumber && display >= 0)
            return display;
    }
    return -1;
}

// What a command started through a wrapper runs as, once it runs: every
// process the wrapper started (the wrapper, its descendants and the other
// processes of its group), and the X server among them, where one runs.
struct Started {
    QList<qint64> processes;
    long display = -1;
    qint64 server = 0;

    // As a child tells it the test's process, a line each.
    QByteArray report() const
    {
        QByteArray text = "started\n";
        for (const qint64 pid : processes)
            text += QByteArray::number(pid) + '\n';
        if (server > 0)
            text += "server " + QByteArray::number(qlonglong(display)) + ' ' + QByteArray::number(server) + '\n';
        return text;
    }

    static std::optional<Started> fromReport(const QByteArray& report)
    {
        if (!report.startsWith("started\n"))
            return std::nullopt;
        Started started;
        for (const QByteArray& line : report.trimmed().split('\n').mid(1)) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words[0] == "server") {
                started.display = words[1].toLong();
                started.server = words[2].toLongLong();
            } else if (line.toLongLong() > 0) {
                started.processes << line.toLongLong();
            } else {
                return std::nullopt;
            }
        }
        return started;
    }
};

// Waits until the command (sleep) runs under the wrapper the process runs,
// thirty seconds at most; what runs then, or nothing where it never ran.
std::optional<Started> waitUntilCommandRuns(QProcess& p, const QString& sleep)
{
    const QString xServer = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QElapsedTimer waiting;
    waiting.start();
    while (waiting.elapsed() < 30000 && p.state() == QProcess::Running) {
        const QList<qint64> descendants = descendantsOf(p.processId());
        const bool sleeps = std::any_of(descendants.begin(), descendants.end(),
                                        [&sleep](qint64 pid) { return testsupport::runsExecutable(pid, sleep); });
        if (sleeps) {
            Started started;
            started.processes << p.processId() << descendants;
            for (const qint64 pid : testsupport::processesInGroup(p.processId()))
                if (!started.processes.contains(pid))
                    started.processes << pid;
            for (const qint64 pid : started.processes) {
                if (!xServer.isEmpty() && testsupport::runsExecutable(pid, xServer)) {
                    started.server = pid;
                    started.display = displayOf(pid);
                }
            }
            return started;
        }
        p.waitForFinished(20);
    }
    return std::nullopt;
}

// A wrapper a test runs a command through.
struct Wrapper {
    const char* what;
    QStringList command;
    QStringList tools; // the wrapper needs, beside itself
    // The system may refuse what the wrapper does (trace a process, make a
    // namespace, run an X server): the row is then left out.
    bool mayBeRefused;
};

// A shell's background job, which a SIGKILL of the shell leaves running,
// as xvfb-run leaves its Xvfb.
const Wrapper kShellsJob{"a shell's job",
                         {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("\"$@\" & wait"),
                          QStringLiteral("sh")},
                         {},
                         false};

// xvfb-run's Xvfb and the command it runs on it; xvfb-run makes a folder
// in TMPDIR, and the server its lock and socket in /tmp.
const Wrapper kXvfbRun{"xvfb-run's X server and command",
                       {QStringLiteral("xvfb-run"), QStringLiteral("-a")},
                       {QStringLiteral("xauth"), QStringLiteral("Xvfb")},
                       true};

// The tool the wrapper needs that is not installed, if any.
std::optional<QString> missingTool(const Wrapper& wrapper)
{
    for (const QString& tool : QStringList{wrapper.command.front()} + wrapper.tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return std::nullopt;
}

// Starts the command through the wrapper, with TMPDIR the folder given.
void startThrough(QProcess& p, const Wrapper& wrapper, const QString& temporary, const QString& sleep)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(wrapper.command.front(), wrapper.command.mid(1) << sleep << QStringLiteral("600"));
}

// Every process that ran has ended; one that has not is killed.
void expectAllEnded(const Started& started)
{
    for (const qint64 pid : started.processes) {
        const bool itEnded = ended(pid_t(pid));
        if (!itEnded)
            ::kill(pid_t(pid), SIGKILL);
        EXPECT_TRUE(itEnded) << "process " << pid << " ran on";
    }
}

// Nothing the wrapper made is left: no file in the folder it had for
// TMPDIR, and neither the lock nor the socket of its X server in /tmp (a
// socket of that display that answers is another server's, started since).
void expectNothingLeft(const QString& temporary, const Started& started)
{
    const QStringList left =
        QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << "left in TMPDIR: " << left.join(QStringLiteral(", ")).toStdString();
    if (started.server <= 0)
        return;
    ASSERT_GE(started.display, 0) << "the X server's display was not found";
    const char* const root = testsupport::xserverfiles::kSystemFolder;
    EXPECT_NE(testsupport::xserverfiles::lockHolder(root, started.display), started.server)
        << "the X server's lock was left";
    const testsupport::childsafe::Text socket = testsupport::xserverfiles::socketPath(root, started.display);
    struct stat st {};
    EXPECT_TRUE(::lstat(socket.c_str(), &st) != 0 || testsupport::xserverfiles::answers(socket.c_str()))
        << "the X server's socket was left: " << socket.c_str();
}

TEST(TestProcesses, AProcessATestStartedEndsWithItsChildrenWhateverEndsTheTest)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        GTEST_SKIP() << "sleep (Debian package coreutils) is not installed";
    struct Case {
        const char* what;
        std::function<void(testsupport::TestProcess&)> end;
    };
    const Case cases[] = {
        // An assertion that returns from the test while the process runs.
        {"the process goes out of scope", [](testsupport::TestProcess&) {}},
        // A wait that runs out.
        {"the wait for its end runs out",
         [](testsupport::TestProcess& p) { EXPECT_FALSE(testsupport::finishes(p, 100)); }},
    };
    std::string leftOut;
    for (const Wrapper& wrapper : {kShellsJob, kXvfbRun}) {
        SCOPED_TRACE(wrapper.what);
        if (const auto tool = missingTool(wrapper)) {
            leftOut += "\n\"" + std::string(wrapper.what) + "\" left out: " + tool->toStdString() + " is not installed";
            continue;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            testsupport::TemporaryFolder temporary;
            ASSERT_TRUE(temporary.isValid()) << temporary.errorString().toStdString();
            std::optional<Started> started;
            {
                testsupport::TestProcess p;
                startThrough(p, wrapper, temporary.path(), sleep);
                ASSERT_TRUE(p.waitForStarted(10000));
                started = waitUntilCommandRuns(p, sleep);
                if (!started) {
                    const QByteArray output = p.readAll();
                    ASSERT_TRUE(wrapper.mayBeRefused) << "the command did not start:\n" << output.toStdString();
                    leftOut += "\n\"" + std::string(wrapper.what) + "\" left out: the command did not start under "
                        + wrapper.command.front().toStdString() + " here: " + output.trimmed().toStdString();
                    break;
                }
                c.end(p);
            }
            expectAllEnded(*started);
            expectNothingLeft(temporary.path(), *started);
        }
    }
    if (!leftOut.empty())
        GTEST_SKIP() << leftOut.substr(1);
}

// Plays the test's process, in a child of the test's: starts the command
// through the wrapper as a test starts a process, waits until the command
// runs (sleep), tells every process it started and then aborts, as a test
// that crashed would. Where the command never runs, it tells the wrapper's
// output instead and ends.
[[noreturn]] void playATestThatDies(int report, const Wrapper& wrapper, const QString& temporary, const QString& sleep)
{
    ::alarm(60); // a child that hangs ends anyway
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    {
        testsupport::TestProcess p;
        startThrough(p, wrapper, temporary, sleep);
        if (p.waitForStarted(10000)) {
            if (const std::optional<Started> started = waitUntilCommandRuns(p, sleep)) {
                testsupport::writeAll(report, started->report());
                std::abort();
            }
        }
        testsupport::writeAll(report, "not started\n" + p.readAll());
    }
    ::_exit(0);
}

TEST(TestProcesses, WhatATestStartedEndsWhenTheTestsOwnProcessDies)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        GTEST_SKIP() << "sleep (Debian package coreutils) is not installed";
    QStringList unshare{QStringLiteral("unshare")};
    if (::geteuid() != 0)
        unshare << QStringLiteral("-r");
    unshare << QStringLiteral("-p") << QStringLiteral("-f");
    const Wrapper wrappers[] = {
        kShellsJob,
        // strace's tracee, which strace detaches when it is killed.
        {"strace's tracee",
         {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
          QStringLiteral("/dev/null")},
         {},
         true},
        // unshare's child, the first process of a PID namespace of its own.
        {"unshare's child in a PID namespace of its own", unshare, {}, true},
        kXvfbRun,
    };
    // The rows whose wrapper cannot run here are left out; the others run,
    // and the test is then reported skipped, saying why.
    std::string leftOut;
    for (const Wrapper& wrapper : wrappers) {
        SCOPED_TRACE(wrapper.what);
        if (const auto tool = missingTool(wrapper)) {
            leftOut += "\n\"" + std::string(wrapper.what) + "\" left out: " + tool->toStdString() + " is not installed";
            continue;
        }
        testsupport::TemporaryFolder temporary;
        ASSERT_TRUE(temporary.isValid()) << temporary.errorString().toStdString();
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        testsupport::waitUntilOtherThreadsSleep(); // no lock held for ever in the child
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t test = ::fork();
        ASSERT_GE(test, 0);
        if (test == 0) {
            ::close(ends[0]);
            playATestThatDies(ends[1], wrapper, temporary.path(), sleep);
        }
        ::close(ends[1]);
        const QByteArray report = testsupport::readToEnd(ends[0]);
        ::close(ends[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(test, &status, 0), test);
        const std::optional<Started> started = Started::fromReport(report);
        if (!started) {
            // A wrapper that cannot work here (no namespace may be made, no
            // process traced, no X server run) ends without the command.
            ASSERT_TRUE(wrapper.mayBeRefused) << "the command did not start:\n" << report.toStdString();
            leftOut += "\n\"" + std::string(wrapper.what) + "\" left out: the command did not start under "
                + wrapper.command.front().toStdString() + " here: " + report.mid(12).trimmed().toStdString();
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "the test's process did not abort";
        ASSERT_FALSE(started->processes.isEmpty()) << report.toStdString();
        expectAllEnded(*started);
        expectNothingLeft(temporary.path(), *started);
    }
    if (!leftOut.empty())
        GTEST_SKIP() << leftOut.substr(1);
}

// Makes a socket file at path: one that takes connections while the
// descriptor handed back stays open, or one nobody listens on (a file left
// by a server that is gone) where listening is false. -1 where it cannot
// be made.
int socketFile(const QByteArray& path, bool listening)
{
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || (listening && ::listen(fd, 4) != 0)) {
        ::close(fd);
        return -1;
    }
    if (!listening) {
        ::close(fd);
        return 0;
    }
    return fd;
}

TEST(TestProcesses, WhatAKilledXServerLeftIsRemovedWhereItIsItsOwnAndNothingElse)
{
    // The X server's files of a group ended at a test's end, in a folder
    // of the test's that stands for /tmp. Its "server" ignores the stop
    // signals, so it is killed once the grace is over, as a server that
    // does not end in time is, and its files stay unless removed.
    if (QStandardPaths::findExecutable(QStringLiteral("sleep")).isEmpty())
        GTEST_SKIP() << "sleep (Debian package coreutils) is not installed";
    testsupport::TemporaryFolder root;
    ASSERT_TRUE(root.isValid()) << root.errorString().toStdString();
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral(".X11-unix")));
    const QByteArray rootPath = QFile::encodeName(root.path());

    testsupport::TestProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("trap '' INT TERM HUP; exec sleep 600")});
    ASSERT_TRUE(p.waitForStarted(10000));
    const qint64 server = p.processId();
    // The shell has set its traps once it runs sleep.
    QElapsedTimer waiting;
    waiting.start();
    while (!testsupport::runsExecutable(server, QStandardPaths::findExecutable(QStringLiteral("sleep")))
           && waiting.elapsed() < 30000)
        QThread::msleep(20);

    struct Case {
        const char* what;
        long display;
        std::optional<qint64> lockNames; // the process the lock names; none: no lock
        bool socketAnswers;
        bool lockStays;
        bool socketStays;
    };
    const Case cases[] = {
        // Its lock and a socket nobody answers on: both its own, both go.
        {"the killed server's lock and socket", 7, server, false, false, false},
        // Another server answers on the socket: it stays; the lock goes.
        {"its lock, and a socket another server answers on", 8, server, true, false, true},
        // The lock names a process of no group of the test's: another
        // server's display, all of it stays.
        {"another server's lock and a dead socket", 9, qint64(::getpid()), false, true, true},
        // A socket without a lock names no server of the group: it stays.
        {"a dead socket without a lock", 10, std::nullopt, false, false, true},
    };
    std::vector<int> listening;
    for (const Case& c : cases) {
        const testsupport::childsafe::Text socket = testsupport::xserverfiles::socketPath(rootPath.constData(), c.display);
        const int fd = socketFile(QByteArray(socket.c_str()), c.socketAnswers);
        if (fd < 0)
            GTEST_SKIP() << "no socket can be made at " << socket.c_str() << " (a path this long?)";
        if (c.socketAnswers)
            listening.push_back(fd);
        if (c.lockNames) {
            QFile lock(QString::fromLocal8Bit(testsupport::xserverfiles::lockPath(rootPath.constData(), c.display).c_str()));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            // As an X server writes it: ten places and a line's end.
            lock.write(QByteArray::number(*c.lockNames).rightJustified(10, ' ') + '\n');
        }
    }

    testsupport::endWithItsGroup(p, rootPath.constData());
    EXPECT_TRUE(ended(pid_t(server)));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat st {};
        const bool lockThere = ::lstat(testsupport::xserverfiles::lockPath(rootPath.constData(), c.display).c_str(), &st) == 0;
        const bool socketThere = ::lstat(testsupport::xserverfiles::socketPath(rootPath.constData(), c.display).c_str(), &st) == 0;
        EXPECT_EQ(lockThere, c.lockNames && c.lockStays);
        EXPECT_EQ(socketThere, c.socketStays);
    }
    for (const int fd : listening)
        ::close(fd);
}

// Holds a signal disposition and mask of the test's process as a shell
// hands them to a background job, for as long as it lives.
class InheritedSignals {
public:
    InheritedSignals()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, &m_int);
        ::sigaction(SIGQUIT, &ignore, &m_quit);
        sigset_t blocked;
        ::sigemptyset(&blocked);
        ::sigaddset(&blocked, SIGUSR2);
        ::pthread_sigmask(SIG_BLOCK, &blocked, &m_mask);
    }
    ~InheritedSignals()
    {
        ::sigaction(SIGINT, &m_int, nullptr);
        ::sigaction(SIGQUIT, &m_quit, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    InheritedSignals(const InheritedSignals&) = delete;
    InheritedSignals& operator=(const InheritedSignals&) = delete;

private:
    struct sigaction m_int {};
    struct sigaction m_quit {};
    sigset_t m_mask{};
};

TEST(TestProcesses, AProgramATestStartsHasNoSignalIgnoredOrBlockedWhateverTheTestInherited)
{
    // Run as a background job of a shell without job control, the test's
    // process has SIGINT and SIGQUIT ignored, and a program inherits that
    // over exec; a signal blocked in the starting thread stays blocked in
    // the program too. A program a test starts has them as a terminal's
    // shell gives them: none ignored, none blocked. What a test asks for
    // in the child stands (a SIGPIPE ignored on purpose).
    if (QStandardPaths::findExecutable(QStringLiteral("cat")).isEmpty())
        GTEST_SKIP() << "cat (Debian package coreutils) is not installed";
    struct Case {
        const char* what;
        std::function<void()> inChild;
        qulonglong ignored; // the mask of ignored signals, bit n-1 for signal n
    };
    const Case cases[] = {
        {"as the test's process has them", {}, 0},
        {"with SIGPIPE ignored on purpose", [] { ::signal(SIGPIPE, SIG_IGN); }, 1ULL << (SIGPIPE - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray status;
        {
            InheritedSignals inherited;
            testsupport::TestProcess p(c.inChild);
            p.start(QStringLiteral("cat"), {QStringLiteral("/proc/self/status")});
            ASSERT_TRUE(p.waitForFinished(30000));
            status = p.readAllStandardOutput();
        }
        std::optional<qulonglong> ignored;
        std::optional<qulonglong> blocked;
        for (const QByteArray& line : status.split('\n')) {
            bool ok = false;
            if (line.startsWith("SigIgn:"))
                ignored = line.mid(7).trimmed().toULongLong(&ok, 16);
            else if (line.startsWith("SigBlk:"))
                blocked = line.mid(7).trimmed().toULongLong(&ok, 16);
        }
        ASSERT_TRUE(ignored && blocked) << status.toStdString();
        EXPECT_EQ(*ignored, c.ignored) << status.toStdString();
        EXPECT_EQ(*blocked, 0u) << status.toStdString();
    }
}

} // namespace
