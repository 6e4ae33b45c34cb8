#pragma once
// Processes as the tests of the real program see them from outside.

#include "platform/Files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <csignal>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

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

// Whether the process catches all three stop signals yet (the "SigCgt" mask
// of /proc/<pid>/status, bit n-1 for signal n).
inline bool catchesStopSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        if (!ok)
            return false;
        for (const int stopSignal : {SIGTERM, SIGINT, SIGHUP})
            if (!(mask & (1ULL << (stopSignal - 1))))
                return false;
        return true;
    }
    return false;
}

// Replaces the file at path with bytes in a child process that the system
// ends part-way through the write, as a SIGKILL during a quit's write ends
// the program: its file-size limit is met after the first kilobyte, and
// SIGXFSZ ends it there. Returns the temporary file the write left beside
// the file (empty when the write was not cut short as planned).
inline QString killedWriteLeftover(const QString& path, const QByteArray& bytes)
{
    const pid_t child = ::fork();
    if (child < 0)
        return QString();
    if (child == 0) {
        ::alarm(20); // a child that cannot write ends anyway
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        platform::replaceFile(path, bytes);
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGXFSZ)
        return QString();
    const QFileInfo file(path);
    const QStringList left = file.dir().entryList(
        {QStringLiteral(".%1.%2-*").arg(file.fileName()).arg(child)}, QDir::Hidden | QDir::Files);
    return left.size() == 1 ? file.dir().filePath(left.front()) : QString();
}

} // namespace testsupport
