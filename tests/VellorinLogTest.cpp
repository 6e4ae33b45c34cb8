// The "vellorin" logging category records the failures the program drops on
// purpose, once a maintainer switches it on, and records nothing by default:
// an unusable font cache (the fonts are then enumerated), a keyed archive
// that could not be written, a kept page setup that cannot be restored, and
// a file attribute (a type code, a hidden extension, a creation date) that
// could not be kept.
#include "documents/FileTypes.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ProgramLock.h"
#include "platform/ToolbarArrangement.h"
#include "print/PageSetupStore.h"
#include "storage/CocoaSerialize.h"
#include "storage/FontCache.h"
#include "LogCapture.h"
#include "ForkedChildren.h"
#include "KilledWrites.h"
#include "SystemCallRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace {

struct Lists {
    QStringList full, display;
    std::atomic<bool> done{false};
    QDateTime date;
    FontList::FontListTarget target() { return {&full, &display, &done, &date}; }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A keyed archive in the cache's shape whose header is another version's.
void writeOtherVersionCache(const QString& folder)
{
    CocoaSerialize serializer;
    serializer.AddHeader(QStringLiteral("ver0"), QString());
    serializer.AddArrayString({QStringLiteral("IPAGothic")});
    serializer.AddArrayString({QStringLiteral("IPAGothic")});
    serializer.SaveData(QDir(folder).filePath(FontList::fontCacheName()), false, QDateTime());
}

TEST(VellorinLog, UnusableFontCacheIsRecordedWithWhy)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> write;
        const char* why;
    };
    const Case cases[] = {
        {"no archive", [](const QString& folder) { writeFile(QDir(folder).filePath(FontList::fontCacheName()), "not a property list"); },
         "not a readable keyed archive"},
        {"another version", writeOtherVersionCache, "its header is not \"ver1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        c.write(dir.path());
        testsupport::VellorinLogCapture log;
        Lists lists;
        EXPECT_FALSE(FontList::gFontListLoadSerial(dir.path(), lists.target()));
        const QStringList records = log.records();
        ASSERT_EQ(records.size(), 1) << records.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(records[0].contains(QDir(dir.path()).filePath(QStringLiteral("fontList3"))));
        EXPECT_TRUE(records[0].contains(QLatin1String(c.why))) << records[0].toStdString();
    }
}

TEST(VellorinLog, UnwritableArchiveIsRecorded)
{
    QTemporaryDir dir;
    testsupport::VellorinLogCapture log;
    // A folder that does not exist: no file can be written there.
    const QString path = dir.filePath(QStringLiteral("missing/fontList3"));
    FontList::saveFontCache(dir.path(), true, {QStringLiteral("IPAGothic")}, {QStringLiteral("IPAGothic")}, QDateTime());
    EXPECT_TRUE(log.records().isEmpty()) << log.records().join(QLatin1Char('\n')).toStdString();
    CocoaSerialize serializer;
    serializer.AddHeader(QStringLiteral("ver1"), QString());
    serializer.SaveData(path, false, QDateTime());
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(log.records().size(), 1);
    EXPECT_TRUE(log.records()[0].contains(path));
    EXPECT_TRUE(log.records()[0].contains(QLatin1String("not written")));
}

TEST(VellorinLog, PageSetupThatCannotBeRestoredIsRecorded)
{
    QTemporaryDir dir;
    // The tag, then a length of 100 with 3 bytes of text after it.
    QByteArray bytes = print::encodePrintSetupFile("abc");
    bytes.chop(3 + 4);
    bytes.append(QByteArray::fromHex("00000064"));
    bytes.append("abc");
    writeFile(dir.filePath(QString::fromLatin1(print::kPrintSetupFileName)), bytes);
    testsupport::VellorinLogCapture log;
    platform::Dictionary record;
    EXPECT_EQ(print::loadPrintSetup(dir.path(), 1, record), print::PrintSetupLoad::NotRestored);
    ASSERT_EQ(log.records().size(), 1);
    EXPECT_TRUE(log.records()[0].contains(QLatin1String("not restored")));
    EXPECT_TRUE(log.records()[0].contains(QLatin1String("shorter than its length field")));
}

