#pragma once
// A process a test starts, in a process group of its own, so that it and
// whatever it starts in turn (the program a wrapper runs, the keymap
// compiler Xvfb runs) end together: the guard kills the whole group when it
// goes out of scope, whatever assertion failed before. Should the test's
// process itself die first (a hang ended by its alarm, say), the process it
// started is killed with it (PR_SET_PDEATHSIG), and the guard's end of the
// group is all that then does not come.
#include <QMetaObject>
#include <QObject>
#include <QProcess>

#include <csignal>
#include <functional>
#include <utility>

#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

class OwnProcessGroup {
public:
    // Made before p starts. alsoInChild runs in the child too, last, just
    // before the program is executed: only calls that are safe there.
    explicit OwnProcessGroup(QProcess& p, std::function<void()> alsoInChild = {}) : m_process(p)
    {
        p.setChildProcessModifier([alsoInChild = std::move(alsoInChild)] {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (alsoInChild)
                alsoInChild();
        });
        m_started = QObject::connect(&p, &QProcess::started, &p,
                                     [this] { m_group = pid_t(m_process.processId()); });
    }
    ~OwnProcessGroup()
    {
        QObject::disconnect(m_started);
        // The group's number is not handed out again while a process of the
        // group is left; once none is, the system gives numbers out in turn,
        // and this one comes round again long after.
        if (m_group > 0)
            ::kill(-m_group, SIGKILL);
    }
    OwnProcessGroup(const OwnProcessGroup&) = delete;
    OwnProcessGroup& operator=(const OwnProcessGroup&) = delete;

    // The group's number (the process's own), or 0 before it started.
    pid_t group() const { return m_group; }

private:
    QProcess& m_process;
    QMetaObject::Connection m_started;
    pid_t m_group = 0;
};

} // namespace testsupport
