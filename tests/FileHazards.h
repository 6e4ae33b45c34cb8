#pragma once
// What a user (or a mistake) can put where the program expects one of its
// files: a pipe, a link to a device, a folder, a file far too large. And a
// watchdog, so a test of a reader that would wait on a pipe for ever fails
// instead of hanging the suite.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testsupport {

inline QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

inline bool makeFifo(const QString& path) { return ::mkfifo(nativePath(path).constData(), 0600) == 0; }

inline bool makeLink(const QString& target, const QString& link)
{
    return ::symlink(nativePath(target).constData(), nativePath(link).constData()) == 0;
}

// A sparse file of the given size whose first bytes are head: nothing but
// the head is written, so even a file of gigabytes costs nothing.
inline bool makeSparseFile(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

// A character device node of our own, the same device as /dev/null, in a
// folder of the test's: only possible with the right to make device nodes
// (root, outside a restricted container). A writer that replaced it would
// replace only this node, never a device of the system.
inline bool makeOwnNullDevice(const QString& path)
{
    return ::mknod(nativePath(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// The kind of thing at a path, links not followed ('l'), else followed
// ('f' regular file, 'p' pipe, 'c' character device, 'd' folder, '-' none).
inline char kindAt(const QString& path, bool followLinks = false)
{
    struct stat st {};
    const int r = followLinks ? ::stat(nativePath(path).constData(), &st) : ::lstat(nativePath(path).constData(), &st);
    if (r != 0)
        return '-';
    if (S_ISLNK(st.st_mode)) return 'l';
    if (S_ISREG(st.st_mode)) return 'f';
    if (S_ISFIFO(st.st_mode)) return 'p';
    if (S_ISCHR(st.st_mode)) return 'c';
    if (S_ISDIR(st.st_mode)) return 'd';
    return '?';
}

// While it lives, watches the pipes given: if the test has not let it go
// within the time allowed, it opens each pipe for writing and closes it
// again. A reader blocked in opening one of them then goes on (and reads
// nothing), so the test ends and reports that it waited (fired()). An open
// for writing that does not wait finds a pipe only while a reader has it
// open: a test that is merely slow, on a busy machine, never fires it.
class PipeWatchdog {
public:
    PipeWatchdog(QStringList pipes, std::chrono::milliseconds allowed = std::chrono::seconds(5))
        : m_pipes(std::move(pipes))
    {
        m_thread = std::thread([this, allowed] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cv.wait_for(lock, allowed, [this] { return m_done; }))
                return;
            // Until the test lets go: a reader may open the pipe again.
            while (!m_done) {
                for (const QString& pipe : m_pipes) {
                    const int fd = ::open(nativePath(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        struct stat st {};
                        if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                            m_fired = true;
                        ::close(fd);
                    }
                }
                m_cv.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
            }
        });
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    // Whether a reader had a pipe open after the time allowed.
    bool fired() const { return m_fired; }

private:
    QStringList m_pipes;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace testsupport
