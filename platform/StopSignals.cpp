#include "platform/StopSignals.h"

#include "platform/Log.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The end of the socket pair the handler writes to; -1 while no object
// lives. A lock-free atomic, so reading it is safe inside the handler.
std::atomic<int> g_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void onStopSignal(int signalNumber)
{
    // Only async-signal-safe calls here: one write(), errno kept as it was
    // for the code the signal interrupted. A full socket (thousands of
    // signals unread) drops the byte, which loses nothing: one is enough.
    const int savedErrno = errno;
    const int fd = g_writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    if (g_writeEnd.load() >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_sockets) != 0) {
        qCInfo(lcVellorin) << "stop signals not handled: no socket pair, errno" << errno;
        m_sockets[0] = m_sockets[1] = -1;
        return;
    }
    g_writeEnd.store(m_sockets[0]);
    m_notifier = new QSocketNotifier(qintptr(m_sockets[1]), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPending);

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls (a file read, a wait) go on as if nothing had
    // happened; the stop is handled in the event loop.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &m_previous[i]);
        // A signal the program was started with ignored stays ignored: that
        // is how `nohup` keeps a program running after its terminal closes.
        if (m_previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(kSignals[i], &action, nullptr);
    }
    m_installed = true;
}

StopSignals::~StopSignals()
{
    if (!m_installed) {
        return;
    }
    if (m_keepUntilExit) {
        // Only the reading end stops being watched; the handlers keep
        // writing into the socket, which stays open until the process exits.
        delete m_notifier;
        m_notifier = nullptr;
        return;
    }
    // The handlers go first, so none writes to a socket being closed (or to
    // a later file that gets its number).
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    g_writeEnd.store(-1);
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

bool StopSignals::anyWaiting() const
{
    if (!m_installed || !m_notifier)
        return false;
    unsigned char byte = 0;
    ssize_t n;
    do {
        n = ::recv(m_sockets[1], &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n == 1;
}

void StopSignals::readPending()
{
    // Everything waiting is read before anything is emitted: a receiver may
    // run a nested event loop, in which later signals are read and emitted
    // by a call of its own.
    std::vector<int> received;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(m_sockets[1], bytes, sizeof bytes);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i)
                received.push_back(bytes[i]);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    for (int signalNumber : received)
        emit stopRequested(signalNumber);
}

} // namespace platform
