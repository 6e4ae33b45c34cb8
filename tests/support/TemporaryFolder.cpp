#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Removes the entry name of the folder open as at, with all below it when it
// is a folder of the file system device. A folder is made the owner's to
// write and search first: a test may have taken those rights away.
void removeEntry(int at, const char* name, dev_t device)
{
    struct stat st {};
    if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(at, name, 0);
        return;
    }
    if (st.st_dev != device)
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
        removeEntry(::dirfd(folder), entryName.constData(), device);
    ::closedir(folder);
    ::unlinkat(at, name, AT_REMOVEDIR);
}

} // namespace

TemporaryFolder::TemporaryFolder()
{
    QTemporaryDir made;
    if (!made.isValid())
        return;
    made.setAutoRemove(false);
    m_path = made.path();
}

TemporaryFolder::~TemporaryFolder()
{
    remove();
}

QString TemporaryFolder::filePath(const QString& name) const
{
    return m_path + QLatin1Char('/') + name;
}

bool TemporaryFolder::remove()
{
    if (m_path.isEmpty())
        return true;
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        removeEntry(AT_FDCWD, native.constData(), st.st_dev);
    return ::lstat(native.constData(), &st) != 0;
}

} // namespace testsupport
