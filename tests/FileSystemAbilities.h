#pragma once
// What the file system of a folder does, for the tests whose expectations
// differ with it (the writer names its temporary file from the start where
// no unnamed file can be made; the type codes stay only where user
// attributes are kept).

#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace testsupport {

// Whether the folder's file system makes unnamed files (O_TMPFILE): where it
// makes none, the writer names its temporary file from the start.
inline bool makesUnnamedFiles(const QString& folder)
{
    const int fd = ::open(platform::nativePath(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Whether the folder's file system keeps user attributes on a file.
inline bool keepsUserAttributes(const QString& folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral("probe"));
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    const bool keeps = ::setxattr(platform::nativePath(probe).constData(), "user.probe", "x", 1, 0) == 0;
    QFile::remove(probe);
    return keeps;
}

} // namespace testsupport
