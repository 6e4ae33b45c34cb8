// The processes the tests start end with the test, whatever assertion ends
// it: a wrapper's child too, which a kill of the wrapper alone leaves
// running (strace's tracee, a shell's job).
#include "ProcessSupport.h"
#include "ProgramHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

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

} // namespace
