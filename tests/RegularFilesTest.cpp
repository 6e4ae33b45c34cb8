// What the file helpers do with things that are not a regular file in a
// file's place: pipes, links to devices, folders, files beyond a bound.
// Readers look before they read and never wait on a pipe; the writer
// replaces only a regular file (a link to one is written through) and
// leaves anything else as it is.
#include "FileHazards.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

using testsupport::kindAt;
using testsupport::makeFifo;
using testsupport::makeLink;

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(RegularFileReaders, OnlyARegularFileWithinTheBoundIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + QLatin1Char('/');
    const QByteArray text("twelve bytes");
    constexpr qint64 kBound = 12;
    auto write = [](const QString& p, const QByteArray& bytes) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        platform::FileCheck check;
        bool read;  // whether the whole file is read (else nothing)
    };
    const Case cases[] = {
        {"regular file at the bound", [&](const QString& p) { return write(p, text); }, platform::FileCheck::Regular, true},
        {"empty file", [&](const QString& p) { return write(p, QByteArray()); }, platform::FileCheck::Regular, true},
        {"link to a regular file",
         [&](const QString& p) { return write(d + "target", text) && makeLink(d + "target", p); },
         platform::FileCheck::Regular, true},
        {"one byte beyond the bound", [&](const QString& p) { return write(p, text + "!"); }, platform::FileCheck::TooLarge, false},
        {"pipe", [](const QString& p) { return makeFifo(p); }, platform::FileCheck::NotRegular, false},
        {"link to a pipe", [&](const QString& p) { return makeFifo(d + "pipe") && makeLink(d + "pipe", p); },
         platform::FileCheck::NotRegular, false},
        {"link to /dev/zero", [](const QString& p) { return makeLink(QStringLiteral("/dev/zero"), p); },
         platform::FileCheck::NotRegular, false},
        {"folder", [](const QString& p) { return QDir().mkpath(p); }, platform::FileCheck::NotRegular, false},
        {"nothing", [](const QString&) { return true; }, platform::FileCheck::Missing, false},
        {"link to nothing", [&](const QString& p) { return makeLink(d + "nowhere", p); }, platform::FileCheck::Missing, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = d + QStringLiteral("case-%1").arg(++n);
        ASSERT_TRUE(c.make(path));
        testsupport::PipeWatchdog watchdog({path, d + "pipe"});
        EXPECT_EQ(platform::checkRegularFile(path, kBound), c.check);
        const auto whole = platform::readWholeFile(path, kBound);
        EXPECT_EQ(whole.has_value(), c.read);
        if (whole) {
            EXPECT_EQ(*whole, contentOf(path));
        }
        // The head of a file is read whatever its size; of nothing else.
        const auto head = platform::readFileHead(path, 5);
        const bool regular = c.check == platform::FileCheck::Regular || c.check == platform::FileCheck::TooLarge;
        EXPECT_EQ(head.has_value(), regular);
        if (head) {
            EXPECT_EQ(*head, contentOf(path).left(5));
        }
        EXPECT_FALSE(watchdog.fired()) << "a reader waited on a pipe";
        QFile::remove(d + "pipe");
        QFile::remove(d + "target");
    }
}

TEST(RegularFileReaders, AFileBeyondTheBoundIsRefusedWithoutReadingIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sparse: a terabyte costs nothing until someone reads it.
    const QString path = dir.filePath(QStringLiteral("huge"));
    ASSERT_TRUE(testsupport::makeSparseFile(path, QByteArray("head"), qint64(1) << 40));
    EXPECT_EQ(platform::checkRegularFile(path, platform::kMaxReadBytes), platform::FileCheck::TooLarge);
    EXPECT_EQ(platform::readWholeFile(path), std::nullopt);
    EXPECT_EQ(platform::readFileHead(path, 4), QByteArray("head"));
}

// ---- the writer ------------------------------------------------------------

TEST(FileReplacement, OnlyARegularFileIsReplacedALinkToOneIsWrittenThrough)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + QLatin1Char('/');

    // A link to a regular file: the file gets the new bytes, the link stays.
    {
        QFile f(d + "real");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_TRUE(makeLink(d + "real", d + "link"));
    EXPECT_TRUE(platform::replaceFile(d + "link", QByteArray("new")));
    EXPECT_EQ(kindAt(d + "link"), 'l');
    EXPECT_EQ(contentOf(d + "real"), QByteArray("new"));
}

TEST(FileReplacement, APipeADeviceOrAFolderIsLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path() + QLatin1Char('/');
    // The device: a node of our own where the test may make one (then even
    // a writer run as root that replaced it would replace only that node);
    // else /dev/null, which a user other than root cannot replace anyway.
    const bool ownDevice = testsupport::makeOwnNullDevice(d + "device");
    if (!ownDevice && ::geteuid() == 0)
        GTEST_SKIP() << "root without the right to make a device node: no device is put at risk";
    const QString device = ownDevice ? d + "device" : QStringLiteral("/dev/null");
    ASSERT_TRUE(makeFifo(d + "pipe"));
    ASSERT_TRUE(QDir().mkpath(d + "folder"));

    const struct {
        const char* name;
        QString path;     // what the writer is given
        QString target;   // where the links lead
        char kind;        // what is there, and must stay there
    } cases[] = {
        {"pipe", d + "pipe", d + "pipe", 'p'},
        {"link to a pipe", d + "to-pipe", d + "pipe", 'p'},
        {"link to a device", d + "to-device", device, 'c'},
        {"link to a folder", d + "to-folder", d + "folder", 'd'},
        {"folder", d + "folder", d + "folder", 'd'},
    };
    ASSERT_TRUE(makeLink(d + "pipe", d + "to-pipe"));
    ASSERT_TRUE(makeLink(device, d + "to-device"));
    ASSERT_TRUE(makeLink(d + "folder", d + "to-folder"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::PipeWatchdog watchdog({d + "pipe"});
        EXPECT_FALSE(platform::replaceFile(c.path, QByteArray("new")));
        EXPECT_FALSE(watchdog.fired());
        EXPECT_EQ(kindAt(c.target), c.kind);
        if (c.path != c.target) {
            EXPECT_EQ(kindAt(c.path), 'l');
        }
    }
    // Nothing was left beside them.
    QStringList expected{QStringLiteral("folder"), QStringLiteral("pipe"), QStringLiteral("to-device"),
                         QStringLiteral("to-folder"), QStringLiteral("to-pipe")};
    if (ownDevice)
        expected << QStringLiteral("device");
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
              expected);
    EXPECT_TRUE(QDir(d + "folder").isEmpty());

    // A loop of links leads nowhere: nothing is written either.
    ASSERT_TRUE(makeLink(d + "loop-b", d + "loop-a"));
    ASSERT_TRUE(makeLink(d + "loop-a", d + "loop-b"));
    EXPECT_FALSE(platform::replaceFile(d + "loop-a", QByteArray("new")));
    EXPECT_EQ(kindAt(d + "loop-a"), 'l');
    EXPECT_EQ(kindAt(d + "loop-b"), 'l');
}
