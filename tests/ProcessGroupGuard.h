#pragma once
// A process a test starts through QProcess, in a process group of its own,
// ended whole as the test leaves its scope, however it leaves it: an
// assertion that fails returns at once, and a program started through
// another (strace, unshare, setpriv) would run on after it, since killing
// strace with SIGKILL leaves its tracee running, and unshare's child is
// not unshare.

#include <QObject>
#include <QProcess>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

class ProcessGroupGuard {
public:
    // Made before p is started: p then starts a process group of its own,
    // which every process it starts joins unless it leaves it.
    explicit ProcessGroupGuard(QProcess& p) : m_process(p)
    {
        p.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_started = QObject::connect(&p, &QProcess::started, [this] { m_group = pid_t(m_process.processId()); });
    }
    ~ProcessGroupGuard()
    {
        QObject::disconnect(m_started);
        // The group's number is its first process's, which the system hands
        // out to no other process while any of the group runs.
        if (m_group > 0)
            ::kill(-m_group, SIGKILL);
        if (m_process.state() != QProcess::NotRunning)
            m_process.waitForFinished(10000);
    }
    ProcessGroupGuard(const ProcessGroupGuard&) = delete;
    ProcessGroupGuard& operator=(const ProcessGroupGuard&) = delete;

private:
    QProcess& m_process;
    QMetaObject::Connection m_started;
    pid_t m_group = 0;
};

} // namespace testsupport
