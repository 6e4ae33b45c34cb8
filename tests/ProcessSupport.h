#pragma once
// Processes as the tests of the real program see them from outside.

#include "platform/FileNames.h"
#include "platform/Files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// Ends a process a test started and, where it leads a process group, every
// process of that group: a wrapper's children with it (strace's tracee,
// which a killed strace leaves running; unshare's or xvfb-run's children).
// Only while the process has not been waited for: until then its number
// is its own and so is the group's, and no other process can be ended by
// mistake.
inline void endWithItsGroup(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    const pid_t leader = pid_t(p.processId());
    if (leader > 0 && ::getpgid(leader) == leader)
        ::kill(-leader, SIGKILL);
    p.kill();
    p.waitForFinished(-1);
}

// Puts this process (a child of the test's, with no other thread) in a
// mount namespace of its own, where a mount it makes goes with it whatever
// becomes of it: as root, or through a user namespace of its own that maps
// this user to root in it. Why not, or an empty text.
inline std::string ownMountNamespace()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        const int asIs = errno;
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace of the test's own can be made (") + std::strerror(asIs)
                + "; with a user namespace: " + std::strerror(errno) + ")";
        const auto writeWhole = [](const char* path, const std::string& text) {
            const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
            const bool whole = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            return ::close(fd) == 0 && whole;
        };
        if (!writeWhole("/proc/self/setgroups", "deny")
            || !writeWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return std::string("the user namespace takes no map of this user: ") + std::strerror(errno);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mount namespace's mounts cannot be made its own: ") + std::strerror(errno);
    return {};
}

namespace processguard {

// A new process, in a child that must call only what is safe there (no
// fork handlers run: a library's may take a lock another thread held).
inline pid_t newProcess()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    return ::_Fork();
#else
    return pid_t(::syscall(SYS_fork));
#endif
}

// Closes every descriptor but the two kept.
inline void closeAllBut(int kept, int alsoKept)
{
    const int low = kept < alsoKept ? kept : alsoKept;
    const int high = kept < alsoKept ? alsoKept : kept;
    bool closed = false;
#ifdef SYS_close_range
    const auto closeRange = [](unsigned first, unsigned last) {
        return first > last || ::syscall(SYS_close_range, first, last, 0u) == 0;
    };
    closed = (low == 0 || closeRange(0, unsigned(low - 1))) && closeRange(unsigned(low + 1), unsigned(high - 1))
          && closeRange(unsigned(high + 1), ~0u);
#endif
    if (!closed) {
        for (int fd = 0; fd < 65536; ++fd)
            if (fd != kept && fd != alsoKept)
                ::close(fd);
    }
}

// The guard's life: it waits for the test's process or the group's leader
// to end. The test's process gone first (a crash, an abort, ctest's
// time-out), it kills the whole group, itself with it, whatever the
// processes of the group are to one another. The leader gone first, it
// leaves the group, so that the group ends with its other processes, and
// ends. As long as it is in the group, the group's number is that group's
// and no other's. Signals sent to the whole group (Ctrl+C, as a test gives
// it) are not for it.
[[noreturn]] inline void guard(int testsProcess, int leader)
{
    closeAllBut(testsProcess, leader);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int signalNumber :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGTSTP, SIGTTIN, SIGTTOU})
        ::sigaction(signalNumber, &ignore, nullptr);
    const pid_t group = ::getpgrp();
    for (;;) {
        pollfd ends[2] = {{testsProcess, POLLIN, 0}, {leader, POLLIN, 0}};
        if (::poll(ends, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            ::_exit(1);
        }
        if (ends[0].revents) {
            ::kill(-group, SIGKILL);
            ::_exit(0);
        }
        if (ends[1].revents) {
            ::setpgid(0, 0);
            ::_exit(0);
        }
    }
}

