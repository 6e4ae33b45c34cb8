// The temporary files the writer leaves when its process is killed during a
// write, and their removal at a later start: only regular files of the
// writer's own naming that carry its mark, only of a process that is gone.
#include "FileSystemAbilities.h"
#include "FolderEvents.h"
#include "OrdinaryUser.h"
#include "PermissionBits.h"
#include "ForkedChildren.h"
#include "KilledWrites.h"
#include "SystemCallRules.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::modeOf;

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
    return testsupport::temporaryMarkOf(path).has_value();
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

TEST(LeftoverTemporaryFiles, AWriteKilledAtAnyStepLeavesOnlyMarkedFilesAndALaterSweepRemovesThem)
{
    // Wherever a write is killed, the earlier file stays as it was, and a
    // file left under a temporary's name carries the mark naming it, so the
    // next start removes it. The one exception is the named temporary file
    // of a file system that makes no unnamed ones, killed between its
    // creation and its mark: an empty file the sweep cannot prove its own,
    // which stays.
    enum class Left { Nothing, FirstKilobyte, Whole, UnmarkedEmpty };
    struct Case {
        const char* what;
        testsupport::WriteEnd end;
        Left unnamedWay; // where the file system makes unnamed files
        Left namedWay;   // where it makes none
    };
    const Case cases[] = {
        {"killed while writing", testsupport::WriteEnd::Writing, Left::Nothing, Left::FirstKilobyte},
        {"killed as it marks", testsupport::WriteEnd::Marking, Left::Nothing, Left::UnmarkedEmpty},
        {"killed at the rename", testsupport::WriteEnd::Renaming, Left::Whole, Left::Whole},
    };
    const QByteArray bytes(1 << 20, 'n');
    bool passedOver = false;
    for (const Case& c : cases) {
        for (const bool namedOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (namedOnly ? ", no unnamed files" : ""));
            if (testsupport::needsSystemCallRules(c.end, namedOnly) && !testsupport::systemTakesCallRules()) {
                passedOver = true;
                continue;
            }
            testsupport::TemporaryFolder dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("anvsy"));
            const QByteArray earlier("the earlier list");
            ASSERT_TRUE(platform::replaceFile(path, earlier));
            const Left expected = namedOnly || !testsupport::makesUnnamedFiles(dir.path()) ? c.namedWay : c.unnamedWay;

            const testsupport::KilledWrite write = testsupport::killWrite(path, bytes, c.end, namedOnly);
            ASSERT_TRUE(write.endedThere) << "the write was not ended as planned";
            EXPECT_EQ(platform::readWholeFile(path), earlier);
            QStringList kept{QStringLiteral("anvsy")};
            if (expected == Left::Nothing) {
                EXPECT_TRUE(write.left.isEmpty()) << write.left.join(u' ').toStdString();
            } else {
                ASSERT_EQ(write.left.size(), 1) << write.left.join(u' ').toStdString();
                const QString leftover = write.left.front();
                const qint64 size = expected == Left::FirstKilobyte ? 1024
                                    : expected == Left::Whole       ? bytes.size()
                                                                    : 0;
                EXPECT_EQ(QFileInfo(leftover).size(), size);
                EXPECT_EQ(testsupport::temporaryMarkOf(leftover), expected == Left::UnmarkedEmpty
                                                ? std::nullopt
                                                : std::optional(platform::nativePath(QFileInfo(leftover).fileName())));
                if (expected == Left::UnmarkedEmpty)
                    kept << QFileInfo(leftover).fileName();
            }

            EXPECT_EQ(platform::removeLeftoverTemporaryFiles(dir.path()),
                      expected == Left::Nothing || expected == Left::UnmarkedEmpty ? 0 : 1);
            EXPECT_EQ(platform::readWholeFile(path), earlier);
            kept.sort();
            EXPECT_EQ(QDir(dir.path())
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
                          .join(u' ')
                          .toStdString(),
                      kept.join(u' ').toStdString());
        }
    }
    if (passedOver)
        GTEST_SKIP() << "only the write ended by its size limit was checked: " << testsupport::kNoSystemCallRules;
}

