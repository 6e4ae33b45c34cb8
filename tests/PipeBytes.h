#pragma once
// Bytes through a pipe between the test and a child of its own, whole.

#include <QByteArray>

#include <cerrno>

#include <unistd.h>

namespace testsupport {

// Writes all the bytes, or as many as the reader takes; whether all went.
inline bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

// All that can still be read from the descriptor, to its end (every
// writer gone) or a failed read.
inline QByteArray readToEnd(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

} // namespace testsupport
