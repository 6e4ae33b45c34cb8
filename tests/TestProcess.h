#pragma once
// The processes a test starts, which end with the test whatever ends it,
// and end the way their processes clean up after themselves
// (GroupEnding.h).
#include "GroupEnding.h"
#include "ProcFolders.h"
#include "XServerFiles.h"

#include <QByteArray>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <functional>
#include <utility>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The file the test command has the tests note their X servers in
// (XServerFiles.h); empty where it set none.
inline QByteArray xServersRegister()
{
    return qgetenv(xserverfiles::kRegisterVariable);
}

// Ends a process a test started and, where it leads a process group, every
// process of that group: a wrapper's children with it (strace's tracee,
// which a killed strace leaves running; unshare's or xvfb-run's children),
// first by a stop signal, after a grace by SIGKILL (GroupEnding.h). What
// an X server of the group leaves in xRoot once killed is removed there.
// Only while the process has not been waited for: until then its number
// is its own and so is the group's, and no other process can be ended by
// mistake.
inline void endWithItsGroup(QProcess& p, const char* xRoot = xserverfiles::kSystemFolder)
{
    if (p.state() == QProcess::NotRunning)
        return;
    const pid_t leader = pid_t(p.processId());
    if (leader > 0 && ::getpgid(leader) == leader) {
        const QByteArray xRegister = xServersRegister();
        groupending::Group g;
        g.group = leader;
        g.leader = int(::syscall(SYS_pidfd_open, leader, 0));
        g.shownGroup = procNumberOf(leader);
        g.ownNumbers = procShowsOwnNumbers();
        g.xRoot = xRoot;
        // Only the system's own folder holds files the test command judges.
        g.xRegister = qstrcmp(xRoot, xserverfiles::kSystemFolder) == 0 ? xRegister.constData() : nullptr;
        groupending::endGroup(g);
        if (g.leader >= 0)
            ::close(g.leader);
    } else if (leader > 0) {
        ::kill(leader, SIGTERM);
        ::kill(leader, SIGCONT);
        p.waitForFinished(int(groupending::kGroupGraceMs));
    }
    p.kill();
    p.waitForFinished(-1);
}

namespace processguard {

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

// The number /proc shows this process by; 0 where it shows none.
inline long shownSelf()
{
    char text[32];
    const ssize_t n = ::readlink("/proc/self", text, sizeof text);
    return n > 0 && size_t(n) < sizeof text ? childsafe::wholeNumber(text, text + n) : 0;
}

// The guard's life: it waits for the test's process or the group's leader
// to end. The test's process gone first (a crash, an abort, ctest's
// time-out), it ends the whole group as a test's end does (GroupEnding.h),
// whatever the processes of the group are to one another, noting its X
// servers in xRegister (none: not noted). The leader gone first, it
// leaves the group, so that the group ends with its other processes, and
// ends. As long as it is in the group, the group's number is that group's
// and no other's. Signals sent to the whole group (Ctrl+C, as a test gives
// it, and the stop signal of the group's own end) are not for it.
[[noreturn]] inline void guard(int testsProcess, int leader, const char* xRegister)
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
            groupending::Group g;
            g.group = group;
            g.leader = leader;
            g.inGroup = true;
            g.shownSelf = shownSelf();
            g.ownNumbers = g.shownSelf == ::getpid();
            groupending::Stat self;
            g.shownGroup = g.shownSelf > 0 && groupending::readStat(g.shownSelf, self) ? self.group : 0;
            g.xRegister = xRegister;
            groupending::endGroup(g);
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
inline bool startGuard(int testsProcess, const char* xRegister)
{
    if (testsProcess < 0)
        return false;
    const int leader = int(::syscall(SYS_pidfd_open, ::getpid(), 0));
    if (leader < 0)
        return false;
    const pid_t between = groupending::newProcess();
    if (between == 0) {
        const pid_t guarding = groupending::newProcess();
        if (guarding == 0)
            guard(testsProcess, leader, xRegister);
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

// Gives this process (a child about to run a program) the signals as a
// terminal's shell gives them to what it starts, whatever the test's
// process inherited: none ignored, none blocked. A test run as a
// background job of a shell without job control has SIGINT and SIGQUIT
// ignored, and the program would keep them so. Handlers go back to the
// default anyway when the program is executed.
inline void defaultSignals()
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        struct sigaction now {};
        if (signalNumber != SIGKILL && signalNumber != SIGSTOP && ::sigaction(signalNumber, nullptr, &now) == 0
            && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN)
            ::sigaction(signalNumber, &byDefault, nullptr);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// A process a test starts: it leads a process group of its own, made in
// the child before the program runs, and ends with that whole group when
// it goes out of scope while still running (endWithItsGroup()). So
// whatever assertion ends a test early, nothing it started runs on after
// it: not the program, not what a wrapper started around it. Should the
// test's own process die first (a crash, an abort, ctest's time-out), the
// whole group ends with it too, the same way, by a guard the child starts
// before the program runs: a process of the group, no child of the
// wrapper's, that waits for the test's process to end (a pidfd of it, open
// from the start) or for the process to end first, and then leaves. Where
// no guard can be started (a kernel without pidfds), the process alone is
// killed when the thread that started it ends (PR_SET_PDEATHSIG). The
// process that makes the TestProcess is the test's: a child a test forked
// makes its own. The program gets the signals at their defaults
// (defaultSignals()). alsoInChild runs in the child too, last, just before
// the program is executed: only calls that are safe there. (A child
// process modifier set later replaces all this.)
class TestProcess : public QProcess {
public:
    explicit TestProcess(std::function<void()> alsoInChild = {})
        : m_testsProcess(int(::syscall(SYS_pidfd_open, ::getpid(), 0)))
    {
        const int testsProcess = m_testsProcess;
        setChildProcessModifier(
            [testsProcess, xRegister = xServersRegister(), alsoInChild = std::move(alsoInChild)] {
                ::setpgid(0, 0);
                defaultSignals();
                if (!processguard::startGuard(testsProcess, xRegister.constData()))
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

} // namespace testsupport
