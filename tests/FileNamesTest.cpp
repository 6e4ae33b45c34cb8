// File names that are not UTF-8: kept byte for byte in a path, and shown
// under a name a user can read.
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kShiftJis("\x83\x4A\x83\x8C\x83\x93\x83\x5F\x81\x5B"); // カレンダー
const QByteArray kLatin1("caf\xE9");                                    // café

TEST(FileNames, EveryNameComesBackAsItsBytes)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"ASCII", "plain name"},
        {"UTF-8", QStringLiteral("新しい データ").toUtf8()},
        {"Shift_JIS", kShiftJis},
        {"Latin-1", kLatin1},
        {"UTF-8 with one stray byte", QStringLiteral("日本").toUtf8() + "\xFF"},
        {"every byte from 1 to 255 but the slash", [] {
             QByteArray all;
             for (int b = 1; b < 256; ++b)
                 if (b != '/')
                     all += char(b);
             return all;
         }()},
        {"an encoded surrogate, which UTF-8 forbids", QByteArray("\xED\xB3\xA9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = platform::fileNameFromBytes(c.bytes);
        EXPECT_EQ(platform::nativePath(name), c.bytes);
        // Inside a path of UTF-8 folders as well.
        const QString path = QStringLiteral("/データ/") + name + QStringLiteral("/x");
        EXPECT_EQ(platform::nativePath(path), QStringLiteral("/データ/").toUtf8() + c.bytes + "/x");
    }
    // A UTF-8 name is its own text.
    EXPECT_EQ(platform::fileNameFromBytes(QStringLiteral("新しい").toUtf8()), QStringLiteral("新しい"));
}

TEST(FileNames, ANameIsShownAsUtf8ThenShiftJisThenLatin1)
{
    EXPECT_EQ(platform::readableFileName(QStringLiteral("新しい")), QStringLiteral("新しい"));
    EXPECT_EQ(platform::readableFileName(platform::fileNameFromBytes(kShiftJis)), QStringLiteral("カレンダー"));
    // 0xE9 at the end starts a Shift_JIS character that never ends.
    EXPECT_EQ(platform::readableFileName(platform::fileNameFromBytes(kLatin1)), QStringLiteral("café"));
    EXPECT_EQ(platform::readableFileName(platform::fileNameFromBytes("M\xFCller")), QStringLiteral("Müller"));
}

TEST(FileNames, TheOneWriterReplacesAFileUnderItsOwnBytes)
{
    testsupport::TemporaryFolder dir;
    const QByteArray native = QFile::encodeName(dir.path()) + '/' + kShiftJis;
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0640);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "old", 3), 3);
    ::close(fd);
    const QString path = dir.path() + QLatin1Char('/') + platform::fileNameFromBytes(kShiftJis);
    EXPECT_EQ(platform::readWholeFile(path), QByteArray("old"));
    ASSERT_TRUE(platform::replaceFile(path, QByteArray("new")));
    EXPECT_EQ(platform::readWholeFile(path), QByteArray("new"));
    // The same file, with its permissions, and nothing else in the folder.
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    const QList<platform::FolderEntry> entries = platform::folderEntries(dir.path());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(platform::nativePath(entries[0].name), kShiftJis);
    EXPECT_TRUE(entries[0].regularFile);
}

} // namespace
