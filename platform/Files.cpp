#include "platform/Files.h"

#include "platform/FileNames.h"
#include "platform/Log.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr const char* kTypeAttr = "user.vellorin.type";
constexpr const char* kCreatorAttr = "user.vellorin.creator";

// A type or creator code the file system refused (one without user
// attributes, a pipe or a device, no file), recorded with the reason.
void recordRefusedCode(const char* what, const QByteArray& code, const QByteArray& native, int error)
{
    qCInfo(lcVellorin, "%s code '%s' of %s not kept: %s", what, code.constData(), native.constData(),
           std::strerror(error));
}

// Whether a writer may put a new file at this place: there is a regular file
// there (after links), or nothing yet. Anything else (a device, a pipe, a
// folder, a loop of links) is left alone: renaming over it would put a
// regular file in the place of a device node or a pipe.
bool replaceable(const QByteArray& native, const QString& path)
{
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            return true;
        qCInfo(lcVellorin).noquote() << "not replaced, not a regular file:" << path;
        return false;
    }
    if (errno == ENOENT)
        return true;
    qCInfo(lcVellorin).noquote() << "not replaced, cannot be looked at:" << path << ::strerror(errno);
    return false;
}

// A descriptor open for reading on a regular file, closed when it goes.
class RegularFile {
public:
    // Opens path when it is a regular file (after links) of at most maxBytes
    // bytes (any size for a negative bound). It is looked at before it is
    // opened, so a pipe or a device is normally never opened at all; the
    // open itself never waits (a pipe without a writer would block it) and
    // the open file is looked at again, so whatever was put in the place
    // meanwhile is refused too.
    RegularFile(const QString& path, qint64 maxBytes)
    {
        const QByteArray native = nativePath(path);
        struct stat st {};
        if (::stat(native.constData(), &st) != 0 || !fits(st, maxBytes))
            return;
        do {
            m_fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            return;
        if (::fstat(m_fd, &st) != 0 || !fits(st, maxBytes)) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_size = st.st_size;
    }
    ~RegularFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Hands the descriptor over to the caller, who closes it.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

    // Up to limit bytes from the start, fewer at the end of the file;
    // nothing when reading fails.
    std::optional<QByteArray> read(qint64 limit) const
    {
        QByteArray bytes;
        bytes.reserve(qsizetype(std::min<qint64>(limit, m_size)));
        constexpr qint64 kChunk = 64 * 1024;
        while (bytes.size() < limit) {
            const qsizetype at = bytes.size();
            const qint64 want = std::min<qint64>(kChunk, limit - at);
            bytes.resize(at + qsizetype(want));
            const ssize_t got = ::read(m_fd, bytes.data() + at, size_t(want));
            if (got < 0 && errno == EINTR) {
                bytes.resize(at);
                continue;
            }
            if (got < 0)
                return std::nullopt;
            bytes.resize(at + qsizetype(got));
            if (got == 0)
                break;
        }
        return bytes;
    }

private:
    static bool fits(const struct stat& st, qint64 maxBytes)
    {
        return S_ISREG(st.st_mode) && (maxBytes < 0 || st.st_size <= maxBytes);
    }

    int m_fd = -1;
    qint64 m_size = 0;
};

// Where a link leads, link after link, so the file is replaced and the link
// stays; the path itself when it is no link. A relative link is taken from
// the folder of the link. A loop never gets here (replaceable() refuses it).
QByteArray linkTarget(QByteArray path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        QByteArray link(qsizetype(std::max<off_t>(st.st_size, 255) + 1), Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (n < 0 || n >= link.size())
            break;
        link.truncate(n);
        if (!link.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            link.prepend(slash < 0 ? QByteArray() : path.left(slash + 1));
        }
        path = link;
    }
    return path;
}

// The umask as the process started, read once before main() runs and so
// before any other thread could make a file in the moment umask() is
// changed to read it. Only the fallback of currentUmask(): the program
// never changes its umask, so where /proc cannot tell, this is the umask
// still in force.
const mode_t kUmaskAtStart = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// The umask in force, read from the "Umask:" line of /proc/self/status, which
// tells it without changing it: umask() can only be read by setting it,
// for every thread of the process at once, and a file another thread makes
// in between would get the wrong mode.
mode_t currentUmask()
{
    const std::optional<QByteArray> status = readWholeFile(QStringLiteral("/proc/self/status"), 64 * 1024);
    for (const QByteArray& line : status.value_or(QByteArray()).split('\n')) {
        if (!line.startsWith("Umask:"))
            continue;
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok && mask <= 0777)
            return mode_t(mask);
        break;
    }
    // A kernel before 4.7 shows no such line.
    return kUmaskAtStart;
}

