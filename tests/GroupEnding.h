#pragma once
// Ends a process group the tests started the way its processes clean up
// after themselves: a stop signal first, to what the group's processes
// started before the process that started them, so that a wrapper sees its
// command end and cleans up (xvfb-run removes its folder and stops its X
// server, which removes its lock and socket); then SIGTERM to the whole
// group; and only after a grace SIGKILL for whatever still runs. What a
// killed X server left is then removed (XServerFiles.h). System calls
// alone (ChildSafeCalls.h): the guard of a TestProcess ends its group with
// this from a forked child, as the test's process does from its
// destructor.
//
// The started processes get SIGINT, as a terminal's Ctrl+C gives it, where
// they heed it: a shell reports a command killed by SIGTERM on its error
// output, and where the test's process, which read that output, has died,
// the shell dies of SIGPIPE there before it cleans up; no shell reports
// SIGINT. One that ignores SIGINT (a background job of a shell without job
// control) gets SIGTERM, which no shell reports of a background job.
#include "ChildSafeCalls.h"
#include "XServerFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport::groupending {

// How long the group's processes have to end on the stop signal, first
// what they started, then the rest; whatever runs after that is killed.
inline constexpr long kStartedGraceMs = 3000;
inline constexpr long kGroupGraceMs = 3000;
// How long a killed X server may take to be gone before its files are
// looked at.
inline constexpr long kKilledServerWaitMs = 5000;

// A process group as the one who ends it sees it.
struct Group {
    pid_t group = 0;            // by this process's numbers: its leader's
    int leader = -1;            // a pidfd of the leader; -1 where none
    long shownGroup = 0;        // the group's number as /proc shows it; 0 where /proc shows none
    long shownSelf = 0;         // this process's number in /proc, where it is a member (the guard)
    bool ownNumbers = false;    // /proc shows processes by this process's numbers
    bool inGroup = false;       // this process is a member of the group (the guard)
    const char* xRoot = xserverfiles::kSystemFolder;
    const char* xRegister = nullptr; // where the group's X servers are noted; none: not noted
};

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

// A process's state, parent and group (by /proc's numbers) and the
// signals it ignores, as /proc/<shown>/stat gives them.
struct Stat {
    char state = '?';
    long parent = -1;
    long group = -1;
    unsigned long long ignored = 0; // bit n-1 for signal n
};

inline bool readStat(long shown, Stat& stat)
{
    childsafe::Text path;
    path << "/proc/" << shown << "/stat";
    char text[1024];
    const ssize_t n = path.whole() ? childsafe::readStart(path.c_str(), text, sizeof text) : -1;
    if (n <= 0)
        return false;
    // The name in brackets may hold anything, brackets too: the fields
    // follow the last one.
    const char* close = nullptr;
    for (const char* at = text; at < text + n; ++at)
        if (*at == ')')
            close = at;
    if (!close || close + 2 >= text + n)
        return false;
    stat.state = close[2];
    const char* const end = text + n;
    const char* at = close + 3;
    stat.parent = childsafe::leadingNumber(at, end, &at);
    stat.group = childsafe::leadingNumber(at, end, &at);
    // The ignored signals are the 33rd field; the group was the 5th. The
    // fields between may be negative (priority, nice).
    for (int field = 6; field < 33 && at < end; ++field) {
        while (at < end && *at == ' ')
            ++at;
        while (at < end && *at != ' ')
            ++at;
    }
    while (at < end && *at == ' ')
        ++at;
    for (; at < end && *at >= '0' && *at <= '9'; ++at)
        stat.ignored = stat.ignored * 10 + (unsigned long long)(*at - '0');
    return stat.parent >= 0 && stat.group >= 0;
}

inline bool ended(const Stat& stat)
{
    return stat.state == 'Z' || stat.state == 'X';
}

// Calls visit(shown) for each process /proc shows; false where /proc
// cannot be read.
template <typename Visit>
inline bool forEachProcess(Visit visit)
{
    bool any = false;
    childsafe::forEachEntry("/proc", [&](const char* name) {
        const long shown = childsafe::wholeNumber(name, name + std::strlen(name));
        if (shown > 0) {
            any = true;
            visit(shown);
        }
    });
    return any;
}

