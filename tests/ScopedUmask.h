#pragma once
// A umask for as long as this object lives; the earlier one comes back when
// it goes. The umask is the process's: a test that sets it makes its folders
// and files in the same thread, with nothing else of its own running.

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

} // namespace testsupport
