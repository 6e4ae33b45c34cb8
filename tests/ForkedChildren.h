#pragma once
// Children forked from the test's own process to run work of the test's,
// and what they need to start safely in a process with other threads.

#include "PipeBytes.h"
#include "ProcFolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Waits until every other thread of this process is asleep (waiting on a
// lock, a condition or a timer, not running or in the middle of a system
// call that cannot be broken off), as two looks one after the other find
// them; ten seconds at most, for a thread that never sleeps. Where /proc
// cannot be read, it does not wait. This thread is the one /proc shows as
// /proc/thread-self ("<pid>/task/<tid>", by /proc's numbers).
inline void waitUntilOtherThreadsSleep()
{
    const QByteArray threadSelf = linkText("/proc/thread-self");
    const QString self = threadSelf.isEmpty() ? QString::number(::gettid())
                                              : QString::fromLatin1(threadSelf.mid(threadSelf.lastIndexOf('/') + 1));
    const auto allAsleep = [&self]() {
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& task : tasks) {
            if (task == self)
                continue;
            QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
            if (!stat.open(QIODevice::ReadOnly))
                continue; // ended meanwhile
            const QByteArray text = stat.readAll();
            const qsizetype close = text.lastIndexOf(')');
            const char state = close >= 0 && close + 2 < text.size() ? text[close + 2] : '?';
            if (state == 'R' || state == 'D')
                return false;
        }
        return true;
    };
    for (int look = 0, asleep = 0; look < 10000 && asleep < 2; ++look) {
        asleep = allAsleep() ? asleep + 1 : 0;
        if (asleep < 2)
            ::usleep(1000);
    }
}

// The id of a process that has ended (and been reaped): nothing runs by it
// until the system hands the number out again, long after the test.
inline pid_t goneProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Runs work in a child process and hands back what it returns (a report of
// what went wrong, say): for work that changes the process for good, as
// applySystemCallRules() does. Nothing when the child did not end normally.
inline std::optional<QByteArray> inChildProcess(const std::function<QByteArray()>& work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    waitUntilOtherThreadsSleep(); // no lock held for ever in the child
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::alarm(60);
        ::_exit(writeAll(pipeEnds[1], work()) ? 0 : 2);
    }
    ::close(pipeEnds[1]);
    const QByteArray report = readToEnd(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return report;
}

} // namespace testsupport