// A new file beside the one it will replace. Whenever a name leads to it,
// that name is one of temporaryFileName()'s and the file carries the
// writer's mark naming it (Files.h), so a write killed at any step leaves
// nothing that a later start cannot prove its own, on a file system that
// keeps user attributes. It is removed again unless renameTo() made it the
// file.
class TemporaryFile {
public:
    enum class Kind {
        // Made without a name (O_TMPFILE), marked, and given its name only
        // once its bytes are on the disk: a write killed before that leaves
        // nothing at all.
        Unnamed,
        // Made under its name (O_EXCL) and marked at once, for a file system
        // that makes no unnamed file: a write killed between the two leaves
        // an empty file without the mark.
        Named,
    };

    // folder ends with a slash (or is empty: the current folder); path is
    // the file to be replaced, as the log names it. The file is its owner's
    // alone (0600) whatever the umask: its name may lead to it from the
    // start (the named kind), and nobody the file's own mode keeps out may
    // open it and read the bytes as they go in; and a user attribute, the
    // mark, can be set only on a file its owner may write. setMode() gives
    // it its own mode once it is written and named.
    TemporaryFile(const QByteArray& folder, const QByteArray& name, Kind kind, const QString& path)
        : m_folder(folder), m_base(name), m_path(path)
    {
        if (kind == Kind::Unnamed) {
            const QByteArray where = folder.isEmpty() ? QByteArray(".") : folder;
            do {
                m_fd = ::open(where.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kOwnerOnly);
            } while (m_fd < 0 && errno == EINTR);
            if (m_fd < 0)
                return;
            // The name it will be given, already in its mark, so the mark
            // goes to the disk with the bytes.
            m_unnamed = true;
            m_name = nextName();
            makeOwnerOnly();
            mark();
            return;
        }
        for (int attempt = 0; attempt < kAttempts && m_fd < 0; ++attempt) {
            m_name = nextName();
            do {
                m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
            } while (m_fd < 0 && errno == EINTR);
            if (m_fd < 0 && errno != EEXIST)
                break;
        }
        if (m_fd < 0) {
            m_name.clear();
            return;
        }
        makeOwnerOnly();
        mark();
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_markFd >= 0)
            ::close(m_markFd);
        if (!m_unnamed && !m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Gives the file its mode; false, with errno set, where the file system
    // keeps none.
    bool setMode(mode_t mode)
    {
        struct stat st {};
        if (::fstat(m_fd, &st) == 0 && (st.st_mode & 07777) == mode)
            return true;
        return ::fchmod(m_fd, mode) == 0;
    }

    // Every byte written, or false (a full disk, a file-size limit).
    bool write(const QByteArray& bytes)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            at += n;
        }
        return true;
    }
    // Sets an attribute the file is to keep (a type or creator code) while
    // its owner may still write it; a refusal is recorded with its reason,
    // as setTypeCode() records it.
    void setCode(const char* attribute, const char* what, const QByteArray& code)
    {
        if (!code.isEmpty() && ::fsetxattr(m_fd, attribute, code.constData(), size_t(code.size()), 0) != 0)
            recordRefusedCode(what, code, nativePath(m_path), errno);
    }
    // Gives an unnamed file the name its mark holds; a name another file
    // has taken meanwhile is passed over for the next, as the named kind's
    // creation does, and the mark set anew to name it before the name
    // leads to the file. Called while the file is still 0600, so that
    // mark is never refused for a mode that denies its owner writing.
    // False when the file cannot be given a name here (no /proc and no
    // right to link a descriptor, or a refusal of the folder): the caller
    // then writes through a named file instead.
    bool giveName()
    {
        for (int attempt = 0; m_unnamed && attempt < kAttempts; ++attempt) {
            if (attempt > 0) {
                m_name = nextName();
                if (m_marked && !mark())
                    return false;
            }
            if (linkDescriptor(m_fd, m_name))
                m_unnamed = false;
            else if (errno != EEXIST)
                break;
        }
        return !m_unnamed;
    }
    // Closes the written file, whose last errors (those of a network file
    // system) a close reports; a second descriptor stays open to take the
    // mark off after the rename.
    bool close()
    {
        if (m_marked) {
            m_markFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
            if (m_markFd < 0)
                return false;
        }
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    // The mark comes off only once the file bears the real name, through
    // its descriptor: until the rename, the temporary name never leads to
    // an unmarked file. A program killed between the rename and the
    // removal leaves the mark on the real file, where it does no harm: it
    // names the temporary file, which that file is not, and the sweep
    // looks only at a file the mark names. Should the removal fail, the
    // same holds.
    bool renameTo(const QByteArray& target)
    {
        if (::rename(m_name.constData(), target.constData()) != 0)
            return false;
        m_name.clear();
        if (m_markFd >= 0) {
            if (::fremovexattr(m_markFd, kTemporaryMarkAttribute) != 0 && errno == EACCES)
                removeMarkWritable();
            ::close(m_markFd);
            m_markFd = -1;
        }
        m_marked = false;
        return true;
    }

private:
    // How many names are tried before the write gives up; a name is passed
    // over only when a file of this process's id and that number is there.
    static constexpr int kAttempts = 100;
    static constexpr mode_t kOwnerOnly = 0600;

    // The umask may have taken the owner's rights from the mode asked for
    // (a umask of 0222, say), never added any: the owner gets back the
    // right to write (for the mark) and to read, group and others have
    // nothing either way. Best effort: where that fails, so may the mark,
    // and the file is written all the same, still closed to everyone else.
    void makeOwnerOnly()
    {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0) {
            qCInfo(lcVellorin).noquote() << "temporary file cannot be looked at:" << m_path << ::strerror(errno);
            return;
        }
        if ((st.st_mode & 07777) != kOwnerOnly && ::fchmod(m_fd, kOwnerOnly) != 0)
            qCInfo(lcVellorin).noquote() << "temporary file not made writable by its owner:" << m_path
                                         << ::strerror(errno);
    }

    static std::atomic<quint64>& counter()
    {
        static std::atomic<quint64> next{0};
        return next;
    }
    QByteArray nextName() const
    {
        return m_folder + temporaryFileName(m_base, quint64(::getpid()), counter()++);
    }
    // The mark that tells a later start this file is the writer's own
    // (Files.h). A file system that keeps no user attributes refuses it: the
    // file is written all the same, and never swept.
    bool mark()
    {
        const QByteArray name = m_name.mid(m_folder.size());
        m_marked = ::fsetxattr(m_fd, kTemporaryMarkAttribute, name.constData(), size_t(name.size()), 0) == 0;
        return m_marked;
    }
    // The mode the file was given denies its owner writing, which taking a
    // user attribute off needs: the right is lent for the removal, so the
    // mark does not stay for good on a file that a later write may never
    // replace. A program killed in between leaves the file writable by its
    // owner, its bytes whole; so does a mode that cannot be given back,
    // which is recorded.
    void removeMarkWritable()
    {
        struct stat st {};
        if (::fstat(m_markFd, &st) != 0) {
            qCInfo(lcVellorin).noquote() << "written file cannot be looked at, its mark stays:" << m_path
                                         << ::strerror(errno);
            return;
        }
        if (st.st_mode & S_IWUSR)
            return;
        const mode_t mode = mode_t(st.st_mode & 07777);
        if (::fchmod(m_markFd, mode | S_IWUSR) != 0) {
            qCInfo(lcVellorin).noquote() << "written file not made writable to take its mark off, the mark stays:"
                                         << m_path << ::strerror(errno);
            return;
        }
        ::fremovexattr(m_markFd, kTemporaryMarkAttribute);
        if (::fchmod(m_markFd, mode) != 0)
            qCInfo(lcVellorin).noquote() << "permissions not given back after the mark came off, the file stays"
                                         << "writable by its owner:" << m_path << ::strerror(errno);
    }
    // A name for the file of an unnamed descriptor: through its entry in
    // /proc, or, where /proc is not mounted, through the descriptor itself
    // (which the system allows only to some). Sets errno on failure.
    static bool linkDescriptor(int fd, const QByteArray& name)
    {
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        return ::linkat(fd, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0;
    }

    QByteArray m_folder;
    QByteArray m_base;
    QString m_path;
    int m_fd = -1;
    int m_markFd = -1;
    QByteArray m_name; // the full name; for an unnamed file, the one it will be given
    bool m_unnamed = false;
    bool m_marked = false;
};

} // namespace