TEST(LeftoverTemporaryFiles, TheTemporaryFileIsMarkedWhateverModeTheFileIsToHave)
{
    // The mark needs its owner's right to write the temporary file, which
    // the mode the file is to have may deny it: a first file under a umask
    // that takes that right, or a file of someone else's that others may
    // write but its owner not, which the writer's file replaces with that
    // mode. A write killed at its rename leaves a marked file all the same,
    // which the sweep removes, and one written whole has its mode and no
    // mark. Written as an ordinary user: root's writes pass any permission.
    struct Case {
        const char* what;
        mode_t umask;
        std::optional<mode_t> earlier; // the mode of the file there, root's
        mode_t mode;                   // the mode of the file written whole
    };
    if (!testsupport::systemTakesCallRules())
        GTEST_SKIP() << testsupport::kNoSystemCallRules;
    std::vector<Case> cases{{"a first file under the umask 0222", 0222, std::nullopt, 0444}};
    // Only root can give a file to another user.
    if (::geteuid() == 0)
        cases.push_back({"a file of root's that others may write but its owner not", 022, 0466, 0466});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root's file lies where the ordinary user can reach it.
        const testsupport::OrdinaryUserFolder dir;
        if (!dir.isValid())
            GTEST_SKIP() << dir.whyNot().toStdString();
        const QString path = dir.filePath(QStringLiteral("anvsy"));
        if (c.earlier) {
            ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
            ASSERT_TRUE(makeRegularFile(platform::nativePath(path), "root's"));
            ASSERT_EQ(::chmod(platform::nativePath(path).constData(), *c.earlier), 0);
        }
        const QByteArray bytes(4096, 'n');
        testsupport::asOrdinaryUser([&] {
            QTemporaryDir own;
            const QString folder = c.earlier ? dir.path() : own.path();
            const QString file = QDir(folder).filePath(QStringLiteral("anvsy"));
            const struct UmaskFor {
                mode_t earlier;
                ~UmaskFor() { ::umask(earlier); }
            } umaskFor{::umask(c.umask)};
            const testsupport::KilledWrite write = testsupport::killWrite(file, bytes, testsupport::WriteEnd::Renaming);
            ASSERT_TRUE(write.endedThere) << "the write was not ended as planned";
            ASSERT_EQ(write.left.size(), 1);
            EXPECT_EQ(testsupport::temporaryMarkOf(write.left.front()),
                      platform::nativePath(QFileInfo(write.left.front()).fileName()));
            EXPECT_EQ(platform::removeLeftoverTemporaryFiles(folder), 1);

            EXPECT_TRUE(platform::replaceFile(file, bytes));
            EXPECT_EQ(platform::readWholeFile(file), bytes);
            EXPECT_EQ(modeOf(platform::nativePath(file)), int(c.mode));
            EXPECT_FALSE(carriesMark(file));
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("anvsy")});
        });
    }
}

