// The tests' own temporary folder takes everything in it along, whatever
// the names and permissions, and nothing outside it.
#include "ForkedChildren.h"
#include "MountNamespace.h"
#include "PipeBytes.h"
#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool makeFile(const QByteArray& path, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return fd >= 0 && ::close(fd) == 0;
}

bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

TEST(TemporaryFolder, RemovesNamesThatAreNotUtf8AndReadOnlyFoldersButNothingALinkLeadsTo)
{
    testsupport::TemporaryFolder outside;
    ASSERT_TRUE(outside.isValid());
    const QByteArray kept = QFile::encodeName(outside.path()) + "/kept";
    ASSERT_EQ(::mkdir(kept.constData(), 0755), 0);
    ASSERT_TRUE(makeFile(kept + "/file"));

    testsupport::TemporaryFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray in = QFile::encodeName(folder.path()) + '/';
    const QByteArray shiftJis("\x83J\x83\x8C\x83\x93\x83_\x81[");
    ASSERT_TRUE(makeFile(in + shiftJis));
    ASSERT_TRUE(makeFile(in + "caf\xE9", 0400));
    // A folder that is not UTF-8 either, read-only, holding a read-only
    // folder with a file, and one nobody may read or search.
    const QByteArray odd = in + "\xFF";
    ASSERT_EQ(::mkdir(odd.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((odd + "/read-only").constData(), 0755), 0);
    ASSERT_TRUE(makeFile(odd + "/read-only/" + shiftJis, 0444));
    ASSERT_EQ(::mkdir((odd + "/closed").constData(), 0755), 0);
    ASSERT_TRUE(makeFile(odd + "/closed/file"));
    ASSERT_EQ(::chmod((odd + "/closed").constData(), 0), 0);
    ASSERT_EQ(::chmod((odd + "/read-only").constData(), 0555), 0);
    ASSERT_EQ(::chmod(odd.constData(), 0555), 0);
    // Links to a folder and to a file outside.
    ASSERT_EQ(::symlink(kept.constData(), (in + "to-folder").constData()), 0);
    ASSERT_EQ(::symlink((kept + "/file").constData(), (in + "to-file").constData()), 0);

    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(exists(QFile::encodeName(folder.path())));
    EXPECT_TRUE(exists(kept + "/file"));
}

TEST(TemporaryFolder, NeverEntersAFolderMountedBelowItABindMountOfTheSameFileSystemIncluded)
{
    // Made in a child process in a mount namespace of its own: the bind
    // mount never shows outside it, and goes with it.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // The child makes folders, paths and gtest's reports, and so allocates:
    // no other thread may hold the allocator's lock as it is forked.
    testsupport::waitUntilOtherThreadsSleep();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    constexpr int kCannotMount = 77;
    if (child == 0) {
        ::close(fds[0]);
        ::alarm(60);
        const std::string whyNot = testsupport::ownMountNamespace();
        if (!whyNot.empty()) {
            (void)!::write(fds[1], whyNot.data(), whyNot.size());
            ::_exit(kCannotMount);
        }
        [&] {
            testsupport::TemporaryFolder outside;
            ASSERT_TRUE(outside.isValid()) << outside.errorString().toStdString();
            const QByteArray kept = QFile::encodeName(outside.path()) + "/kept";
            ASSERT_TRUE(makeFile(kept));

            testsupport::TemporaryFolder folder;
            ASSERT_TRUE(folder.isValid()) << folder.errorString().toStdString();
            const QByteArray in = QFile::encodeName(folder.path());
            ASSERT_EQ(::mkdir((in + "/below").constData(), 0755), 0);
            const QByteArray mounted = in + "/below/mounted";
            ASSERT_EQ(::mkdir(mounted.constData(), 0755), 0);
            ASSERT_TRUE(makeFile(in + "/below/file"));
            if (::mount(QFile::encodeName(outside.path()).constData(), mounted.constData(), nullptr, MS_BIND,
                        nullptr)
                != 0) {
                const std::string why = std::string("no bind mount can be made: ") + std::strerror(errno);
                (void)!::write(fds[1], why.data(), why.size());
                ::_exit(kCannotMount);
            }
            // The fault this catches: the bind mount is on the same device.
            struct stat top {}, there {};
            ASSERT_EQ(::stat(in.constData(), &top), 0);
            ASSERT_EQ(::stat(mounted.constData(), &there), 0);
            ASSERT_EQ(top.st_dev, there.st_dev);

            // What is mounted stays, and so does the folder it is mounted
            // on (the system keeps a mount point); the rest goes.
            EXPECT_FALSE(folder.remove());
            EXPECT_TRUE(exists(kept));
            EXPECT_TRUE(exists(mounted + "/kept"));
            EXPECT_FALSE(exists(in + "/below/file"));

            ASSERT_EQ(::umount2(mounted.constData(), MNT_DETACH), 0);
            EXPECT_TRUE(folder.remove());
            EXPECT_FALSE(exists(in));
            EXPECT_TRUE(exists(kept));
        }();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(fds[1]);
    const QByteArray whyNot = testsupport::readToEnd(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kCannotMount)
        GTEST_SKIP() << whyNot.toStdString();
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (see above)";
}