// Starts the guard of this process's group (this process leads it, and is
// about to run the program), which ends the group with the test's process
// (a pidfd of it). The guard is no child of this process, whose program
// may wait for every child it has (a shell's wait): a process in between
// starts it and ends at once. False where no guard could be started.
inline bool startGuard(int testsProcess)
{
    if (testsProcess < 0)
        return false;
    const int leader = int(::syscall(SYS_pidfd_open, ::getpid(), 0));
    if (leader < 0)
        return false;
    const pid_t between = newProcess();
    if (between == 0) {
        const pid_t guarding = newProcess();
        if (guarding == 0)
            guard(testsProcess, leader);
        ::_exit(guarding > 0 ? 0 : 1);
    }
    ::close(leader);
    if (between < 0)
        return false;
    int status = 0;
    while (::waitpid(between, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace processguard

// A process a test starts: it leads a process group of its own, made in
// the child before the program runs, and ends with that whole group when
// it goes out of scope while still running. So whatever assertion ends a
// test early, nothing it started runs on after it: not the program, not
// what a wrapper started around it. Should the test's own process die
// first (a crash, an abort, ctest's time-out), the whole group is killed
// with it too, by a guard the child starts before the program runs: a
// process of the group, no child of the wrapper's, that waits for the
// test's process to end (a pidfd of it, open from the start) or for the
// process to end first, and then leaves. Where no guard can be started (a
// kernel without pidfds), the process alone is killed when the thread
// that started it ends (PR_SET_PDEATHSIG). The process that makes the
// TestProcess is the test's: a child a test forked makes its own.
// alsoInChild runs in the child too, last, just before the program is
// executed: only calls that are safe there. (A child process modifier set
// later replaces all this.)
class TestProcess : public QProcess {
public:
    explicit TestProcess(std::function<void()> alsoInChild = {})
        : m_testsProcess(int(::syscall(SYS_pidfd_open, ::getpid(), 0)))
    {
        const int testsProcess = m_testsProcess;
        setChildProcessModifier([testsProcess, alsoInChild = std::move(alsoInChild)] {
            ::setpgid(0, 0);
            if (!processguard::startGuard(testsProcess))
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (alsoInChild)
                alsoInChild();
        });
    }
    ~TestProcess() override
    {
        endWithItsGroup(*this);
        if (m_testsProcess >= 0)
            ::close(m_testsProcess);
    }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

private:
    int m_testsProcess; // a pidfd of the process that made it
};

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

// Whether some process holds the file locked with flock(), as a running
// copy holds its lock: another open file of this process's own is refused
// as well.
inline bool someProcessHolds(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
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

// The name the writer's mark on a file holds (links not followed); nothing
// when the file carries none.
inline std::optional<QByteArray> temporaryMarkOf(const QString& path)
{
    char value[256];
    const ssize_t n = ::lgetxattr(platform::nativePath(path).constData(), platform::kTemporaryMarkAttribute, value,
                                  sizeof value);
    if (n < 0)
        return std::nullopt;
    return QByteArray(value, qsizetype(n));
}

// Rules for the system calls of this process, for a child the test made
// to run a write in: a system call in kills ends the process at once, as a
// SIGKILL there would (by SIGSYS, with no chance to clean up); with
// refuseUnnamedFiles an open for a file without a name (O_TMPFILE) fails as
// on a file system that makes none; with refuseLinks every link fails as
// where /proc is not mounted; with refusePermissions every change of a
// file's permission bits fails as on a file system that keeps none (FAT
// through FUSE answers ENOSYS); with refuseAttributes every setting of an
// extended attribute fails as on a file system that keeps no user
// attributes (EOPNOTSUPP). They take a filter of the system's
// (seccomp), which a kernel built without them or a container that refuses
// them does not take: a test that needs them asks systemTakesCallRules()
// first.
struct SystemCallRules {
    std::vector<long> kills;
    bool refuseUnnamedFiles = false;
    bool refuseLinks = false;
    bool refusePermissions = false;
    bool refuseAttributes = false;

    bool any() const
    {
        return !kills.empty() || refuseUnnamedFiles || refuseLinks || refusePermissions || refuseAttributes;
    }
};

// Why a test that needs rules for system calls is skipped where the system
// takes none.
inline constexpr char kNoSystemCallRules[] =
    "the system takes no rules for a process's system calls (seccomp filters)";

// Installs a filter made beforehand for the system calls of this process,
// for good. Two system calls, nothing allocated: safe in a child forked
// from a process with other threads.
inline bool installSystemCallFilter(const sock_fprog& filter)
{
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}

// Installs a filter for the system calls of this process, for good.
inline bool installSystemCallFilter(std::vector<sock_filter> program)
{
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return installSystemCallFilter(filter);
}

// Whether the system takes a filter for a process's system calls: asked of
// a child process, which a filter would bind for good. The filter is made
// before the fork, so the child makes only system calls: a lock another
// thread held at the fork (the allocator's) is never wanted there, and the
// child need not wait for the other threads to sleep.
inline bool systemTakesCallRules()
{
    static const bool takes = [] {
        sock_filter allowAll[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
        const sock_fprog filter{static_cast<unsigned short>(std::size(allowAll)), allowAll};
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0)
            ::_exit(installSystemCallFilter(filter) ? 0 : 1);
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return takes;
}

// Applies the rules to this process alone and for good; no rules, no
// filter. False when the system takes no such rules.
inline bool applySystemCallRules(const SystemCallRules& rules)
{
    if (!rules.any())
        return true;
    constexpr quint32 kNumber = offsetof(struct seccomp_data, nr);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr quint32 kOpenFlags = offsetof(struct seccomp_data, args[2]);
#else
    constexpr quint32 kOpenFlags = offsetof(struct seccomp_data, args[2]) + 4;
#endif
    std::vector<sock_filter> program{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kNumber)};
    const auto onCall = [&program](long call, quint32 action) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, quint32(call), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    };
    for (const long call : rules.kills)
        onCall(call, SECCOMP_RET_KILL_PROCESS);
    if (rules.refuseLinks)
        onCall(SYS_linkat, SECCOMP_RET_ERRNO | ENOENT);
    if (rules.refusePermissions) {
        for (const long call : {long(SYS_fchmod), long(SYS_fchmodat)})
            onCall(call, SECCOMP_RET_ERRNO | ENOSYS);
#ifdef SYS_chmod
        onCall(SYS_chmod, SECCOMP_RET_ERRNO | ENOSYS);
#endif
#ifdef SYS_fchmodat2
        onCall(SYS_fchmodat2, SECCOMP_RET_ERRNO | ENOSYS);
#endif
    }
    if (rules.refuseAttributes) {
        for (const long call : {long(SYS_setxattr), long(SYS_lsetxattr), long(SYS_fsetxattr)})
            onCall(call, SECCOMP_RET_ERRNO | EOPNOTSUPP);
    }
    if (rules.refuseUnnamedFiles) {
        // glibc opens every file through openat.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, quint32(SYS_openat), 0, 3));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOpenFlags));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, quint32(O_TMPFILE & ~O_DIRECTORY), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return installSystemCallFilter(std::move(program));
}

// The system calls that rename a file, as each architecture has them.
inline std::vector<long> renameCalls()
{
    std::vector<long> calls{SYS_renameat};
#ifdef SYS_rename
    calls.push_back(SYS_rename);
#endif
#ifdef SYS_renameat2
    calls.push_back(SYS_renameat2);
#endif
    return calls;
}

// Where a write of platform::replaceFile() is ended, as a SIGKILL or a
// power cut would end the program there. Only the end while writing, of a
// write free to make unnamed files, needs no rules for system calls.
enum class WriteEnd {
    Writing,  // part-way through its bytes (its file-size limit is met after the first kilobyte)
    Marking,  // as it marks its temporary file
    Renaming, // as it renames the whole temporary file into place
    // at its first change of a mode or sync: once its bytes are in, where
    // the umask leaves the temporary file its owner's to write (022 does)
    Settling,
};

struct KilledWrite {
    bool endedThere = false; // the process ended at that step, as planned
    QStringList left;        // the temporary files it left beside the file
};

// Whether a write ended so takes rules for system calls.
inline bool needsSystemCallRules(WriteEnd end, bool namedOnly)
{
    return end != WriteEnd::Writing || namedOnly;
}

// Replaces the file at path with bytes in a child process that the system
// ends at the step asked for. With namedOnly the system makes it no unnamed
// file, as a file system without them does.
inline KilledWrite killWrite(const QString& path, const QByteArray& bytes, WriteEnd end, bool namedOnly = false)
{
    KilledWrite result;
    waitUntilOtherThreadsSleep(); // no lock held for ever in the child
    const pid_t child = ::fork();
    if (child < 0)
        return result;
    if (child == 0) {
        ::alarm(20); // a child that cannot write ends anyway
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        SystemCallRules rules;
        rules.refuseUnnamedFiles = namedOnly;
        if (end == WriteEnd::Writing) {
            const rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        } else {
            rules.kills = end == WriteEnd::Marking    ? std::vector<long>{SYS_fsetxattr}
                          : end == WriteEnd::Settling ? std::vector<long>{SYS_fchmod, SYS_fsync, SYS_fdatasync}
                                                      : renameCalls();
        }
        if (!applySystemCallRules(rules))
            ::_exit(3);
        platform::replaceFile(path, bytes);
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status)
        || WTERMSIG(status) != (end == WriteEnd::Writing ? SIGXFSZ : SIGSYS))
        return result;
    result.endedThere = true;
    const QFileInfo file(path);
    for (const QString& name : file.dir().entryList({QStringLiteral(".%1.%2-*").arg(file.fileName()).arg(child)},
                                                    QDir::Hidden | QDir::AllEntries | QDir::System))
        result.left << file.dir().filePath(name);
    return result;
}

// The temporary file a write ended at its rename left beside the file, its
// bytes whole and marked as the writer's own (empty when the write was not
// ended as planned). Needs rules for system calls.
inline QString killedWriteLeftover(const QString& path, const QByteArray& bytes)
{
    const KilledWrite write = killWrite(path, bytes, WriteEnd::Renaming);
    return write.endedThere && write.left.size() == 1 ? write.left.front() : QString();
}

// Writes all the bytes, or as many as the reader takes; whether all went.
inline bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

// All that can still be read from the descriptor, to its end (every
// writer gone) or a failed read.
inline QByteArray readToEnd(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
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
