// The "vellorin" logging category records the failures the program drops on
// purpose, once a maintainer switches it on, and records nothing by default:
// an unusable font cache (the fonts are then enumerated), a keyed archive
// that could not be written, and a kept page setup that cannot be restored.
#include "platform/Log.h"
#include "print/PageSetupStore.h"
#include "storage/CocoaSerialize.h"
#include "storage/FontCache.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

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
