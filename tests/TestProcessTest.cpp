// The processes the tests start end with the test, whatever assertion ends
// it, and whatever ends the test's own process: a wrapper's child too,
// which a kill of the wrapper alone leaves running (strace's tracee, a
// shell's job, unshare's child, xvfb-run's server and program).
#include "ForkedChildren.h"
#include "PipeBytes.h"
#include "ProcFolders.h"
#include "TestProcess.h"
#include "ProgramHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether the process has ended: gone, or a zombie nobody reaped yet (a
// container's first process may reap nothing). Waits ten seconds at most
// for it, as a busy machine may take a moment to deliver a signal.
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
        if (waiting.elapsed() > 10000)
            return false;
        QThread::msleep(20);
    }
}

TEST(TestProcesses, AProcessATestStartedEndsWithItsChildrenWhateverEndsTheTest)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sleep")).isEmpty())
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pid_t shell = 0;
        pid_t job = 0;
        {
            // A shell whose job a SIGKILL of the shell alone leaves running.
            testsupport::TestProcess p;
            p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 600 & echo $!; wait")});
            ASSERT_TRUE(p.waitForStarted(10000));
            shell = pid_t(p.processId());
            ASSERT_TRUE(p.waitForReadyRead(30000));
            job = pid_t(p.readLine().trimmed().toLong());
            ASSERT_GT(job, 0);
            c.end(p);
        }
        const bool jobEnded = ended(job);
        if (!jobEnded)
            ::kill(job, SIGKILL);
        EXPECT_TRUE(jobEnded) << "the shell's job ran on";
        EXPECT_TRUE(ended(shell));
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

// Plays the test's process, in a child of the test's: starts the command
// through the wrapper as a test starts a process, waits until the command
// runs (sleep), tells every process it started (the wrapper and its
// descendants, and every process of the wrapper's group) and then aborts,
// as a test that crashed would. Where the command never runs, it tells the
// wrapper's output instead and ends.
[[noreturn]] void playATestThatDies(int report, const QStringList& wrapper, const QString& sleep)
{
    ::alarm(60); // a child that hangs ends anyway
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    {
        testsupport::TestProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(wrapper.front(), wrapper.mid(1) << sleep << QStringLiteral("600"));
        if (p.waitForStarted(10000)) {
            QElapsedTimer waiting;
            waiting.start();
            while (waiting.elapsed() < 30000 && p.state() == QProcess::Running) {
                QList<qint64> started = descendantsOf(p.processId());
                const bool sleeps = std::any_of(started.begin(), started.end(),
                                                [&sleep](qint64 pid) { return testsupport::runsExecutable(pid, sleep); });
                if (sleeps) {
                    started << p.processId();
                    for (const qint64 pid : testsupport::processesInGroup(p.processId()))
                        if (!started.contains(pid))
                            started << pid;
                    QByteArray text = "started\n";
                    for (const qint64 pid : started)
                        text += QByteArray::number(pid) + '\n';
                    testsupport::writeAll(report, text);
                    std::abort();
                }
                p.waitForFinished(20);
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
    struct Case {
        const char* what;
        QStringList wrapper;
        QStringList tools; // the wrapper needs, beside itself
        // The system may refuse what the wrapper does (trace a process,
        // make a namespace, run an X server): the row is then left out.
        bool mayBeRefused;
    };
    QStringList unshare{QStringLiteral("unshare")};
    if (::geteuid() != 0)
        unshare << QStringLiteral("-r");
    unshare << QStringLiteral("-p") << QStringLiteral("-f");
    const Case cases[] = {
        // A shell's background job, which a SIGKILL of the shell leaves
        // running, as xvfb-run leaves its Xvfb.
        {"a shell's job", {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("\"$@\" & wait"),
                           QStringLiteral("sh")}, {}, false},
        // strace's tracee, which strace detaches when it is killed.
        {"strace's tracee",
         {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
          QStringLiteral("/dev/null")},
         {},
         true},
        // unshare's child, the first process of a PID namespace of its own.
        {"unshare's child in a PID namespace of its own", unshare, {}, true},
        // xvfb-run's Xvfb and the command it runs on it.
        {"xvfb-run's X server and command", {QStringLiteral("xvfb-run"), QStringLiteral("-a")},
         {QStringLiteral("xauth"), QStringLiteral("Xvfb")},
         true},
    };
    // The rows whose wrapper cannot run here are left out; the others run,
    // and the test is then reported skipped, saying why.
    std::string leftOut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<QString> missing;
        for (const QString& tool : QStringList{c.wrapper.front()} + c.tools)
            if (QStandardPaths::findExecutable(tool).isEmpty())
                missing = tool;
        if (missing) {
            leftOut += "\n\"" + std::string(c.what) + "\" left out: " + missing->toStdString() + " is not installed";
            continue;
        }
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        testsupport::waitUntilOtherThreadsSleep(); // no lock held for ever in the child
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t test = ::fork();
        ASSERT_GE(test, 0);
        if (test == 0) {
            ::close(ends[0]);
            playATestThatDies(ends[1], c.wrapper, sleep);
        }
        ::close(ends[1]);
        const QByteArray report = testsupport::readToEnd(ends[0]);
        ::close(ends[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(test, &status, 0), test);
        if (!report.startsWith("started\n")) {
            // A wrapper that cannot work here (no namespace may be made, no
            // process traced, no X server run) ends without the command.
            ASSERT_TRUE(c.mayBeRefused) << "the command did not start:\n" << report.toStdString();
            leftOut += "\n\"" + std::string(c.what) + "\" left out: the command did not start under "
                + c.wrapper.front().toStdString() + " here: " + report.mid(12).trimmed().toStdString();
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "the test's process did not abort";
        const QList<QByteArray> lines = report.trimmed().split('\n');
        for (const QByteArray& line : lines.mid(1)) {
            const pid_t pid = pid_t(line.toLong());
            ASSERT_GT(pid, 0) << report.toStdString();
            const bool itEnded = ended(pid);
            if (!itEnded)
                ::kill(pid, SIGKILL);
            EXPECT_TRUE(itEnded) << "process " << pid << " ran on after the test's process died";
        }
    }
    if (!leftOut.empty())
        GTEST_SKIP() << leftOut.substr(1);
}

} // namespace
