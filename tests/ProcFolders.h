#pragma once
// Processes as /proc shows them, looked up by the numbers a test knows
// them by, whichever PID namespace's /proc is mounted.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

// The text a link leads to; empty where it cannot be read.
inline QByteArray linkText(const char* path)
{
    char text[256];
    const ssize_t n = ::readlink(path, text, sizeof text);
    return n > 0 && size_t(n) < sizeof text ? QByteArray(text, n) : QByteArray();
}

// Processes as /proc shows them. A test knows a process by the number its
// own PID namespace gives it (QProcess's processId(), kill()); the /proc
// mounted may be another namespace's, and show every process by another
// number: a PID namespace of the tests' own that sees the host's /proc
// (unshare -p -f without --mount-proc). Where it is the namespace's own,
// it shows this process as /proc/self by the number getpid() gives.
inline bool procShowsOwnNumbers()
{
    return linkText("/proc/self") == QByteArray::number(::getpid());
}

// The number /proc shows a process by that this process knows by pid; 0
// where /proc shows it not. Where /proc is another namespace's, the kernel
// tells it of a pidfd of the process ("Pid:" of the pidfd's fdinfo, given
// in the namespace of the /proc it is read from).
inline qint64 procNumberOf(qint64 pid)
{
    if (pid <= 0)
        return 0;
    if (procShowsOwnNumbers())
        return pid;
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd < 0)
        return 0;
    qint64 shown = 0;
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("Pid:"))
                shown = line.mid(4).trimmed().toLongLong();
    }
    ::close(fd);
    return shown > 0 ? shown : 0;
}

// The folder of /proc that shows the process this process knows by pid;
// empty where there is none.
inline QString procFolderOf(qint64 pid)
{
    const qint64 shown = procNumberOf(pid);
    return shown > 0 ? QStringLiteral("/proc/%1").arg(shown) : QString();
}

// The numbers of the process /proc shows as shown, from /proc's namespace
// down to the process's own (the "NSpid:" line of its status).
inline QList<QByteArray> namespaceNumbersOf(const QString& shown)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(shown));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("NSpid:"))
                return line.mid(6).simplified().split(' ');
    }
    return {};
}

// The number this process knows a process by that /proc shows as shown (a
// number read from /proc, in its children's list, say); 0 where this
// process's namespace holds no such process. This process's own numbers
// tell how deep its namespace lies below /proc's (depth, where known).
inline qint64 ownNumberOf(qint64 shown, qsizetype depth = -1)
{
    if (shown <= 0 || procShowsOwnNumbers())
        return shown;
    if (depth < 0)
        depth = namespaceNumbersOf(QStringLiteral("self")).size() - 1;
    const QList<QByteArray> its = namespaceNumbersOf(QString::number(shown));
    if (depth < 0 || its.size() <= depth)
        return 0;
    const qint64 number = its[depth].toLongLong();
    // A namespace beside this one, as deep, numbers its processes alike.
    return number > 0 && procNumberOf(number) == shown ? number : 0;
}

// Whether the process this process knows by pid runs the executable.
inline bool runsExecutable(qint64 pid, const QString& executable)
{
    const QString folder = procFolderOf(pid);
    return !folder.isEmpty()
        && QFileInfo(folder + QStringLiteral("/exe")).canonicalFilePath() == QFileInfo(executable).canonicalFilePath();
}

// The processes of a process group, by this process's numbers.
inline QList<qint64> processesInGroup(qint64 group)
{
    const bool sameNumbers = procShowsOwnNumbers();
    const qsizetype depth = sameNumbers ? 0 : namespaceNumbersOf(QStringLiteral("self")).size() - 1;
    QList<qint64> members;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 shown = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const qint64 pid = sameNumbers ? shown : ownNumberOf(shown, depth);
        if (pid > 0 && ::getpgid(pid_t(pid)) == pid_t(group))
            members << pid;
    }
    return members;
}

// Whether the process catches all three stop signals yet (the "SigCgt" mask
// of /proc/<pid>/status, bit n-1 for signal n).
inline bool catchesStopSignals(qint64 pid)
{
    const QString folder = procFolderOf(pid);
    if (folder.isEmpty())
        return false;
    QFile status(folder + QStringLiteral("/status"));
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
