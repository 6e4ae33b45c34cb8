// The temporary files the writer leaves when its process is killed part-way
// through a write, and their removal at a later start: only regular files of
// the writer's own naming that carry its mark, only of a process that is
// gone.
#include "ProcessSupport.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool makeRegularFile(const QByteArray& path, const QByteArray& bytes = "x")
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool existsAsIs(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// Marks a file as the writer marks its temporary files: the attribute holds
// the name given (the file's own name, for the writer's own).
bool mark(const QByteArray& path, const QByteArray& name)
{
    return ::lsetxattr(path.constData(), platform::kTemporaryMarkAttribute, name.constData(), size_t(name.size()), 0)
        == 0;
}

bool carriesMark(const QString& path)
{
    char value[256];
    return ::lgetxattr(platform::nativePath(path).constData(), platform::kTemporaryMarkAttribute, value, sizeof value)
        >= 0;
}

} // namespace

TEST(TemporaryFileNames, OnlyTheWritersOwnNamesAreReadAsOnes)
{
    struct Case {
        QByteArray name;
        std::optional<platform::TemporaryFileName> parts;
    };
    const Case cases[] = {
        {".anvsy.4242-1", platform::TemporaryFileName{"anvsy", 4242, 1}},
        {".pref.7-0", platform::TemporaryFileName{"pref", 7, 0}},
        // A data set's own name may hold dots and dashes.
        {".my.design-2.tar.31-18446744073709551615",
         platform::TemporaryFileName{"my.design-2.tar", 31, 18446744073709551615ULL}},
        {"..hidden.5-2", platform::TemporaryFileName{".hidden", 5, 2}},
        {".anvsy.2147483647-1", platform::TemporaryFileName{"anvsy", 2147483647, 1}},
        // Not the writer's.
        {".anvsy.123", std::nullopt},
        {".anvsy.x-1", std::nullopt},
        {".anvsy.12x-1", std::nullopt},
        {".anvsy.123-", std::nullopt},
        {".anvsy.123-1a", std::nullopt},
        {".anvsy.-123-1", std::nullopt},
        {".anvsy.+123-1", std::nullopt},
        {"anvsy.123-1", std::nullopt},
        {".anvsy.0123-1", std::nullopt},
        {".anvsy.123-01", std::nullopt},
        {".anvsy.0-1", std::nullopt},
        {"..123-1", std::nullopt},
        {".123-1", std::nullopt},
        {".anvsy.2147483648-1", std::nullopt},
        {".anvsy.99999999999999999999999999-1", std::nullopt},
        {".anvsy.5-18446744073709551616", std::nullopt},
        {".anvsy", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto parts = platform::parseTemporaryFileName(c.name);
        ASSERT_EQ(parts.has_value(), c.parts.has_value());
        if (!parts)
            continue;
        EXPECT_EQ(parts->name, c.parts->name);
        EXPECT_EQ(parts->pid, c.parts->pid);
        EXPECT_EQ(parts->number, c.parts->number);
        EXPECT_EQ(platform::temporaryFileName(parts->name, quint64(parts->pid), parts->number), c.name);
    }
}

TEST(LeftoverTemporaryFiles, AWriteKilledPartWayLeavesItsFileAndALaterSweepRemovesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("anvsy"));
    const QByteArray earlier("the earlier list");
    ASSERT_TRUE(platform::replaceFile(path, earlier));

    const QString leftover = testsupport::killedWriteLeftover(path, QByteArray(1 << 20, 'n'));
    ASSERT_FALSE(leftover.isEmpty()) << "the write was not cut short";
    EXPECT_EQ(QFileInfo(leftover).size(), 1024);

    EXPECT_EQ(platform::removeLeftoverTemporaryFiles(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(platform::readWholeFile(path), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("anvsy")});
}

TEST(LeftoverTemporaryFiles, AFileWrittenWholeCarriesNoMark)
{
    // The mark is the temporary file's alone: the file it becomes, first
    // written or replaced, carries none.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral(".カレンダー.2024-12"));
    for (const char* bytes : {"first", "second"}) {
        ASSERT_TRUE(platform::replaceFile(path, bytes));
        EXPECT_EQ(platform::readWholeFile(path), QByteArray(bytes));
        EXPECT_FALSE(carriesMark(path)) << bytes;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST(LeftoverTemporaryFiles, OnlyMarkedRegularFilesOfTheWritersNamesOfAProcessGoneAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = platform::nativePath(dir.path()) + '/';
    const QByteArray gone = QByteArray::number(testsupport::goneProcessId());
    const QByteArray running = QByteArray::number(::getpid());

    struct Entry {
        QByteArray name;
        enum Kind { Marked, Unmarked, MarkedForAnother, Folder, Link } kind;
        bool removed;
    };
    const Entry entries[] = {
        {".anvsy." + gone + "-1", Entry::Marked, true},
        {".pref." + gone + "-0", Entry::Marked, true},
        {".fontList3." + gone + "-3", Entry::Marked, true},
        // Data sets, under any name, a name that is not UTF-8 too.
        {QByteArray(".カレンダー 2027.") + gone + "-0", Entry::Marked, true},
        {QByteArray(".\x83J\x83\x8C\x83\x93\x83_\x81[.") + gone + "-2", Entry::Marked, true},
        // The writer's naming without its mark: a file made by hand, by
        // another program, or saved under such a name.
        {".memo." + gone + "-12", Entry::Unmarked, false},
        {".cal." + gone + "-12", Entry::Unmarked, false},
        // A mark that names another file: copied, or renamed since.
        {".anvsy." + gone + "-4", Entry::MarkedForAnother, false},
        // A running process may still be writing: this one, and process 1
        // (which a user may not even signal).
        {".anvsy." + running + "-1", Entry::Marked, false},
        {".anvsy.1-1", Entry::Marked, false},
        // Other names, marked or not.
        {".anvsy.123", Entry::Marked, false},
        {".anvsy.x-1", Entry::Marked, false},
        {"anvsy." + gone + "-1", Entry::Marked, false},
        {".anvsy.0" + gone + "-1", Entry::Marked, false},
        {".anvsy.99999999999999999999-1", Entry::Marked, false},
        {".anvsy.0-1", Entry::Marked, false},
        {"anvsy", Entry::Unmarked, false},
        {".hidden", Entry::Unmarked, false},
        // The leftover's name on something that is no regular file.
        {".printSetup." + gone + "-2", Entry::Folder, false},
        {".anvsy." + gone + "-7", Entry::Link, false},
    };
    const QByteArray linkTarget = folder + "target";
    ASSERT_TRUE(makeRegularFile(linkTarget));
    for (const Entry& e : entries) {
        const QByteArray path = folder + e.name;
        switch (e.kind) {
        case Entry::Marked:
        case Entry::Unmarked:
        case Entry::MarkedForAnother:
            ASSERT_TRUE(makeRegularFile(path)) << e.name.toStdString();
            if (e.kind == Entry::Marked)
                ASSERT_TRUE(mark(path, e.name)) << e.name.toStdString();
            if (e.kind == Entry::MarkedForAnother)
                ASSERT_TRUE(mark(path, ".anvsy." + gone + "-5"));
            break;
        case Entry::Folder:
            ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
            ASSERT_TRUE(mark(path, e.name));
            ASSERT_TRUE(makeRegularFile(path + "/.anvsy." + gone + "-1"));
            ASSERT_TRUE(mark(path + "/.anvsy." + gone + "-1", ".anvsy." + gone + "-1"));
            break;
        case Entry::Link:
            ASSERT_EQ(::symlink(linkTarget.constData(), path.constData()), 0);
            break;
        }
    }
    // The link's target carries the mark of the link's name: only the link
    // itself is looked at.
    ASSERT_TRUE(mark(linkTarget, ".anvsy." + gone + "-7"));

    EXPECT_EQ(platform::removeLeftoverTemporaryFiles(dir.path()), 5);
    for (const Entry& e : entries)
        EXPECT_EQ(existsAsIs(folder + e.name), !e.removed) << e.name.toStdString();
    // Nothing below the folder is looked at, and a link's file stays.
    EXPECT_TRUE(existsAsIs(folder + ".printSetup." + gone + "-2/.anvsy." + gone + "-1"));
    EXPECT_TRUE(existsAsIs(linkTarget));

    // A folder that is not there, or no folder: nothing to do.
    EXPECT_EQ(platform::removeLeftoverTemporaryFiles(dir.filePath(QStringLiteral("none"))), 0);
    EXPECT_EQ(platform::removeLeftoverTemporaryFiles(dir.filePath(QStringLiteral("anvsy"))), 0);
}
