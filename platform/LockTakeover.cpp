#include "platform/LockTakeover.h"

#include "platform/FileNames.h"
#include "platform/Log.h"

#include <QLockFile>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform::locktakeover {

namespace {

// The most of /proc/locks that is read: a line is some 60 bytes, so tens of
// thousands of locks, more than a busy server holds. A list longer than this
// is taken as one that cannot be read: whether a lock is held is then not
// told by it.
constexpr qsizetype kMostProcLocksBytes = 4 * 1024 * 1024;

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

// Whether the file lies on a file system whose locks may be held from
// another machine (NFS, SMB, and the like): such a holder is in no list of
// this machine's. A file system whose kind cannot be read counts as one.
bool onANetworkFileSystem(const QByteArray& native)
{
    struct statfs fs {};
    if (::statfs(native.constData(), &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x65735546UL: // FUSE (sshfs and other file systems served from elsewhere)
    case 0x01021997UL: // 9P
    case 0x01161970UL: // GFS2
    case 0x7461636FUL: // OCFS2
    case 0x0BD00BD0UL: // Lustre
    case 0x47504653UL: // GPFS
        return true;
    default:
        return false;
    }
}

// The text a link of /proc leads to; empty where it cannot be read.
QByteArray linkText(const char* path)
{
    char text[256];
    const ssize_t n = ::readlink(path, text, sizeof text);
    return n > 0 && size_t(n) < sizeof text ? QByteArray(text, n) : QByteArray();
}

// Reads /proc/locks and tells whether the file judged is held, where that
// list shows every holder; where it does not, it is not read at all.
Listed listedInProcLocks(const struct stat& file)
{
    if (!listShowsEveryHolder(linkText("/proc/self/ns/pid"), linkText("/proc/self"), ::getpid()))
        return Listed::CannotTell;
    // procfs reports no size: read as it comes, up to the bound.
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Listed::CannotTell;
    QByteArray text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || text.size() + n > kMostProcLocksBytes) {
            ::close(fd);
            return Listed::CannotTell;
        }
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    ::close(fd);
    return listedLockOn(text, file.st_dev, file.st_ino);
}

// Whether some process holds the file.
enum class Holder {
    Held,
    Free,
    Gone,      // there is no such file
    CannotTell // it cannot be opened, and nothing else tells
};

// Judges the file at native: through a descriptor open on it where it can
// be opened, else by the kernel's list of locks. With a descriptor, *fd
// keeps it open for the caller (who then closes it), locked by this
// process when Free; without one, *judged is the file the list was read
// for.
Holder holderOf(const QByteArray& native, int* fd, struct stat* judged)
{
    *fd = openToJudge(native);
    if (*fd >= 0) {
        // A lock refused for another reason than a holder's (no lock
        // service on a network file system) is taken to be held, as it may
        // be: the start waits its patience, as for a copy it cannot ask.
        return lockedHere(*fd) ? Holder::Free : Holder::Held;
    }
    if (errno == ENOENT)
        return Holder::Gone;
    if (errno != EACCES)
        return Holder::CannotTell;
    // Another user's file of mode 0600, say: the kernel's list tells,
    // except of a holder on another machine.
    struct stat& st = *judged;
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT ? Holder::Gone : Holder::CannotTell;
    if (!S_ISREG(st.st_mode) || onANetworkFileSystem(native))
        return Holder::CannotTell;
    switch (listedInProcLocks(st)) {
    case Listed::Held:
        return Holder::Held;
    case Listed::NotHeld:
        return Holder::Free;
    case Listed::CannotTell:
        break;
    }
    return Holder::CannotTell;
}

// Whether the file named native is still the one judged (held, where it was
// judged through a descriptor; else the one the kernel's list was read for
// a moment ago) and old enough to have been locked by its maker, were it
// one.
bool stillTheOneJudged(const QByteArray& native, const struct stat& judged)
{
    struct stat named {};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return ::lstat(native.constData(), &named) == 0 && S_ISREG(named.st_mode) && judged.st_dev == named.st_dev
        && judged.st_ino == named.st_ino && std::labs(long(now.tv_sec - named.st_mtim.tv_sec)) > kNewLockSeconds;
}

// What became of a file judged for removal.
enum class Removal { Removed, Held, Gone, CannotTell, CannotRemove };

// Removes the lock file, or the guard, at native when no process holds it.
// Where it is judged through a descriptor, the descriptor is locked by this
// process while the file is checked and unlinked; where it is judged by the
// kernel's list, the check follows that judgement at once. Either way the
// file removed is the one judged, an old one, and a regular file.
Removal removeIfUnheld(const QByteArray& native)
{
    int fd = -1;
    struct stat judged {};
    const Holder holder = holderOf(native, &fd, &judged);
    Removal removal = Removal::Held;
    switch (holder) {
    case Holder::Held:
        break;
    case Holder::Gone:
        removal = Removal::Gone;
        break;
    case Holder::CannotTell:
        removal = Removal::CannotTell;
        break;
    case Holder::Free: {
        if (fd >= 0 && ::fstat(fd, &judged) != 0)
            break;
        if (!stillTheOneJudged(native, judged))
            break; // replaced meanwhile, or too new to judge: try again
        if (::unlink(native.constData()) == 0)
            removal = Removal::Removed;
        else if (errno == ENOENT)
            removal = Removal::Gone;
        else if (errno == EACCES || errno == EPERM || errno == EROFS)
            removal = Removal::CannotRemove;
        break;
    }
    }
    if (fd >= 0)
        ::close(fd);
    return removal;
}

} // namespace