// The processes of the group that still run, but this one; -1 where /proc
// tells nothing of the group.
inline int stillRunning(const Group& g)
{
    if (g.shownGroup <= 0)
        return -1;
    int count = 0;
    const bool read = forEachProcess([&](long shown) {
        Stat stat;
        if (shown != g.shownSelf && readStat(shown, stat) && stat.group == g.shownGroup && !ended(stat))
            ++count;
    });
    return read ? count : -1;
}

// Sends the stop signal it heeds (SIGINT, else SIGTERM; and SIGCONT, for
// one held stopped) to each process of the group that another of its
// processes started: not the leader, which started them, nor one no
// process of the group started (the guard). Where /proc shows other
// numbers than this process's, none is sent (a process is signalled by
// this process's number, held by a pidfd while it is checked). How many
// were signalled.
inline int stopStarted(const Group& g)
{
    if (!g.ownNumbers || g.shownGroup <= 0)
        return 0;
    int count = 0;
    forEachProcess([&](long shown) {
        Stat stat;
        Stat parent;
        if (shown == g.shownGroup || shown == g.shownSelf || !readStat(shown, stat) || stat.group != g.shownGroup
            || ended(stat) || !readStat(stat.parent, parent) || parent.group != g.shownGroup)
            return;
        const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(shown), 0));
        if (pidfd < 0)
            return;
        if (::getpgid(pid_t(shown)) == g.group) {
            const int stop = stat.ignored & (1ULL << (SIGINT - 1)) ? SIGTERM : SIGINT;
            ::syscall(SYS_pidfd_send_signal, pidfd, stop, nullptr, 0);
            ::syscall(SYS_pidfd_send_signal, pidfd, SIGCONT, nullptr, 0);
            ++count;
        }
        ::close(pidfd);
    });
    return count;
}

// Whether the process of the pidfd has ended, waiting up to ms for it.
inline bool endsWithin(int pidfd, long ms)
{
    if (pidfd < 0)
        return false;
    const long long until = childsafe::nowMs() + ms;
    for (;;) {
        const long long left = until - childsafe::nowMs();
        pollfd end{pidfd, POLLIN, 0};
        const int n = ::poll(&end, 1, int(left > 0 ? left : 0));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Ends the group: see the top of this file. The group's number is its own
// throughout: the caller that is no member has not waited for the leader
// (QProcess has not reaped it); the guard, a member, keeps a child of its
// own in the group, not waited for, while it kills the group from outside.
inline void endGroup(const Group& g)
{
    xserverfiles::Server servers[8];
    const int serverCount = xserverfiles::serversOfGroup(g.xRoot, g.group, servers, 8);
    for (int i = 0; i < serverCount; ++i)
        xserverfiles::note(g.xRegister, servers[i].display, servers[i].pid);

    if (stopStarted(g) > 0)
        endsWithin(g.leader, kStartedGraceMs);
    ::kill(-g.group, SIGTERM);
    ::kill(-g.group, SIGCONT);

    bool over = false;
    const long long until = childsafe::nowMs() + kGroupGraceMs;
    for (;;) {
        const int running = stillRunning(g);
        if (running == 0) {
            over = true;
            break;
        }
        if (childsafe::nowMs() >= until)
            break;
        if (running < 0) {
            // Nothing tells of the others: the leader's end is the sign.
            endsWithin(g.leader, until - childsafe::nowMs());
            break;
        }
        childsafe::pauseMs(10);
    }
    if (!over) {
        pid_t holder = -1;
        if (g.inGroup) {
            holder = newProcess();
            if (holder == 0)
                ::_exit(0);
            if (holder > 0)
                ::setpgid(0, 0);
        }
        ::kill(-g.group, SIGKILL); // the guard with it, where no holder could be made
        if (holder > 0) {
            int status = 0;
            while (::waitpid(holder, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    for (int i = 0; i < serverCount; ++i) {
        if (endsWithin(servers[i].pidfd, over ? 0 : kKilledServerWaitMs))
            xserverfiles::removeLeftFiles(g.xRoot, servers[i].display, servers[i].pid);
        ::close(servers[i].pidfd);
    }
}

} // namespace testsupport::groupending
