#include "platform/ProgramLock.h"

#include "platform/ComeForwardRequest.h"
#include "platform/FileNames.h"
#include "platform/Log.h"
#include "platform/ProgramLockListener.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

using comeforward::kQuitting;
using comeforward::kRequest;
using comeforward::kShown;
using comeforward::sendAll;
using comeforward::socketAddress;

namespace {

// How long a connection may take to send its whole request. A later start
// sends it in one short write the moment it has connected: it is there
// within microseconds, and within a scheduler's delay of some milliseconds
// on a machine that is very busy. A connection still short of it after a
// second is no start (a stuck client, another program that connects and
// waits) and is dropped. A second leaves most of a later start's patience
// (3 s): a start whose connection was dropped, whatever dropped it, asks
// again within that patience.
constexpr std::chrono::milliseconds kRequestTime{1000};

// The most connections held at once, each one descriptor. A connection that
// has sent its request is a later start (answered, or held until the quit
// has ended); one that has not is only a connection, and when the table is
// full the oldest of those makes way for the newest: no number of silent
// connections keeps a start from being read. Only starts that have all sent
// their requests can fill it (no user makes 64 at once): a start beyond
// them is closed, and asks again until its patience ends.
constexpr size_t kMostClients = 64;

} // namespace

namespace listener {

int takeSocketGuard(const QByteArray& guardPath)
{
    // The guard's file may be removed by its holder as that copy ends, just
    // as this one locks it: a lock on a file no longer in the folder guards
    // nothing, and the file there now is tried. A few rounds at most.
    int error = EAGAIN;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::open(guardPath.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd < 0)
            return -1;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            errno = EEXIST; // something else of that name: not this program's
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (::lstat(guardPath.constData(), &named) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino) {
            // Made under a umask that took the owner's bits, it would be
            // a guard the next copy could not open.
            if ((held.st_mode & S_IRUSR) == 0)
                ::fchmod(fd, (held.st_mode & 07777) | S_IRUSR | S_IWUSR);
            return fd;
        }
        ::close(fd);
    }
    errno = error;
    return -1;
}

QByteArray socketGuardPath(const QByteArray& socketPath)
{
    return socketPath + ".lock";
}

void releaseSocketGuard(int fd, const QByteArray& guardPath)
{
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::lstat(guardPath.constData(), &named) == 0 && named.st_dev == held.st_dev
        && named.st_ino == held.st_ino)
        ::unlink(guardPath.constData());
    ::close(fd);
}

} // namespace listener

// The running copy's end of the socket: a thread of its own accepts later
// starts and reads their requests, hands each to the main thread, and gives
// the answer the main thread gives, or at once that the quit has begun.
// So a later start made during the quit is answered while the main thread
// is busy, a slow write of the quit included; one made while the main
// thread is busy otherwise has its answer once the main thread has taken
// the request.
class ProgramLock::Listener {
public:
    // The socket's name, as bound, is this copy's own: it is removed at the
    // end only while it is still that very socket. The guard of that name
    // (listener::takeSocketGuard) is held until then.
    Listener(int listenFd, const QByteArray& socketPath, int guardFd, const QByteArray& guardPath, ProgramLock* owner)
        : m_listenFd(listenFd)
        , m_socketPath(socketPath)
        , m_guardFd(guardFd)
        , m_guardPath(guardPath)
        , m_owner(owner)
    {
        struct stat st {};
        if (::lstat(socketPath.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            m_socketDevice = st.st_dev;
            m_socketInode = st.st_ino;
            m_socketNamed = true;
        }
        if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_wake[0] = m_wake[1] = -1;
            return;
        }
        m_thread = std::thread([this] { run(); });
    }

