#include "platform/ProgramLock.h"

#include "platform/ComeForwardRequest.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"
#include "platform/LockTakeover.h"
#include "platform/Log.h"
#include "platform/ProgramLockListener.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The lock's three concerns have files of their own: judging and taking
// over a lock left behind (LockTakeover.cpp), asking the running copy to
// come forward (ComeForwardRequest.cpp) and the running copy's listener
// (ProgramLockListener.cpp). This file takes the lock and wires them.

namespace platform {

using comeforward::Answer;
using comeforward::askToComeForward;
using locktakeover::Judged;

namespace {

// The lock's file name in the folder it guards.
constexpr char kLockFileName[] = ".lock";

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

} // namespace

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

ProgramLock::Outcome ProgramLock::goOnWithoutLock(std::chrono::milliseconds patience)
{
    m_lock.reset();
    // Another copy may run without a lock over the same folder: only the
    // socket finds it.
    if (claimListener(patience) == Claim::CameForward)
        return Outcome::CameForward;
    return Outcome::Unavailable;
}

ProgramLock::Claim ProgramLock::claimListener(std::chrono::milliseconds patience)
{
    if (m_socketPath.isEmpty()) {
        qCInfo(lcVellorin).noquote() << "no socket for later starts, and no running copy to ask: no runtime"
                                        " folder, or one too deep for a socket's path";
        return Claim::NotListening;
    }
    const QByteArray socketPath = nativePath(m_socketPath);
    const QByteArray guardPath = listener::socketGuardPath(socketPath);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int guard = listener::takeSocketGuard(guardPath);
        if (guard >= 0)
            return listen(guard) ? Claim::Listening : Claim::NotListening;
        const int guardError = errno;
        // Another copy listens, or is about to: it is asked, as a copy
        // that holds the lock is.
        const Answer answer = askToComeForward(socketPath, m_lockPath);
        if (answer == Answer::Shown)
            return Claim::CameForward;
        if (answer == Answer::QuitEnded) {
            waited.restart();
            continue;
        }
        if (guardError != EWOULDBLOCK) {
            qCInfo(lcVellorin).noquote() << "no socket for later starts: its guard cannot be had:"
                                         << QString::fromLocal8Bit(guardPath) << std::strerror(guardError)
                                         << "; no running copy answered";
            return Claim::NotListening;
        }
        if (waited.elapsed() >= patience.count()) {
            qCInfo(lcVellorin).noquote()
                << "no socket for later starts: another copy holds its name and answered nothing; this start runs:"
                << m_socketPath;
            return Claim::NotListening;
        }
        QThread::msleep(50);
    }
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
            return goOnWithoutLock(patience);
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
            return goOnWithoutLock(patience);
        }
        if (m_lock->tryLock(0)) {
            locktakeover::keepLockWritable(nativeLock);
            if (locktakeover::holdOwnLock(nativeLock) == locktakeover::OwnHold::None) {
                // A file no flock() holds is one later starts take for a
                // lock left behind: this start goes on as one without it.
                qCInfo(lcVellorin).noquote() << "program lock cannot be taken, the start goes on without it:"
                                                " the lock file could not be locked:"
                                             << m_lockPath;
                m_lock->unlock();
                return goOnWithoutLock(patience);
            }
            // A copy already running without the lock (it started while
            // none could be had) is the one the user has: it comes forward.
            if (claimListener(patience) == Claim::CameForward) {
                m_lock.reset();
                return Outcome::CameForward;
            }
            return Outcome::OnlyCopy;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            qCInfo(lcVellorin).noquote() << "program lock cannot be taken, the start goes on without it:"
                                         << lockErrorText(m_lock->error()) + QLatin1Char(':') << m_lockPath;
            return goOnWithoutLock(patience);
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
        const Judged judged = locktakeover::removeUnheldLock(m_lockPath);
        if (judged == Judged::CannotRemove) {
            qCInfo(lcVellorin).noquote() << "program lock cannot be taken, the start goes on without it:"
                                            " no process holds the lock file, but its folder does not let it be"
                                            " removed:"
                                         << m_lockPath;
            return goOnWithoutLock(patience);
        }
        if (waited.elapsed() >= patience.count()) {
            if (judged == Judged::CannotOpen) {
                // Nothing tells that a copy holds it: this start is not lost
                // to a file it cannot judge.
                qCInfo(lcVellorin).noquote() << "program lock cannot be taken, the start goes on without it:"
                                                " this user cannot open the lock file to tell whether a copy"
                                                " holds it:"
                                             << m_lockPath;
                return goOnWithoutLock(patience);
            }
            m_lock.reset();
            qCInfo(lcVellorin).noquote()
                << "another copy holds the program lock and cannot be asked to come forward; this start ends:"
                << m_lockPath;
            return Outcome::CannotBeAsked;
        }
        if (judged != Judged::Removed)
            QThread::msleep(50);
    }
}

} // namespace platform