TEST(LeftoverTemporaryFiles, AFileWrittenWholeCarriesNoMarkWhicheverWayItsTemporaryFileIsMade)
{
    // The mark is the temporary file's alone: the file it becomes, first
    // written or replaced, carries none. A temporary name that another file
    // has taken is passed over, and that file is left as it is. Bytes go to
    // a file that a temporary name leads to only where the system makes no
    // unnamed file, or cannot give one a name. Each way runs in a child
    // process, whose system calls are refused as such a system refuses them.
    testsupport::TemporaryFolder probe;
    ASSERT_TRUE(probe.isValid());
    struct Case {
        const char* what;
        testsupport::SystemCallRules rules;
        bool unnamed; // the bytes are written before any name leads to them
    };
    testsupport::SystemCallRules noUnnamedFiles;
    noUnnamedFiles.refuseUnnamedFiles = true;
    testsupport::SystemCallRules noLinks;
    noLinks.refuseLinks = true;
    const Case cases[] = {
        {"as the file system allows", {}, testsupport::makesUnnamedFiles(probe.path())},
        {"a file system without unnamed files", noUnnamedFiles, false},
        {"unnamed files that cannot be given a name", noLinks, false},
    };
    bool passedOver = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rules.any() && !testsupport::systemTakesCallRules()) {
            passedOver = true;
            continue;
        }
        testsupport::TemporaryFolder dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray folder = platform::nativePath(dir.path());
        const QByteArray base(".カレンダー.2024-12");
        const QString path = dir.filePath(QString::fromUtf8(base));
        const auto report = testsupport::inChildProcess([&]() -> QByteArray {
            QByteArray failures;
            const auto check = [&failures](bool holds, const QByteArray& what) {
                if (!holds)
                    failures += what + '\n';
            };
            if (!testsupport::applySystemCallRules(c.rules))
                return "the system took no rules for its calls\n";
            ::umask(022);
            const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (watch < 0 || ::inotify_add_watch(watch, folder.constData(), IN_CREATE | IN_MODIFY) < 0)
                return "the folder cannot be watched\n";
            const QByteArray ours = '.' + base + '.' + QByteArray::number(::getpid()) + '-';

            check(platform::replaceFile(path, "first"), "the first write failed");
            check(platform::readWholeFile(path) == QByteArray("first"), "the first bytes are not the file's");
            check(!carriesMark(path), "the first file carries the mark");
            check(modeOf(folder + '/' + base) == 0644, "the first file has not a new file's permissions");
            const auto first = testsupport::folderEvents(watch, ours);
            check(first.created.size() == 1, "the first write made not one temporary name");
            check(first.written.isEmpty() == c.unnamed, "the first bytes went where they should not");
            if (first.created.size() != 1)
                return failures;
            const auto number = platform::parseTemporaryFileName(first.created.front())->number;

            // The next three names the writer would take, taken by files of
            // someone else's.
            QList<QByteArray> taken;
            for (quint64 n = number + 1; n <= number + 3; ++n) {
                taken << platform::temporaryFileName(base, quint64(::getpid()), n);
                check(makeRegularFile(folder + '/' + taken.back(), "someone's"), "a name cannot be taken");
            }
            check(::chmod((folder + '/' + base).constData(), 0640) == 0, "the file's permissions cannot be set");
            (void)testsupport::folderEvents(watch, ours);

            check(platform::replaceFile(path, "second"), "the second write failed");
            check(platform::readWholeFile(path) == QByteArray("second"), "the second bytes are not the file's");
            check(!carriesMark(path), "the replaced file carries the mark");
            check(modeOf(folder + '/' + base) == 0640, "the replaced file lost its permissions");
            const auto second = testsupport::folderEvents(watch, ours);
            check(second.created
                      == QList<QByteArray>{platform::temporaryFileName(base, quint64(::getpid()), number + 4)},
                  "the second write did not pass over the names taken: " + second.created.join(' '));
            check(second.written.isEmpty() == c.unnamed, "the second bytes went where they should not");
            for (const QByteArray& name : taken) {
                check(platform::readWholeFile(dir.filePath(QString::fromUtf8(name))) == QByteArray("someone's"),
                      "a file whose name was taken was touched: " + name);
                check(!carriesMark(dir.filePath(QString::fromUtf8(name))), "a file whose name was taken was marked");
            }
            QStringList expected{QString::fromUtf8(base)};
            for (const QByteArray& name : taken)
                expected << QString::fromUtf8(name);
            expected.sort();
            check(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name)
                      == expected,
                  "the folder holds other files");
            return failures;
        });
        ASSERT_TRUE(report.has_value()) << "the child process did not end normally";
        EXPECT_EQ(report->toStdString(), "");
    }
    if (passedOver)
        GTEST_SKIP() << "only the way the file system allows was checked: " << testsupport::kNoSystemCallRules;
}

TEST(LeftoverTemporaryFiles, OnlyMarkedRegularFilesOfTheWritersNamesOfAProcessGoneAreRemoved)
{
    testsupport::TemporaryFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = platform::nativePath(dir.path()) + '/';
    const QByteArray gone = QByteArray::number(testsupport::goneProcessId());
    const QByteArray running = QByteArray::number(::getpid());

    struct Entry {
        QByteArray name;
        enum Kind { Marked, Unmarked, MarkedForAnother, MarkedForItsTemporary, Folder, Link } kind;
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
        // A write killed between its rename and the removal of the mark
        // leaves the mark of its temporary file on the file it replaced:
        // on a file the program writes, and on a data set an earlier version
        // saved under the writer's naming.
        {"pref", Entry::MarkedForItsTemporary, false},
        {".cal." + gone + "-13", Entry::MarkedForItsTemporary, false},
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
        case Entry::MarkedForItsTemporary:
            ASSERT_TRUE(makeRegularFile(path)) << e.name.toStdString();
            if (e.kind == Entry::Marked) {
                ASSERT_TRUE(mark(path, e.name)) << e.name.toStdString();
            }
            if (e.kind == Entry::MarkedForAnother) {
                ASSERT_TRUE(mark(path, ".anvsy." + gone + "-5"));
            }
            if (e.kind == Entry::MarkedForItsTemporary) {
                ASSERT_TRUE(mark(path, platform::temporaryFileName(e.name, gone.toULongLong(), 0)));
            }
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