    ~Listener()
    {
        // The socket's name goes first, so that a later start finds nobody
        // to ask rather than a copy about to end; then the connections of
        // starts waiting for the quit to end are closed, which tells them.
        removeSocketName();
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_stop = true;
        }
        wake();
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : {m_wake[0], m_wake[1], m_listenFd}) {
            if (fd >= 0)
                ::close(fd);
        }        // The name is free for the next copy that listens.
        listener::releaseSocketGuard(m_guardFd, m_guardPath);
    }

    bool isRunning() const { return m_thread.joinable(); }

    // The main thread's answer to request id: the window came forward, or
    // the quit had begun when the main thread took the request.
    void answer(quint64 id, bool quitting)
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_answers.push_back({id, quitting});
        }
        wake();
    }

    void quitBegun()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_quitting = true;
        }
        wake();
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Client {
        int fd = -1;
        QByteArray got;
        quint64 id = 0;
        enum { Reading, Waiting, Told } state = Reading;
        Clock::time_point deadline; // for the whole request, while Reading
        quint64 wakeUp = 0;         // the listener's wake-up that took it
    };

    struct MainThreadAnswer {
        quint64 id;
        bool quitting;
    };

    void wake()
    {
        if (m_wake[1] < 0)
            return;
        const char byte = 1;
        while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }

    // Removes the socket this copy made, and nothing else of that name.
    void removeSocketName()
    {
        struct stat st {};
        if (m_socketNamed && ::lstat(m_socketPath.constData(), &st) == 0 && S_ISSOCK(st.st_mode)
            && st.st_dev == m_socketDevice && st.st_ino == m_socketInode)
            ::unlink(m_socketPath.constData());
    }

    // How long poll() may sleep: until the first connection still reading
    // runs out of time, or for ever when none is.
    static int sleepMilliseconds(const std::vector<Client>& clients)
    {
        std::optional<Clock::time_point> first;
        for (const Client& c : clients) {
            if (c.state == Client::Reading && (!first || c.deadline < *first))
                first = c.deadline;
        }
        if (!first)
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*first - Clock::now());
        return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kRequestTime.count()));
    }

    void run()
    {
        std::vector<Client> clients;
        quint64 nextId = 1;
        std::vector<pollfd> watched;
        for (quint64 wakeUp = 1;; ++wakeUp) {
            watched.assign({{m_listenFd, POLLIN, 0}, {m_wake[0], POLLIN, 0}});
            for (const Client& c : clients)
                watched.push_back({c.fd, POLLIN, 0});
            if (::poll(watched.data(), nfds_t(watched.size()), sleepMilliseconds(clients)) < 0 && errno != EINTR)
                break;
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
            bool quitting = false;
            std::vector<MainThreadAnswer> answers;
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                if (m_stop)
                    break;
                quitting = m_quitting;
                answers.swap(m_answers);
            }
            // The main thread's answers, then that the quit has begun to
            // the requests it has not answered yet (it may be busy with the
            // quit's writes). The main thread never answers that the window
            // came forward once the quit has begun: that order is its own.
            for (Client& c : clients) {
                if (c.state != Client::Waiting)
                    continue;
                const auto given = std::find_if(answers.begin(), answers.end(),
                                                 [&c](const MainThreadAnswer& a) { return a.id == c.id; });
                if (given != answers.end() && !given->quitting) {
                    sendAll(c.fd, kShown);
                    closeClient(c);
                } else if (given != answers.end() || quitting) {
                    tell(c, kQuitting);
                }
            }
            for (size_t i = 2; i < watched.size(); ++i) {
                if (watched[i].revents == 0)
                    continue;
                Client* c = findClient(clients, watched[i].fd);
                if (c && c->fd >= 0)
                    readFrom(*c, nextId);
            }
            // A connection that has not sent its whole request in time is
            // no start.
            const Clock::time_point now = Clock::now();
            for (Client& c : clients) {
                if (c.fd >= 0 && c.state == Client::Reading && c.deadline <= now)
                    closeClient(c);
            }
            clients.erase(std::remove_if(clients.begin(), clients.end(), [](const Client& c) { return c.fd < 0; }),
                          clients.end());
            if (watched[0].revents & POLLIN)
                acceptSome(clients, nextId, wakeUp);
        }
        for (Client& c : clients)
            closeClient(c);
    }

    static Client* findClient(std::vector<Client>& clients, int fd)
    {
        for (Client& c : clients) {
            if (c.fd == fd)
                return &c;
        }
        return nullptr;
    }

    static void closeClient(Client& c)
    {
        if (c.fd >= 0)
            ::close(c.fd);
        c.fd = -1;
    }

    // Tells a later start that the quit has begun, and keeps its connection
    // until this copy ends.
    static void tell(Client& c, const char* text)
    {
        if (sendAll(c.fd, text))
            c.state = Client::Told;
        else
            closeClient(c);
    }

    void readFrom(Client& c, quint64& nextId)
    {
        char buffer[64];
        ssize_t n;
        do {
            n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            // The later start is gone (it gave up waiting, or was ended).
            closeClient(c);
            return;
        }
        if (c.state != Client::Reading)
            return;
        c.got.append(buffer, n);
        const QByteArray request(kRequest);
        if (!request.startsWith(c.got) && !c.got.startsWith(request)) {
            closeClient(c);
            return;
        }
        if (c.got.size() < request.size())
            return;
        if (c.got != request) {
            closeClient(c);
            return;
        }
        bool quitting = false;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            quitting = m_quitting;
        }
        c.id = nextId++;
        c.state = Client::Waiting;
        if (quitting)
            tell(c, kQuitting);
        // Handed to the main thread in either case: during the quit, a
        // notice that waits comes forward.
        ProgramLock* owner = m_owner;
        const quint64 id = c.id;
        QMetaObject::invokeMethod(owner, [owner, id] { owner->deliverRequest(id); }, Qt::QueuedConnection);
    }

    // Takes the connections waiting in the socket's queue. A later start's
    // request comes with its connection, and is read at once. With the table
    // full, a new connection takes the place of the one that has been silent
    // longest, never that of one taken at this wake-up, whose request (if it
    // is on its way) is read at the next: the rest wait in the queue until
    // then. At most a table's worth at a time, so that a flood of connections
    // never keeps the thread from the requests it holds and their answers.
    void acceptSome(std::vector<Client>& clients, quint64& nextId, quint64 wakeUp)
    {
        for (size_t taken = 0; taken < kMostClients;) {
            // The table is in order of arrival: its first connection still
            // reading is the one silent longest.
            const auto silent = std::find_if(clients.begin(), clients.end(),
                                             [](const Client& c) { return c.state == Client::Reading; });
            const bool full = clients.size() >= kMostClients;
            if (full && silent != clients.end() && silent->wakeUp == wakeUp)
                return;
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            ++taken;
            if (full) {
                // Every place holds a start that has asked: this one asks
                // again, until its patience ends.
                if (silent == clients.end()) {
                    ::close(fd);
                    continue;
                }
                closeClient(*silent);
                clients.erase(silent);
            }
            Client c;
            c.fd = fd;
            c.deadline = Clock::now() + kRequestTime;
            c.wakeUp = wakeUp;
            clients.push_back(c);
            readFrom(clients.back(), nextId);
            if (clients.back().fd < 0)
                clients.pop_back();
        }
    }

    const int m_listenFd;
    const QByteArray m_socketPath;
    const int m_guardFd;
    const QByteArray m_guardPath;
    ProgramLock* const m_owner;
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    bool m_socketNamed = false;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_stop = false;
    bool m_quitting = false;
    std::vector<MainThreadAnswer> m_answers;
};

