// The tests' own temporary folder takes everything in it along, whatever
// the names and permissions, and nothing outside it.
#include "tests/support/TemporaryFolder.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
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
