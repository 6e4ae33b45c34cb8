#include "platform/ProgramLock.h"

#include "platform/FileNames.h"
#include "platform/Folders.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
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

namespace {

// What a later start sends, and the two answers a running copy gives.
constexpr char kRequest[] = "come forward\n";
constexpr char kShown[] = "shown\n";
constexpr char kQuitting[] = "quitting\n";
constexpr size_t kLongestMessage = sizeof kQuitting - 1;

// The lock's file name in the folder it guards.
constexpr char kLockFileName[] = ".lock";

// How long a later start waits for the running copy to bring its window
// forward: its window may be busy for a while (a large picture decoded, a
// page drawn), and a copy that answers nothing in this time is taken to be
// unable to.
constexpr int kAnswerMilliseconds = 30000;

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

// The folder as the file system knows it, so that the same folder reached
// through a link, or spelt with "..", is one folder: the canonical path of
// its nearest existing folder (it need not exist yet at a first start),
// with the rest as written.
QString canonicalPlace(const QString& folder)
{
    QString at = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList rest;
    for (;;) {
        const QString canonical = QFileInfo(at).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : canonical + QLatin1Char('/') + rest.join(QLatin1Char('/'));
        const qsizetype slash = at.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        rest.prepend(at.mid(slash + 1));
        at = at.left(slash);
    }
}

// A lock file a starting copy has only just created is not locked yet:
// its owner takes the lock a moment after creating it. Only a file older
// than this is judged by whether anybody holds it.
constexpr long kNewLockSeconds = 1;

// QLockFile makes a lock file with 0666 less the umask: under a umask such
// as 0222 its owner could not open it for writing once it is left behind,
// and Qt's own removal of a stale lock opens it so. Called on a lock file
// this process has just made and holds: the owner's read and write bits
// are added; group and others keep what the umask gave them.
void keepLockWritable(const QByteArray& native)
{
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        ::chmod(native.constData(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

// Opens a lock file to judge whether some process holds it: for writing
// where its mode allows (over NFS Linux carries flock() as a POSIX lock, and
// an exclusive one needs a file open for writing), else for reading, as a
// lock made read-only (a umask of 0222, a folder restored from a read-only
// medium) or another user's lock may only be opened. Its contents are never
// written.
int openToJudge(const QByteArray& native)
{
    int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 || errno != EACCES)
        return fd;
    fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 || errno != EACCES)
        return fd;
    // A lock file of this user's own that not even its owner may read (mode
    // 0000, 0200): its owner lends it the read bit for the moment of opening
    // it, and puts its mode back at once, whatever the judgement.
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || ::chmod(native.constData(), (st.st_mode & 07777) | S_IRUSR) != 0) {
        errno = EACCES;
        return -1;
    }
    fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const int openError = errno;
    ::chmod(native.constData(), st.st_mode & 07777);
    errno = openError;
    return fd;
}

// Locks the open file without waiting: true when no other process holds it.
// A holder keeps it locked exclusively; where the exclusive lock cannot be
// asked for on a file open only for reading (NFS), a shared one is refused
// by the holder's lock all the same.
bool lockedHere(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    return errno == EBADF && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
}

// Whether some process holds the file locked with flock(); false when it
// cannot be opened.
bool heldByAProcess(const QByteArray& native)
{
    const int fd = openToJudge(native);
    if (fd < 0)
        return false;
    const bool held = !lockedHere(fd) && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// What became of a lock file that could not be taken.
enum class Judged {
    Removed,      // no process held it: it is gone, the lock may be taken now
    NotYet,       // held, just made, or another start is judging it: try again
    CannotOpen,   // this user cannot open it: whether it is held cannot be told
    CannotRemove, // no process holds it, but its folder does not let it go
};

// Removes the lock file when no process holds it, whatever its mode, owner
// or contents. QLockFile's holder keeps it locked with flock() from just
// after creating it to its end, and the kernel lets go of that lock when
// the process ends however it ends; the lock file of a program killed
// before it wrote its id into it, one Qt cannot judge (another machine's
// id), or one Qt cannot remove (it opens the file for writing first, which
// a read-only file refuses) is therefore still known to be left over. A
// lock that is held is left at once, before anything is written (a later
// start over a running copy writes nothing in its folder). Removers take
// the same guard as QLockFile's own removal of a stale lock, so two of them
// never remove a lock just taken by a third.
Judged removeUnheldLock(const QString& lockPath)
{
    const QByteArray native = nativePath(lockPath);
    if (heldByAProcess(native))
        return Judged::NotYet;
    const QString guardPath = lockPath + QStringLiteral(".rmlock");
    QLockFile guard(guardPath);
    if (!guard.tryLock(0))
        return guard.error() == QLockFile::LockFailedError ? Judged::NotYet : Judged::CannotRemove;
    // A remover killed right now leaves the guard: Qt takes it over as the
    // lock of a process that is gone, provided its owner may write it.
    keepLockWritable(nativePath(guardPath));
    const int fd = openToJudge(native);
    if (fd < 0) {
        if (errno == ENOENT)
            return Judged::Removed; // gone meanwhile: the lock may be taken now
        return errno == EACCES ? Judged::CannotOpen : Judged::NotYet;
    }
    Judged judged = Judged::NotYet;
    struct stat held {};
    struct stat named {};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (lockedHere(fd) && ::fstat(fd, &held) == 0 && ::lstat(native.constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino && S_ISREG(named.st_mode)
        && std::labs(long(now.tv_sec - named.st_mtim.tv_sec)) > kNewLockSeconds) {
        if (::unlink(native.constData()) == 0) {
            judged = Judged::Removed;
            qCInfo(lcVellorin).noquote() << "program lock held by no process removed:" << lockPath;
        } else if (errno == EACCES || errno == EPERM || errno == EROFS) {
            judged = Judged::CannotRemove;
        }
    }
    ::close(fd);
    return judged;
}

// Why QLockFile could not take the lock, for the log.
QString lockErrorText(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::NoError:
        return QStringLiteral("no error");
    case QLockFile::LockFailedError:
        return QStringLiteral("another copy holds it");
    case QLockFile::PermissionError:
        return QStringLiteral("no permission to make the lock file (or a read-only file system)");
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("unknown error");
}

sockaddr_un socketAddress(const QByteArray& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

bool sendAll(int fd, const char* text)
{
    const size_t size = std::strlen(text);
    ssize_t n;
    do {
        n = ::send(fd, text, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == ssize_t(size);
}

// What the running copy answered.
enum class Answer {
    Shown,     // its window came forward
    QuitEnded, // it was quitting, and has ended since (or stopped listening)
    None,      // it could not be reached, or answered nothing in time
};

// Waits for the descriptor to become readable (or to be closed by the other
// side); false when the time ran out. A negative time waits for ever.
bool readable(int fd, int milliseconds)
{
    pollfd p {fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, milliseconds);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

// Asks the copy listening at socketPath to come forward.
Answer askToComeForward(const QByteArray& socketPath, const QString& lockPath)
{
    if (socketPath.isEmpty())
        return Answer::None;
    // Not blocking: a copy stopped in a debugger, whose queue of
    // connections is full, refuses at once rather than holding the start.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Answer::None;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const sockaddr_un address = socketAddress(socketPath);
    int connected;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected < 0 && errno == EINTR);
    if (connected != 0 || !sendAll(fd, kRequest))
        return Answer::None;
    QByteArray reply;
    QElapsedTimer waited;
    waited.start();
    while (!reply.endsWith('\n')) {
        const int left = kAnswerMilliseconds - int(waited.elapsed());
        if (left <= 0 || !readable(fd, left))
            return Answer::None;
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, kLongestMessage + 1 - size_t(reply.size())), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return Answer::None;
        reply.append(buffer, n);
        if (size_t(reply.size()) > kLongestMessage)
            return Answer::None;
    }
    if (reply == kShown)
        return Answer::Shown;
    if (reply != kQuitting)
        return Answer::None;
    // The quit may wait on a notice for as long as the user takes: the
    // running copy keeps this connection until it ends, and its end closes
    // it.
    qCInfo(lcVellorin).noquote() << "the running copy is quitting: this start goes on once it has ended:"
                                 << lockPath;
    for (;;) {
        if (!readable(fd, -1))
            return Answer::QuitEnded;
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return Answer::QuitEnded;
    }
}

} // namespace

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
    // end only while it is still that very socket.
    Listener(int listenFd, const QByteArray& socketPath, ProgramLock* owner)
        : m_listenFd(listenFd)
        , m_socketPath(socketPath)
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
        }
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

ProgramLock::ProgramLock(const QString& folder, const QString& runtimeFolder, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
{
    if (folder.isEmpty())
        return;
    m_lockPath = QDir(folder).filePath(QLatin1String(kLockFileName));
    const QString runtime =
        runtimeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : runtimeFolder;
    if (runtime.isEmpty())
        return;
    const QByteArray key =
        QCryptographicHash::hash(nativePath(canonicalPlace(folder)), QCryptographicHash::Sha256).toHex().left(16);
    // A local socket's path has a bound of its own (108 bytes with the
    // terminating zero); a runtime folder too deep for it keeps the lock,
    // without the request to come forward.
    const QString socketPath = QDir(runtime).filePath(QStringLiteral("vellorin-") + QString::fromLatin1(key)
                                                      + QStringLiteral(".socket"));
    if (nativePath(socketPath).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
        m_socketPath = socketPath;
}

ProgramLock::~ProgramLock()
{
    // The socket goes before the lock: a later start that wins the lock
    // then never finds the socket of this one.
    m_listener.reset();
    m_lock.reset();
}

ProgramLock::Outcome ProgramLock::take(std::chrono::milliseconds patience)
{
    if (m_lockPath.isEmpty()) {
        qCInfo(lcVellorin) << "program lock cannot be taken, the start goes on without it: no folder";
        return Outcome::Unavailable;
    }
    // The lock lives in the folder; at a first start the folder is made for
    // it (the program would make it a moment later to keep its files in).
    if (!QFileInfo(m_folder).isDir()) {
        if (!makeOwnFolder(m_folder)) {
            qCInfo(lcVellorin).noquote()
                << "program lock cannot be taken, the start goes on without it: the folder cannot be made:" << m_folder;
            return Outcome::Unavailable;
        }
        m_madeFolder = true;
    }
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // The lock's age never makes it stale: a program may run for weeks.
    m_lock->setStaleLockTime(0);
    const QByteArray socketPath = nativePath(m_socketPath);
    QElapsedTimer waited;
    waited.start();
    const QByteArray nativeLock = nativePath(m_lockPath);
    for (;;) {
        // Qt reads a lock file it cannot take: a pipe in its place would hold
        // the start for ever, and a folder or a link would never be judged.
        // Such a thing is not this program's to remove.
        struct stat st {};
        if (::lstat(nativeLock.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            qCInfo(lcVellorin).noquote()
                << "program lock cannot be taken, the start goes on without it: something else is in its place:"
                << m_lockPath;
            m_lock.reset();
            return Outcome::Unavailable;
        }
        if (m_lock->tryLock(0)) {
            keepLockWritable(nativeLock);
            listen();
            return Outcome::OnlyCopy;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            qCInfo(lcVellorin).noquote() << "program lock cannot be taken, the start goes on without it:"
                                         << lockErrorText(m_lock->error()) + QLatin1Char(':') << m_lockPath;
            m_lock.reset();
            return Outcome::Unavailable;
        }
        // A copy that answers runs; only a lock nobody answers for may be
        // one left over.
        const Answer answer = askToComeForward(socketPath, m_lockPath);
        if (answer == Answer::Shown) {
            m_lock.reset();
            return Outcome::CameForward;
        }
        if (answer == Answer::QuitEnded) {
            // Its lock goes a moment after its socket: patience anew.
            waited.restart();
            continue;
        }
        const Judged judged = removeUnheldLock(m_lockPath);
        if (judged == Judged::CannotRemove) {
            qCInfo(lcVellorin).noquote() << "program lock cannot be taken, the start goes on without it:"
                                            " no process holds the lock file, but its folder does not let it be"
                                            " removed:"
                                         << m_lockPath;
            m_lock.reset();
            return Outcome::Unavailable;
        }
        if (waited.elapsed() >= patience.count()) {
            m_lock.reset();
            if (judged == Judged::CannotOpen) {
                // Nothing tells that a copy holds it: this start is not lost
                // to a file it cannot judge.
                qCInfo(lcVellorin).noquote() << "program lock cannot be taken, the start goes on without it:"
                                                " this user cannot open the lock file to tell whether a copy"
                                                " holds it:"
                                             << m_lockPath;
                return Outcome::Unavailable;
            }
            qCInfo(lcVellorin).noquote()
                << "another copy holds the program lock and cannot be asked to come forward; this start ends:"
                << m_lockPath;
            return Outcome::CannotBeAsked;
        }
        if (judged != Judged::Removed)
            QThread::msleep(50);
    }
}

void ProgramLock::quitBegun()
{
    m_quitBegun = true;
    if (m_listener)
        m_listener->quitBegun();
}

void ProgramLock::listen()
{
    if (m_socketPath.isEmpty())
        return;
    const QByteArray path = nativePath(m_socketPath);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        qCInfo(lcVellorin).noquote() << "no socket for later starts:" << m_socketPath << std::strerror(errno);
        return;
    }
    // A socket left by a copy that was killed: the lock is this copy's now,
    // so nothing else listens there. Anything else of that name is left.
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(path.constData());
    const sockaddr_un address = socketAddress(path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        qCInfo(lcVellorin).noquote() << "no socket for later starts:" << m_socketPath << std::strerror(errno);
        ::close(fd);
        return;
    }
    m_listener = std::make_unique<Listener>(fd, path, this);
    if (!m_listener->isRunning()) {
        qCInfo(lcVellorin).noquote() << "no socket for later starts:" << m_socketPath << "no thread to answer them";
        m_listener.reset();
    }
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
