#pragma once
// A umask for as long as this object lives; the earlier one comes back when
// it goes. The umask is the process's: a test that sets it makes its folders
// and files in the same thread, with nothing else of its own running.

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

namespace testsupport {

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_earlier(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_earlier); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_earlier;
};

// The permission bits of a path, links not followed; -1 when it is not there.
inline int modeOf(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace testsupport
