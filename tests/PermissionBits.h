#pragma once
// The permission bits of a file as the system keeps them, for the tests that
// check the mode a file or folder was given.

#include "platform/FileNames.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace testsupport {

// The permission bits of a path (its own bytes), links not followed: a link
// is never mistaken for what it leads to. -1 when nothing is there.
inline int modeOf(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

inline int modeOf(const QString& path)
{
    return modeOf(platform::nativePath(path));
}

} // namespace testsupport