Listed listedLockOn(const QByteArray& procLocks, dev_t device, ino_t inode)
{
    const QByteArray inodeText = QByteArray::number(qulonglong(inode));
    bool onAnotherDevice = false;
    for (const QByteArray& line : procLocks.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] == "->")
            continue;
        // "major:minor:inode", the device's numbers in hex.
        const QByteArray& place = fields[5];
        const qsizetype lastColon = place.lastIndexOf(':');
        if (lastColon < 0 || place.mid(lastColon + 1) != inodeText)
            continue;
        const QByteArray deviceText = place.left(lastColon);
        const qsizetype colon = deviceText.indexOf(':');
        bool majorRead = false;
        bool minorRead = false;
        const qulonglong majorNumber = colon < 0 ? 0 : deviceText.left(colon).toULongLong(&majorRead, 16);
        const qulonglong minorNumber = colon < 0 ? 0 : deviceText.mid(colon + 1).toULongLong(&minorRead, 16);
        if (majorRead && minorRead && majorNumber == qulonglong(major(device))
            && minorNumber == qulonglong(minor(device)))
            return Listed::Held;
        onAnotherDevice = true;
    }
    return onAnotherDevice ? Listed::CannotTell : Listed::NotHeld;
}

bool listShowsEveryHolder(const QByteArray& pidNamespaceLink, const QByteArray& selfLink, pid_t pid)
{
    // PROC_PID_INIT_INO: the kernel numbers the initial PID namespace so.
    return pidNamespaceLink == "pid:[4026531836]" && pid > 0 && selfLink == QByteArray::number(qlonglong(pid));
}

