#pragma once
// Makes the operating system itself refuse writes, the way a full disk
// does, without root and without touching the disk: while a FileSizeLimit
// lives, no file of this process may grow beyond the given number of bytes.
// A write() that crosses the limit writes what fits and returns the short
// count; the next one fails with EFBIG. SIGXFSZ, which would otherwise end
// the process, is ignored meanwhile. Both are restored afterwards.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        EXPECT_TRUE(m_ok);
        if (!m_ok)
            return;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &m_savedAction);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        EXPECT_TRUE(m_ok);
    }
    ~FileSizeLimit()
    {
        if (!m_ok)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::sigaction(SIGXFSZ, &m_savedAction, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    bool m_ok = false;
    rlimit m_saved{};
    struct sigaction m_savedAction {};
};

} // namespace testsupport