void ProgramLock::quitBegun()
{
    m_quitBegun = true;
    if (m_listener)
        m_listener->quitBegun();
}

void ProgramLock::ListenerEnd::operator()(Listener* listener) const
{
    delete listener;
}

bool ProgramLock::listen(int guardFd)
{
    const QByteArray path = nativePath(m_socketPath);
    const QByteArray guardPath = listener::socketGuardPath(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        qCInfo(lcVellorin).noquote() << "no socket for later starts:" << m_socketPath << std::strerror(errno);
        listener::releaseSocketGuard(guardFd, guardPath);
        return false;
    }
    // A socket left by a copy that was killed: this copy holds the name's
    // guard, so nothing else listens there. Anything else of that name is
    // left.
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(path.constData());
    const sockaddr_un address = socketAddress(path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        qCInfo(lcVellorin).noquote() << "no socket for later starts:" << m_socketPath << std::strerror(errno);
        ::close(fd);
        listener::releaseSocketGuard(guardFd, guardPath);
        return false;
    }
    m_listener.reset(new Listener(fd, path, guardFd, guardPath, this));
    if (!m_listener->isRunning()) {
        qCInfo(lcVellorin).noquote() << "no socket for later starts:" << m_socketPath << "no thread to answer them";
        m_listener.reset();
        return false;
    }
    return true;
}

void ProgramLock::deliverRequest(quint64 id)
{
    emit comeForwardAsked();
    // Asked once the quit has begun (before this request was taken, or
    // while it was), the window does not come forward: the start is told
    // to wait for the quit's end. This thread alone knows which came first.
    if (m_listener)
        m_listener->answer(id, m_quitBegun);
}

} // namespace platform
