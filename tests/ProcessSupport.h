#pragma once
// Processes as the tests of the real program see them from outside.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>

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

} // namespace testsupport