// A type code the system refuses is recorded with the file and the system's
// reason. User attributes are kept only on regular files and folders, so a
// pipe refuses them (EPERM), and a missing file has nothing to keep them on.
TEST(VellorinLog, RefusedTypeCodesAreRecordedWithWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Case {
        const char* what;
        std::function<void()> set;
        QString path;
        QStringList codes;  // one record for each, in order
        int error;
    };
    const Case cases[] = {
        {"a data set's type on a pipe", [&] { FolderItemEx::gSetType(pipe, QStringLiteral("pref")); }, pipe,
         {QStringLiteral("type code 'pref'")}, EPERM},
        {"a data set's type on a missing file", [&] { FolderItemEx::gSetType(missing, QStringLiteral("pref")); },
         missing, {QStringLiteral("type code 'pref'")}, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::VellorinLogCapture log;
        c.set();
        const QStringList records = log.records();
        ASSERT_EQ(records.size(), c.codes.size()) << records.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < records.size(); ++i) {
            EXPECT_TRUE(records[i].contains(c.codes[i])) << records[i].toStdString();
            EXPECT_TRUE(records[i].contains(c.path)) << records[i].toStdString();
            EXPECT_TRUE(records[i].contains(QString::fromLocal8Bit(std::strerror(c.error)))) << records[i].toStdString();
        }
    }
}

// Where the file system keeps no user attributes, the writer's type and
// creator codes are each refused: each refusal is recorded with the file and
// the system's reason, and the file is written all the same.
TEST(VellorinLog, CodesTheWritersFileSystemRefusesAreRecordedWithWhy)
{
    if (!testsupport::systemTakesCallRules())
        GTEST_SKIP() << testsupport::kNoSystemCallRules;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data set"));
    // The rules bind the process for good: the write is made in a child,
    // which hands back whether it wrote and its records of the codes.
    const std::optional<QByteArray> report = testsupport::inChildProcess([&path] {
        testsupport::SystemCallRules rules;
        rules.refuseAttributes = true;
        if (!testsupport::applySystemCallRules(rules))
            return QByteArray("no rules");
        testsupport::VellorinLogCapture log;
        const bool written = platform::replaceFile(
            path, QByteArray("abc"), platform::WriteOptions{platform::FirstFileMode::Document, "pref", "qWvz"});
        return QByteArray(written ? "written" : "not written") + '\n'
               + log.recordsWith(QStringLiteral(" code '")).join(QLatin1Char('\n')).toUtf8();
    });
    ASSERT_TRUE(report.has_value()) << "the child did not end normally";
    const QStringList lines = QString::fromUtf8(*report).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << report->toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("written"));
    const QString reason = QString::fromLocal8Bit(std::strerror(EOPNOTSUPP));
    const QString codes[] = {QStringLiteral("type code 'pref'"), QStringLiteral("creator code 'qWvz'")};
    for (int i = 0; i < 2; ++i) {
        const QString& record = lines[i + 1];
        EXPECT_TRUE(record.contains(codes[i])) << record.toStdString();
        EXPECT_TRUE(record.contains(path)) << record.toStdString();
        EXPECT_TRUE(record.contains(reason)) << record.toStdString();
    }
    EXPECT_EQ(platform::readWholeFile(path), QByteArray("abc"));
    EXPECT_EQ(platform::typeCode(path), QByteArray());
}

// A file system that keeps user attributes takes the codes without a record.
TEST(VellorinLog, TypeCodesKeptAreNotRecorded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data set"));
    testsupport::VellorinLogCapture log;
    ASSERT_TRUE(documents::writeNewPrefFile(path, QByteArray("abc")));
    if (FolderItemEx::gGetType(path).isEmpty())
        GTEST_SKIP() << "this file system keeps no extended attributes";
    FolderItemEx::gSetType(path, QStringLiteral("TEXT"));
    EXPECT_EQ(FolderItemEx::gGetType(path), QStringLiteral("TEXT"));
    EXPECT_TRUE(log.records().isEmpty()) << log.records().join(QLatin1Char('\n')).toStdString();
}

