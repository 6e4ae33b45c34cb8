#pragma once
// Small steps made of system calls alone, with nothing allocated: safe in a
// child forked from the test's process, which may have other threads (a
// lock one of them held at the fork stays held in the child for ever), as
// in the guard of a TestProcess and the child a QProcess runs its modifier
// in.

#include <cerrno>
#include <climits>
#include <cstddef>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport::childsafe {

// A text built in a fixed buffer; what does not fit is cut off, and the
// text then counts as cut (a path cut short must not name another file).
class Text {
public:
    Text& operator<<(const char* text)
    {
        while (*text)
            put(*text++);
        return *this;
    }
    Text& operator<<(long number)
    {
        char digits[24];
        int n = 0;
        unsigned long rest = number < 0 ? 0UL - (unsigned long)number : (unsigned long)number;
        do {
            digits[n++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest);
        if (number < 0)
            put('-');
        while (n)
            put(digits[--n]);
        return *this;
    }
    const char* c_str() const { return m_text; }
    size_t size() const { return m_size; }
    bool whole() const { return !m_cut; }

private:
    void put(char c)
    {
        if (m_size + 1 < sizeof m_text)
            m_text[m_size++] = c;
        else
            m_cut = true;
        m_text[m_size] = '\0';
    }
    char m_text[512] = {};
    size_t m_size = 0;
    bool m_cut = false;
};

// The number a text begins with (spaces before it skipped); -1 where it
// begins with none or it is too large. *after is where it ends.
inline long leadingNumber(const char* text, const char* end, const char** after = nullptr)
{
    while (text < end && (*text == ' ' || *text == '\n'))
        ++text;
    long n = -1;
    while (text < end && *text >= '0' && *text <= '9') {
        const long digit = *text++ - '0';
        if (n > (LONG_MAX - digit) / 10)
            return -1;
        n = (n < 0 ? 0 : n * 10) + digit;
    }
    if (after)
        *after = text;
    return n;
}

// A whole number and nothing else (a line's end allowed), or -1.
inline long wholeNumber(const char* text, const char* end)
{
    const char* after = nullptr;
    const long n = leadingNumber(text, end, &after);
    while (after && after < end && (*after == ' ' || *after == '\n'))
        ++after;
    return after == end ? n : -1;
}

// Reads at most size - 1 bytes of a file that is no link, ended by a zero;
// how many, or -1.
inline ssize_t readStart(const char* path, char* buffer, size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    size_t have = 0;
    while (have + 1 < size) {
        const ssize_t n = ::read(fd, buffer + have, size - 1 - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += size_t(n);
    }
    ::close(fd);
    buffer[have] = '\0';
    return ssize_t(have);
}

// Appends a line to a file, made for its owner alone where it is new.
inline void appendLine(const char* path, const Text& line)
{
    if (!path || !*path || !line.whole())
        return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    (void)!::write(fd, line.c_str(), line.size());
    ::close(fd);
}

// Calls visit(name) for each entry of a folder, "." and ".." too; false
// where the folder cannot be opened.
template <typename Visit>
inline bool forEachEntry(const char* folder, Visit visit)
{
    const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    alignas(dirent64) char entries[4096];
    for (;;) {
        const ssize_t n = ::getdents64(dir, entries, sizeof entries);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            visit(static_cast<const char*>(entry->d_name));
        }
    }
    ::close(dir);
    return true;
}

// Milliseconds on a clock no one sets.
inline long long nowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

inline void pauseMs(long ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) < 0 && errno == EINTR) {
    }
}

} // namespace testsupport::childsafe