void keepLockWritable(const QByteArray& native)
{
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        ::chmod(native.constData(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

// QLockFile's holder keeps its file locked with flock() from just after
// creating it to its end; the lock file of a program killed before it wrote
// its id into it, one Qt cannot judge (another machine's id), one Qt cannot
// remove (it opens the file for writing first, which a read-only file
// refuses) or one this user cannot even open (root's, of mode 0600, left by
// a copy run through sudo) is therefore still known to be left over. A lock
// that is held is left at once, before anything is written (a later start
// over a running copy writes nothing in its folder). Removers take the same
// guard as QLockFile's own removal of a stale lock, so two of them never
// remove a lock just taken by a third; a guard left by a remover that did
// not end normally is judged as the lock is, since Qt cannot take over one
// it cannot open for writing (a read-only one) and would leave every start
// stopped at it.
Judged removeUnheldLock(const QString& lockPath)
{
    const QByteArray native = nativePath(lockPath);
    {
        int fd = -1;
        struct stat judged {};
        const Holder holder = holderOf(native, &fd, &judged);
        if (fd >= 0)
            ::close(fd);
        if (holder == Holder::Held)
            return Judged::NotYet;
        if (holder == Holder::Gone)
            return Judged::Removed; // the lock may be taken now
        if (holder == Holder::CannotTell)
            return Judged::CannotOpen;
    }
    const QString guardPath = lockPath + QStringLiteral(".rmlock");
    QLockFile guard(guardPath);
    if (!guard.tryLock(0)) {
        if (guard.error() != QLockFile::LockFailedError)
            return Judged::CannotRemove;
        // Held by another remover, just made by one, or left behind.
        const Removal left = removeIfUnheld(nativePath(guardPath));
        if (left == Removal::CannotRemove)
            return Judged::CannotRemove;
        if ((left != Removal::Removed && left != Removal::Gone) || !guard.tryLock(0))
            return Judged::NotYet;
        qCInfo(lcVellorin).noquote() << "guard of the program lock's removal held by no process removed:"
                                     << guardPath;
    }
    // A remover killed right now leaves the guard: it is judged as above.
    keepLockWritable(nativePath(guardPath));
    switch (removeIfUnheld(native)) {
    case Removal::Removed:
        qCInfo(lcVellorin).noquote() << "program lock held by no process removed:" << lockPath;
        return Judged::Removed;
    case Removal::Gone:
        return Judged::Removed; // gone meanwhile: the lock may be taken now
    case Removal::CannotRemove:
        return Judged::CannotRemove;
    case Removal::CannotTell:
        return Judged::CannotOpen;
    case Removal::Held:
        break;
    }
    return Judged::NotYet;
}

std::vector<int> ownDescriptorsOn(dev_t device, ino_t inode)
{
    std::vector<int> found;
    const auto isTheFile = [device, inode](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode;
    };
    // /proc/self is this process in any procfs that shows it, whatever PID
    // namespace it runs in. Only the numbers are taken from the list: each
    // is asked of this process itself.
    if (DIR* listed = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(listed);
        while (const dirent* entry = ::readdir(listed)) {
            char* end = nullptr;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && fd >= 0 && fd <= INT_MAX && fd != own && isTheFile(int(fd)))
                found.push_back(int(fd));
        }
        ::closedir(listed);
        std::sort(found.begin(), found.end());
        return found;
    }
    rlimit limit {};
    const rlim_t bound = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < rlim_t(INT_MAX)
        ? limit.rlim_cur
        : rlim_t(INT_MAX);
    int freeInARow = 0;
    for (int fd = 0; rlim_t(fd) < bound && freeInARow < kFreeRunScanned; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0) {
            ++freeInARow;
            continue;
        }
        freeInARow = 0;
        if (isTheFile(fd))
            found.push_back(fd);
    }
    return found;
}

OwnHold holdOwnLock(const QByteArray& native)
{
    struct stat named {};
    if (::lstat(native.constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return OwnHold::ByQt; // nothing tells that QLockFile's flock() failed
    const std::vector<int> descriptors = ownDescriptorsOn(named.st_dev, named.st_ino);
    // QLockFile keeps its descriptor open while it holds the file, and the
    // program opens that file nowhere else, so one is found, by /proc or by
    // the count. Where none is, the file under the name is not the one
    // QLockFile holds open (replaced meanwhile), or the count stopped short
    // of it: either way nothing tells that QLockFile's flock() failed (it
    // fails only in the instant a start judges the file), and answering None
    // would give up a lock that is most likely held. A descriptor of this
    // process's own is not opened: it could hold a file that is not the
    // lock QLockFile lets go.
    if (descriptors.empty())
        return OwnHold::ByQt;
    // QLockFile's descriptor. A start judging the file holds it for an
    // instant: kOwnHoldPatience at most, in steps, for it to let go.
    const int tries = int(kOwnHoldPatience / kOwnHoldStep);
    for (int attempt = 0; attempt < tries; ++attempt) {
        bool refused = false;
        for (const int fd : descriptors) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return OwnHold::ByQt;
            refused = refused || errno == EWOULDBLOCK;
        }
        if (!refused)
            return OwnHold::None; // no lock service for it, say
        std::this_thread::sleep_for(kOwnHoldStep);
    }
    return OwnHold::None;
}

} // namespace platform::locktakeover
