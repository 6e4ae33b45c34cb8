// The running copy's own hold on the lock file QLockFile has just made
// (platform::locktakeover::holdOwnLock): QLockFile's own descriptor is found
// among this process's, with /proc and without it, and where QLockFile's
// flock() failed, the lock is taken on that descriptor, after another
// process that holds it for an instant lets go; none is taken from one that
// holds it on. Where the name leads to a file this process has no
// descriptor on, none is opened for it.
#include "ForkedChildren.h"
#include "LockHolders.h"
#include "MountNamespace.h"
#include "platform/LockTakeover.h"
#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::locktakeover::OwnHold;

namespace {

// The descriptors of this process on the file at path, as the test finds
// them: every number below 1024 asked, whether /proc is there or not.
std::vector<int> descriptorsOn(const QByteArray& path)
{
    std::vector<int> found;
    struct stat file {};
    if (::stat(path.constData(), &file) != 0)
        return found;
    for (int fd = 0; fd < 1024; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
            found.push_back(fd);
    }
    return found;
}

// Whether some process holds the file locked with flock(): a descriptor of
// this process's own, newly opened, is refused too.
bool someProcessHolds(const QByteArray& path)
{
    return testsupport::someProcessHolds(QFile::decodeName(path));
}

// The system's monotonic clock, the same in every process of the machine.
std::chrono::nanoseconds monotonicNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Another process that holds the file locked with flock() from when it is
// made until it is let go, or for the time given; it ends as this object
// goes, whatever the test did. It tells when it let go.
class OtherHolder {
public:
    OtherHolder(const QByteArray& path, std::optional<std::chrono::milliseconds> holding)
    {
        int held[2];
        int letGo[2];
        if (::pipe2(held, O_CLOEXEC) != 0)
            return;
        if (::pipe2(letGo, O_CLOEXEC) != 0) {
            ::close(held[0]);
            ::close(held[1]);
            return;
        }
        m_child = ::fork();
        if (m_child == 0) {
            ::alarm(60); // ends anyway
            ::close(held[0]);
            ::close(letGo[1]);
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            const char told = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!::write(held[1], &told, 1);
            pollfd wait{letGo[0], POLLIN, 0};
            ::poll(&wait, 1, holding ? int(holding->count()) : -1);
            // Its lock goes with the descriptor; then it says so, with the
            // time read after the close: the lock was gone by then.
            if (fd >= 0)
                ::close(fd);
            timespec gone {};
            ::clock_gettime(CLOCK_MONOTONIC, &gone);
            (void)!::write(held[1], &gone, sizeof gone);
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(letGo[0]);
        m_letGo = letGo[1];
        m_told = held[0];
        char told = 'n';
        if (m_child > 0) {
            while (::read(m_told, &told, 1) < 0 && errno == EINTR) {
            }
        }
        m_holds = told == 'y';
    }
    ~OtherHolder()
    {
        letGo();
        if (m_told >= 0)
            ::close(m_told);
    }
    OtherHolder(const OtherHolder&) = delete;
    OtherHolder& operator=(const OtherHolder&) = delete;

    bool holds() const { return m_holds; }

    // When it let go (monotonicNow()), once it has, of its own accord or
    // let go; nothing where it did not say.
    std::optional<std::chrono::nanoseconds> letGoAt()
    {
        if (m_letGoAt || m_told < 0)
            return m_letGoAt;
        timespec gone {};
        std::size_t got = 0;
        while (got < sizeof gone) {
            const ssize_t n = ::read(m_told, reinterpret_cast<char*>(&gone) + got, sizeof gone - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt;
            got += std::size_t(n);
        }
        m_letGoAt = std::chrono::seconds(gone.tv_sec) + std::chrono::nanoseconds(gone.tv_nsec);
        return m_letGoAt;
    }

    // Ends the process, and with it its lock.
    void letGo()
    {
        if (m_letGo >= 0)
            ::close(m_letGo);
        m_letGo = -1;
        if (m_child > 0) {
            int status = 0;
            while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    int m_letGo = -1;
    int m_told = -1;
    bool m_holds = false;
    std::optional<std::chrono::nanoseconds> m_letGoAt;
};

// Puts this process (a child of the test's, with no thread but one) in a
// mount namespace of its own, with an empty file system over /proc, as a
// system without /proc has it: as root, or through a user namespace of its
// own that maps this user to root in it. Why not, or an empty text.
std::string withoutProc()
{
    if (std::string why = testsupport::ownMountNamespace(); !why.empty())
        return why;
    if (::mount("none", "/proc", "tmpfs", 0, "size=16k") != 0)
        return std::string("/proc cannot be covered: ") + std::strerror(errno);
    if (::access("/proc/self/fd", F_OK) == 0)
        return "/proc/self/fd is still there";
    return {};
}

// Where the work runs: in this process, with its /proc, or in a child
// process that sees no /proc.
enum class Proc { Seen, Hidden };

// What the work reports (empty when all went as it should), from this
// process or from a child without /proc; a report that /proc could not be
// hidden begins with "skip: ".
QByteArray runWith(Proc proc, const std::function<QByteArray()>& work)
{
    if (proc == Proc::Seen)
        return work();
    const std::optional<QByteArray> report = testsupport::inChildProcess([&work] {
        const std::string why = withoutProc();
        if (!why.empty())
            return QByteArray("skip: ") + QByteArray::fromStdString(why);
        return work();
    });
    return report ? *report : QByteArray("the child process did not end normally");
}

const char* nameOf(Proc proc)
{
    return proc == Proc::Seen ? "with /proc" : "without /proc";
}

} // namespace

// The descriptors this process has open on a file are found by device and
// inode, lowest first, whatever their names; without /proc, those above a
// stretch of free numbers shorter than the scan's run are found too.
TEST(ProgramLockOwnHold, ThisProcesssDescriptorsOnAFileAreFoundWithOrWithoutProc)
{
    testsupport::TemporaryFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray lock = QFile::encodeName(folder.filePath(QStringLiteral(".lock")));
    const QByteArray other = QFile::encodeName(folder.filePath(QStringLiteral("other")));
    const QByteArray link = QFile::encodeName(folder.filePath(QStringLiteral("link")));
    for (const QByteArray& path : {lock, other}) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_EQ(::link(lock.constData(), link.constData()), 0);
    for (const Proc proc : {Proc::Seen, Proc::Hidden}) {
        SCOPED_TRACE(nameOf(proc));
        const QByteArray report = runWith(proc, [&]() -> QByteArray {
            struct stat lockFile {};
            struct stat otherFile {};
            if (::stat(lock.constData(), &lockFile) != 0 || ::stat(other.constData(), &otherFile) != 0)
                return "the files cannot be seen";
            // Two opens of the lock by its two names, one of the other
            // file, and one far up, past 40 free numbers.
            const int byName = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
            const int byLink = ::open(link.constData(), O_RDWR | O_CLOEXEC);
            const int ofOther = ::open(other.constData(), O_RDONLY | O_CLOEXEC);
            const int probe = ::open("/", O_RDONLY | O_CLOEXEC);
            if (byName < 0 || byLink < 0 || ofOther < 0 || probe < 0)
                return "the files cannot be opened";
            const int farUp = ::fcntl(byName, F_DUPFD_CLOEXEC, probe + 40);
            ::close(probe);
            const std::vector<int> expected{byName, byLink, farUp};
            const std::vector<int> found =
                platform::locktakeover::ownDescriptorsOn(lockFile.st_dev, lockFile.st_ino);
            const std::vector<int> foundOther =
                platform::locktakeover::ownDescriptorsOn(otherFile.st_dev, otherFile.st_ino);
            QByteArray wrong;
            if (farUp < 0 || found != expected)
                wrong += "the lock's descriptors are not the three opened; ";
            if (foundOther != std::vector<int>{ofOther})
                wrong += "the other file's descriptor is not the one opened; ";
            for (const int fd : {byName, byLink, ofOther, farUp})
                ::close(fd);
            if (!platform::locktakeover::ownDescriptorsOn(lockFile.st_dev, lockFile.st_ino).empty())
                wrong += "descriptors closed are found; ";
            return wrong;
        });
        if (report.startsWith("skip: ")) {
            GTEST_SKIP() << report.toStdString();
        }
        EXPECT_EQ(report.toStdString(), "");
    }
}

// QLockFile only warns where its flock() on the file it has just made fails
// (another start judging the file holds it for an instant). The running
// copy takes the lock on QLockFile's own descriptor, so that it goes as
// QLockFile lets its file go: at once where no other process holds it,
// once another that holds it for an instant has let go, never from one that
// holds it on. Without /proc as with it.
TEST(ProgramLockOwnHold, TheLockIsHeldByQLockFilesDescriptorWhereItsFlockFailed)
{
    enum class Other { None, ForAnInstant, Throughout };
    struct Case {
        const char* what;
        bool qtFlockFailed;
        Other other;
        OwnHold hold;
    };
    const Case cases[] = {
        {"QLockFile's flock() held", false, Other::None, OwnHold::ByQt},
        {"QLockFile's flock() failed, no other process holds the file", true, Other::None, OwnHold::ByQt},
        {"QLockFile's flock() failed, another process holds the file for an instant", true, Other::ForAnInstant,
         OwnHold::ByQt},
        {"QLockFile's flock() failed, another process holds the file on", true, Other::Throughout, OwnHold::None},
    };
    for (const Proc proc : {Proc::Seen, Proc::Hidden}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + nameOf(proc));
            testsupport::TemporaryFolder folder;
            ASSERT_TRUE(folder.isValid());
            const QString lockPath = folder.filePath(QStringLiteral(".lock"));
            const QByteArray lock = QFile::encodeName(lockPath);
            const QByteArray link = QFile::encodeName(folder.filePath(QStringLiteral("link")));
            const QByteArray report = runWith(proc, [&]() -> QByteArray {
                QLockFile qtLock(lockPath);
                if (!qtLock.tryLock(0))
                    return "QLockFile took no lock";
                const std::vector<int> qts = descriptorsOn(lock);
                if (qts.size() != 1)
                    return "QLockFile has not one descriptor on its file";
                // A second name for the file, which its removal leaves.
                if (::link(lock.constData(), link.constData()) != 0)
                    return "no second name";
                // As though QLockFile's flock() had failed.
                if (c.qtFlockFailed && ::flock(qts.front(), LOCK_UN) != 0)
                    return "QLockFile's lock could not be let go";
                std::optional<OtherHolder> other;
                OwnHold hold = OwnHold::None;
                // One that holds for an instant may still hold at the
                // program's last try, on a machine too busy to run it: then
                // None is the program's answer to give, and the try, which
                // shows nothing, is made again. That last try comes no
                // sooner than the program's whole wait less one step after
                // the call: one that had let go by then had let go before
                // it, and None is wrong however busy the machine.
                bool heldThroughout = false;
                for (int attempt = 0; attempt < 5; ++attempt) {
                    other.reset();
                    if (c.other != Other::None) {
                        other.emplace(lock, c.other == Other::ForAnInstant ? std::optional(100ms) : std::nullopt);
                        if (!other->holds())
                            return "the other process holds nothing";
                    }
                    const std::chrono::nanoseconds called = monotonicNow();
                    hold = platform::locktakeover::holdOwnLock(lock);
                    if (c.other != Other::ForAnInstant || hold != OwnHold::None)
                        break;
                    const std::optional<std::chrono::nanoseconds> letGo = other->letGoAt();
                    if (!letGo)
                        return "the other process did not say when it let go";
                    using platform::locktakeover::kOwnHoldPatience;
                    using platform::locktakeover::kOwnHoldStep;
                    heldThroughout = *letGo >= called + (kOwnHoldPatience - kOwnHoldStep);
                    if (!heldThroughout)
                        break;
                }
                QByteArray wrong;
                if (hold != c.hold && !(hold == OwnHold::None && heldThroughout))
                    wrong += "held otherwise than expected: " + QByteArray::number(int(hold)) + "; ";
                if (descriptorsOn(lock) != qts)
                    wrong += "a descriptor of its own was left open on the file; ";
                if (other)
                    other->letGo();
                // What holds the file is QLockFile's descriptor, or nothing.
                if (someProcessHolds(lock) != (hold == OwnHold::ByQt))
                    wrong += hold == OwnHold::ByQt ? "the file is not held; " : "the file is held; ";
                qtLock.unlock();
                if (someProcessHolds(link))
                    wrong += "the file is held after QLockFile let it go; ";
                return wrong;
            });
            ::unlink(link.constData());
            if (report.startsWith("skip: ")) {
                GTEST_SKIP() << report.toStdString();
            }
            EXPECT_EQ(report.toStdString(), "");
        }
    }
}

// QLockFile's descriptor is the only one the program has on its lock file,
// and is always found. Where the name leads to another file all the same
// (this one put in its place), nothing tells that QLockFile's flock()
// failed: the answer is QLockFile's hold, and no descriptor of the
// program's own is opened to hold a file that is not the one QLockFile lets
// go. Without /proc as with it.
TEST(ProgramLockOwnHold, WhereTheNameLeadsToAFileThisProcessHasNoDescriptorOnNoneIsOpened)
{
    for (const Proc proc : {Proc::Seen, Proc::Hidden}) {
        SCOPED_TRACE(nameOf(proc));
        testsupport::TemporaryFolder folder;
        ASSERT_TRUE(folder.isValid());
        const QString lockPath = folder.filePath(QStringLiteral(".lock"));
        const QByteArray lock = QFile::encodeName(lockPath);
        const QByteArray replacement = QFile::encodeName(folder.filePath(QStringLiteral("replacement")));
        const QByteArray report = runWith(proc, [&]() -> QByteArray {
            QLockFile qtLock(lockPath);
            if (!qtLock.tryLock(0))
                return "QLockFile took no lock";
            const int made = ::open(replacement.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (made < 0 || ::close(made) != 0 || ::rename(replacement.constData(), lock.constData()) != 0)
                return "the file could not be put in the lock's place";
            if (!descriptorsOn(lock).empty())
                return "this process has a descriptor on the file put in the lock's place";
            QByteArray wrong;
            const OwnHold hold = platform::locktakeover::holdOwnLock(lock);
            if (hold != OwnHold::ByQt)
                wrong += "held otherwise than by QLockFile: " + QByteArray::number(int(hold)) + "; ";
            if (!descriptorsOn(lock).empty())
                wrong += "a descriptor of its own was left open on the file; ";
            if (someProcessHolds(lock))
                wrong += "the file put in the lock's place is held; ";
            return wrong;
        });
        if (report.startsWith("skip: ")) {
            GTEST_SKIP() << report.toStdString();
        }
        EXPECT_EQ(report.toStdString(), "");
    }
}
