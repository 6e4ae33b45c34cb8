#pragma once
// Rules for a child process's system calls (seccomp filters): calls that
// end it on the spot or fail as on another kind of file system.

#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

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

} // namespace testsupport
