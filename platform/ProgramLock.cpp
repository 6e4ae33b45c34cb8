#include "platform/ProgramLock.h"

#include "platform/FileNames.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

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

// Removes the lock file when no process holds it. QLockFile's holder keeps
// it locked with flock() from just after creating it to its end, and the
// kernel lets go of that lock when the process ends however it ends; the
// lock file of a program killed before it wrote its id into it, or one Qt
// cannot judge (another machine's id), is therefore still known to be
// left over. Removers take the same guard as QLockFile's own removal of a
// stale lock, so two of them never remove a lock just taken by a third.
bool removeUnheldLock(const QString& lockPath)
{
    QLockFile guard(lockPath + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0))
        return false;
    const QByteArray native = nativePath(lockPath);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT; // gone meanwhile: the lock may be taken now
    bool removed = false;
    struct stat held {};
    struct stat named {};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(native.constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino && S_ISREG(named.st_mode)
        && std::labs(long(now.tv_sec - named.st_mtim.tv_sec)) > kNewLockSeconds) {
        removed = ::unlink(native.constData()) == 0;
        if (removed)
            qCInfo(lcVellorin) << "program lock held by no process removed:" << lockPath;
    }
    ::close(fd);
    return removed;
}

} // namespace

ProgramLock::ProgramLock(const QString& folder, const QString& runtimeFolder, QObject* parent)
    : QObject(parent)
{
    const QString runtime =
        runtimeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : runtimeFolder;
    if (runtime.isEmpty())
        return;
    const QByteArray key =
        QCryptographicHash::hash(nativePath(canonicalPlace(folder)), QCryptographicHash::Sha256).toHex().left(16);
    const QString stem = QDir(runtime).filePath(QStringLiteral("vellorin-") + QString::fromLatin1(key));
    m_lockPath = stem + QStringLiteral(".lock");
    // A local socket's path has a bound of its own (108 bytes with the
    // terminating zero); a runtime folder too deep for it keeps the lock,
    // without the request to come forward.
    const QString socketPath = stem + QStringLiteral(".socket");
    if (nativePath(socketPath).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
        m_socketPath = socketPath;
}

ProgramLock::~ProgramLock()
{
    // The socket goes before the lock: a later start that wins the lock
    // then never finds the socket of this one.
    delete m_server;
    m_server = nullptr;
    m_lock.reset();
}

QByteArray ProgramLock::comeForwardMessage()
{
    return QByteArrayLiteral("come forward\n");
}

ProgramLock::Outcome ProgramLock::take(std::chrono::milliseconds patience)
{
    if (m_lockPath.isEmpty()) {
        // Qt refuses a runtime folder that is not the user's alone.
        qCInfo(lcVellorin) << "program lock cannot be taken, the start goes on without it: no runtime folder";
        return Outcome::Unavailable;
    }
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // The lock's age never makes it stale: a program may run for weeks.
    m_lock->setStaleLockTime(0);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return Outcome::OnlyCopy;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            qCInfo(lcVellorin) << "program lock cannot be taken, the start goes on without it:" << m_lockPath
                               << "error" << int(m_lock->error());
            m_lock.reset();
            return Outcome::Unavailable;
        }
        // A copy that answers runs; only a lock nobody answers for may be
        // one left over.
        if (askToComeForward())
            return Outcome::AnotherRuns;
        const bool removed = removeUnheldLock(m_lockPath);
        if (waited.elapsed() >= patience.count()) {
            m_lock.reset();
            return Outcome::AnotherRuns;
        }
        if (!removed)
            QThread::msleep(50);
    }
}

void ProgramLock::listen()
{
    if (m_socketPath.isEmpty())
        return;
    m_server = new QLocalServer(this);
    // A socket left by a copy that was killed: the lock is this copy's now,
    // so nothing else listens there.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        qCInfo(lcVellorin) << "no socket for later starts:" << m_socketPath << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const QByteArray expected = comeForwardMessage();
                if (socket->bytesAvailable() < expected.size())
                    return;
                const QByteArray got = socket->read(expected.size());
                socket->disconnectFromServer();
                if (got == expected)
                    emit comeForwardAsked();
            });
        }
    });
}

bool ProgramLock::askToComeForward() const
{
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(comeForwardMessage());
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
    }
    const bool sent = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return sent;
}

} // namespace platform
