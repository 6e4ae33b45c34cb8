#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The mount an entry of the folder open as at lies on, as the kernel numbers
// mounts; nothing where the system tells none. The device number does not
// tell: a bind mount of a folder shares its file system's device.
std::optional<uint64_t> mountOf(int at, const char* name)
{
    struct statx sx {};
    if (::statx(at, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_MNT_ID, &sx) == 0
        && (sx.stx_mask & STATX_MNT_ID) != 0)
        return sx.stx_mnt_id;
    // Kernels before statx gave it tell the mount of an open descriptor.
    const int fd = ::openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<uint64_t> mount;
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("mnt_id:")) {
                bool ok = false;
                const uint64_t id = line.mid(7).trimmed().toULongLong(&ok);
                if (ok)
                    mount = id;
            }
        }
    }
    ::close(fd);
    return mount;
}

// Removes the entry name of the folder open as at, with all below it when it
// is a folder of the same mount. A folder whose mount cannot be told is not
// entered: it might be another. A folder is made the owner's to write and
// search first: a test may have taken those rights away.
void removeEntry(int at, const char* name, uint64_t mount)
{
    struct stat st {};
    if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(at, name, 0);
        return;
    }
    if (mountOf(at, name) != mount)
        return;
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(at, name, (st.st_mode & 07777) | S_IRWXU, 0);
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return;
    }
    // The names first, then their removal: a folder is not changed while
    // it is being read.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray entryName(entry->d_name);
        if (entryName != "." && entryName != "..")
            names.push_back(entryName);
    }
    for (const QByteArray& entryName : names)
        removeEntry(::dirfd(folder), entryName.constData(), mount);
    ::closedir(folder);
    ::unlinkat(at, name, AT_REMOVEDIR);
}

} // namespace

TemporaryFolder::TemporaryFolder()
{
    make(QString());
}

TemporaryFolder::TemporaryFolder(const QString& parent)
{
    make(QDir(parent).filePath(QStringLiteral("vellorin-XXXXXX")));
}

void TemporaryFolder::make(const QString& nameTemplate)
{
    // Qt takes a temporary folder (TMPDIR) that is not there for an empty
    // path, and would make the folder in the root folder.
    const QString parent = nameTemplate.isEmpty() ? QDir::tempPath() : QFileInfo(nameTemplate).path();
    if (parent.isEmpty() || !QFileInfo(parent).isDir()) {
        m_error = QStringLiteral("no temporary folder could be made: the folder %1 is not there")
                      .arg(nameTemplate.isEmpty() ? QStringLiteral("TMPDIR=") + qEnvironmentVariable("TMPDIR")
                                                  : parent);
        return;
    }
    const auto made = nameTemplate.isEmpty() ? std::make_unique<QTemporaryDir>()
                                             : std::make_unique<QTemporaryDir>(nameTemplate);
    if (!made->isValid()) {
        m_error = QStringLiteral("no temporary folder could be made in %1: %2").arg(parent, made->errorString());
        return;
    }
    made->setAutoRemove(false);
    m_path = made->path();
}

TemporaryFolder::~TemporaryFolder()
{
    remove();
}

QString TemporaryFolder::filePath(const QString& name) const
{
    return m_path + QLatin1Char('/') + name;
}

QString TemporaryFolder::madePath() const
{
    if (m_path.isEmpty())
        throw std::runtime_error(m_error.toStdString());
    return m_path;
}

bool TemporaryFolder::remove()
{
    if (m_path.isEmpty())
        return true;
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (const auto mount = mountOf(AT_FDCWD, native.constData()))
            removeEntry(AT_FDCWD, native.constData(), *mount);
    }
    return ::lstat(native.constData(), &st) != 0;
}

} // namespace testsupport