// Linux keeps neither a hidden-extension flag nor a creation date it would
// let a program set: each one asked for is recorded as not kept, with the
// file; a file that is not there is named as the reason.
TEST(VellorinLog, FileAttributesNotKeptAreRecorded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("archive"));
    writeFile(file, "x");
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QDateTime date(QDate(2020, 1, 2), QTime(3, 4, 5));
    struct Case {
        const char* what;
        QString path;
        bool hidden;
        QDateTime date;
        QStringList recorded;  // a text of each record, in order
    };
    const Case cases[] = {
        {"nothing asked", file, false, QDateTime(), {}},
        {"hidden extension", file, true, QDateTime(), {QStringLiteral("hidden extension")}},
        {"creation date", file, false, date, {QStringLiteral("creation date 2020-01-02T03:04:05")}},
        {"both, no file", missing, true, date,
         {QStringLiteral("hidden extension"), QStringLiteral("creation date 2020-01-02T03:04:05")}},
        {"nothing asked, no file", missing, false, QDateTime(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::VellorinLogCapture log;
        CocoaSerialize().SetFileAttributes(c.path, c.hidden, c.date);
        const QStringList records = log.records();
        ASSERT_EQ(records.size(), c.recorded.size()) << records.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < records.size(); ++i) {
            EXPECT_TRUE(records[i].contains(c.recorded[i])) << records[i].toStdString();
            EXPECT_TRUE(records[i].contains(c.path + QStringLiteral(" not kept"))) << records[i].toStdString();
            EXPECT_EQ(records[i].contains(QLatin1String("no such file")), c.path == missing) << records[i].toStdString();
        }
    }
}

TEST(VellorinLog, NothingIsRecordedByDefault)
{
    if (testsupport::VellorinLogCapture::environmentSetsRules())
        GTEST_SKIP() << "the environment's logging rules decide whether the category is on";
    EXPECT_FALSE(platform::lcVellorin().isInfoEnabled());
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(FontList::fontCacheName()), "not a property list");
    testsupport::VellorinLogCapture quiet(false);
    Lists lists;
    EXPECT_FALSE(FontList::gFontListLoadSerial(dir.path(), lists.target()));
    EXPECT_TRUE(quiet.records().isEmpty()) << quiet.records().join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A record that names a file names it as text, the preferences folder's
// Japanese name included, never as escaped bytes.
TEST(VellorinLog, PathsAreRecordedAsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Vellorin初期設定"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString inFolder = folder + QLatin1Char('/');
    struct Case {
        const char* what;
        const char* record;
        std::function<QString()> make; // does what is recorded; the path the record names
        bool needsSystemCallRules = false; // a write killed by the system is made
    };
    const Case cases[] = {
        {"a temporary file of a killed write removed", "left-over temporary file removed",
         [&] {
             const QString leftover = testsupport::killedWriteLeftover(inFolder + "anvsy", QByteArray(4096, 'n'));
             EXPECT_FALSE(leftover.isEmpty()) << "the write was not cut short";
             EXPECT_EQ(platform::removeLeftoverTemporaryFiles(folder), 1);
             return leftover;
         },
         true},
        {"a file not replaced, a folder in its place", "not replaced, not a regular file",
         [&] {
             EXPECT_TRUE(QDir().mkdir(inFolder + "pref"));
             EXPECT_FALSE(platform::replaceFile(inFolder + "pref", "x"));
             return inFolder + "pref";
         }},
        {"no program lock, a folder in its place", "program lock cannot be taken",
         [&] {
             EXPECT_TRUE(QDir().mkdir(inFolder + ".lock"));
             EXPECT_EQ(platform::ProgramLock(folder, dir.filePath(QStringLiteral("run"))).take(),
                       platform::ProgramLock::Outcome::Unavailable);
             return inFolder + ".lock";
         }},
        {"a toolbar arrangement file refused, a folder in its place", "toolbar arrangement file refused",
         [&] {
             EXPECT_TRUE(QDir().mkdir(inFolder + "toolbars.ini"));
             platform::readToolbarArrangement(inFolder + "toolbars.ini", QStringLiteral("MySampleToolbar"), {});
             return inFolder + "toolbars.ini";
         }},
    };
    bool passedOver = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsSystemCallRules && !testsupport::systemTakesCallRules()) {
            passedOver = true;
            continue;
        }
        testsupport::VellorinLogCapture log;
        const QString path = c.make();
        const QStringList records = log.recordsWith(QString::fromLatin1(c.record));
        ASSERT_EQ(records.size(), 1) << log.records().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(records[0].contains(path)) << records[0].toStdString();
    }
    if (passedOver)
        GTEST_SKIP() << "no killed write was made: " << testsupport::kNoSystemCallRules;
}