quint32 firstFileMode(FirstFileMode kind)
{
    const mode_t mode = mode_t(0666) & ~currentUmask();
    return quint32(kind == FirstFileMode::ProgramOwn ? mode | S_IRUSR | S_IWUSR : mode);
}

std::unique_ptr<QFile> openRegularFile(const QString& path, qint64 maxBytes)
{
    RegularFile regular(path, maxBytes);
    if (!regular.isOpen())
        return nullptr;
    auto file = std::make_unique<QFile>();
    const int fd = regular.release();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

bool replaceFile(const QString& path, const QByteArray& bytes, const WriteOptions& options)
{
    // Everything below works on the bytes of the name, so a file whose name
    // is not UTF-8 is written under its own name, not a re-encoded one.
    const QByteArray native = nativePath(path);
    if (!replaceable(native, path))
        return false;
    const QByteArray target = linkTarget(native);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray base = target.mid(slash + 1);
    struct stat old {};
    const bool hadFile = ::stat(target.constData(), &old) == 0;
    // A file the user may not write (its permission bits, as the system
    // tells them: root may write any file) is kept as it is. The rename
    // below needs only the folder's permission, so without this a file the
    // user protected would be replaced all the same.
    if (hadFile && ::access(target.constData(), W_OK) != 0) {
        qCInfo(lcVellorin).noquote() << "not replaced, the user may not write it:" << path << ::strerror(errno);
        return false;
    }
    // The new file takes the old one's permissions; a first file those its
    // kind asks for.
    const mode_t mode = hadFile ? mode_t(old.st_mode & 07777) : mode_t(firstFileMode(options.firstFileMode));
    // An unnamed temporary file first; where the folder's file system makes
    // none (O_TMPFILE unknown to it or to the kernel), or the file cannot be
    // given its name, a named one, whatever the reason: the named way's
    // own failure is then the answer.
    for (const auto kind : {TemporaryFile::Kind::Unnamed, TemporaryFile::Kind::Named}) {
        const bool lastWay = kind == TemporaryFile::Kind::Named;
        TemporaryFile temp(folder, base, kind, path);
        if (!temp.isOpen()) {
            if (lastWay)
                return false;
            continue;
        }
        if (!temp.write(bytes))
            return false;
        // The codes, as the mark, while the file is still its owner's to
        // write: the mode it is to have may deny that.
        temp.setCode(kTypeAttr, "type", options.typeCode);
        temp.setCode(kCreatorAttr, "creator", options.creatorCode);
        // The bytes must be on the disk before the rename makes them the
        // file: otherwise a crash soon after could leave an empty file in
        // its place.
        if (::fsync(temp.fd()) != 0 && errno != EINVAL && errno != EROFS)
            return false;
        // Named while the file is still 0600, so that a name taken
        // meanwhile costs only a new mark, never the whole write again.
        if (!temp.giveName()) {
            if (lastWay)
                return false;
            continue;
        }
        // Its mode last, once every attribute is set. A file system
        // that keeps no permission bits (FAT through FUSE) refuses: the
        // bytes are what was asked for, so the file keeps the mode it has.
        // The mode is not synced on its own: the file systems that journal
        // it keep it in order with the rename that follows, and where one
        // should lose it the file is left its owner's alone, never open to
        // more than its mode allows.
        if (!temp.setMode(mode))
            qCInfo(lcVellorin).noquote() << "permissions not kept:" << path << ::strerror(errno);
        if (!temp.close())
            return false;
        // Looked at again just before the rename: a pipe or a device put in
        // the place while the bytes were written is not replaced either.
        if (!replaceable(native, path))
            return false;
        return temp.renameTo(target);
    }
    return false;
}

QByteArray temporaryFileName(const QByteArray& name, quint64 pid, quint64 number)
{
    return '.' + name + '.' + QByteArray::number(pid) + '-' + QByteArray::number(number);
}

namespace {
// A decimal number as QByteArray::number() writes it: digits only, no sign,
// no leading zero (but "0" itself), at most max.
std::optional<quint64> plainNumber(const QByteArray& digits, quint64 max)
{
    if (digits.isEmpty() || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    quint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const quint64 digit = quint64(c - '0');
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}
} // namespace

std::optional<TemporaryFileName> parseTemporaryFileName(const QByteArray& fileName)
{
    if (!fileName.startsWith('.') || fileName.contains('/'))
        return std::nullopt;
    // The number and the id hold digits only, so the last '-' and the last
    // '.' before it end the name, whatever dots and dashes the name holds.
    const qsizetype dash = fileName.lastIndexOf('-');
    if (dash < 0)
        return std::nullopt;
    const qsizetype dot = fileName.lastIndexOf('.', dash);
    if (dot <= 1)
        return std::nullopt;
    const auto number = plainNumber(fileName.mid(dash + 1), std::numeric_limits<quint64>::max());
    const auto pid = plainNumber(fileName.mid(dot + 1, dash - dot - 1), quint64(std::numeric_limits<pid_t>::max()));
    if (!number || !pid || *pid == 0)
        return std::nullopt;
    return TemporaryFileName{fileName.mid(1, dot - 1), qint64(*pid), *number};
}

int removeLeftoverTemporaryFiles(const QString& folder)
{
    const QByteArray native = nativePath(folder);
    const int folderFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    DIR* entries = ::fdopendir(folderFd);
    if (!entries) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        // The name decides first: a folder of many data sets costs one
        // reading of its names, and a look at the few that fit.
        if (entry->d_name[0] != '.' || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        const QByteArray name(entry->d_name);
        const auto temporary = parseTemporaryFileName(name);
        if (!temporary)
            continue;
        struct stat st {};
        if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The writer's mark, naming this very file: without it the file is
        // somebody's own, whatever its name.
        const QByteArray path = native + '/' + name;
        char mark[NAME_MAX + 1];
        const ssize_t markSize = ::lgetxattr(path.constData(), kTemporaryMarkAttribute, mark, sizeof mark);
        if (markSize != name.size() || std::memcmp(mark, name.constData(), size_t(markSize)) != 0)
            continue;
        // Only a process that is gone: one that runs (or that this user may
        // not signal, which runs too) may still be writing the file.
        if (!(::kill(pid_t(temporary->pid), 0) == -1 && errno == ESRCH))
            continue;
        if (::unlinkat(folderFd, entry->d_name, 0) == 0) {
            ++removed;
            qCInfo(lcVellorin).noquote() << "left-over temporary file removed:" << QFile::decodeName(path);
        }
    }
    ::closedir(entries);
    return removed;
}

FileCheck checkRegularFile(const QString& path, qint64 maxBytes)
{
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0)
        return FileCheck::Missing;
    if (!S_ISREG(st.st_mode))
        return FileCheck::NotRegular;
    return st.st_size > maxBytes ? FileCheck::TooLarge : FileCheck::Regular;
}

bool isLinkLoop(const QString& path)
{
    struct stat st {};
    return ::stat(nativePath(path).constData(), &st) != 0 && errno == ELOOP;
}

std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxBytes)
{
    maxBytes = std::clamp<qint64>(maxBytes, 0, std::numeric_limits<qint64>::max() - 1);
    const RegularFile file(path, maxBytes);
    if (!file.isOpen())
        return std::nullopt;
    // One byte more than the bound tells a file that grew since it was
    // looked at from one that ends at the bound.
    auto bytes = file.read(maxBytes + 1);
    if (!bytes || bytes->size() > maxBytes)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> readFileHead(const QString& path, qint64 count)
{
    const RegularFile file(path, -1);
    if (!file.isOpen())
        return std::nullopt;
    return file.read(std::max<qint64>(count, 0));
}

namespace {
// Sets one code; a refusal (a file system without user attributes, a pipe or
// a device, no file) is recorded with the system's reason.
bool setCode(const QString& path, const char* attribute, const char* what, const QByteArray& code)
{
    const QByteArray native = nativePath(path);
    if (::setxattr(native.constData(), attribute, code.constData(), code.size(), 0) == 0)
        return true;
    recordRefusedCode(what, code, native, errno);
    return false;
}
} // namespace

bool setTypeCode(const QString& path, const QByteArray& type)
{
    return setCode(path, kTypeAttr, "type", type);
}

QByteArray typeCode(const QString& path)
{
    const QByteArray native = nativePath(path);
    char buf[16];
    const ssize_t n = ::getxattr(native.constData(), kTypeAttr, buf, sizeof buf);
    if (n <= 0)
        return QByteArray();
    return QByteArray(buf, static_cast<int>(n));
}

} // namespace platform
