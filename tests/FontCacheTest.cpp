// The font cache file: what a start reads from it, what falls back to the
// font database, and what the quit writes.
#include "storage/FontCache.h"
#include "storage/CocoaSerialize.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray osakaFile()
{
    QFile f(testsupport::dataFile(QStringLiteral("fontList3-osaka.bplist")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct LocalLists {
    QStringList full{QStringLiteral("untouched")}, display{QStringLiteral("untouched")};
    std::atomic<bool> done{false};
    QDateTime date;
    FontList::FontListTarget target() { return {&full, &display, &done, &date}; }
};

void writeCache(const QTemporaryDir& dir, const QByteArray& bytes)
{
    QFile f(QDir(dir.path()).filePath(QStringLiteral("fontList3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class CountingSource : public FontList::FontSource {
public:
    QStringList availableFonts() const override
    {
        ++asked;
        return {QStringLiteral("Enumerated")};
    }
    QString displayName(const QString& name) const override { return name; }
    mutable std::atomic<int> asked{0};
};

} // namespace

TEST(FontCache, HandWrittenCacheFillsBothLists)
{
    QTemporaryDir dir;
    writeCache(dir, osakaFile());
    LocalLists lists;
    ASSERT_TRUE(FontList::gFontListLoadSerial(dir.path(), lists.target()));
    EXPECT_EQ(lists.full, QStringList{QStringLiteral("Osaka")});
    EXPECT_EQ(lists.display, QStringList{QStringLiteral("Osaka")});
    // Loading leaves publishing to the thread.
    EXPECT_FALSE(lists.done.load());
}

TEST(FontCache, UnusableFilesLeaveTheListsAlone)
{
    const QByteArray good = osakaFile();
    ASSERT_EQ(good.size(), 453);
    QByteArray ver2 = good;
    ver2.replace("Tver1", "Tver2");
    QByteArray selfRef = good;
    ASSERT_EQ(int(selfRef[0x80]), 2);
    selfRef[0x80] = char(1);
    QByteArray emptyTag = good;
    emptyTag.replace("Tver1P", "P\x50\x50\x50\x50P");
    // A root whose second element is the header again (texts, but holding
    // "ver1" and an empty text) is still a usable cache; one whose lists
    // hold a number is not.
    CocoaSerialize numbers;
    numbers.AddHeader(QStringLiteral("ver1"), QString());
    numbers.AddArrayString({QStringLiteral("A")});
    numbers.AddArrayInteger({1});
    QTemporaryDir other;
    numbers.SaveData(QDir(other.path()).filePath(QStringLiteral("n")), false, QDateTime());
    QFile n(QDir(other.path()).filePath(QStringLiteral("n")));
    ASSERT_TRUE(n.open(QIODevice::ReadOnly));
    const QByteArray withNumbers = n.readAll();
    CocoaSerialize header;
    header.AddHeader(QStringLiteral("ver1"), QString());
    header.AddArrayString({QStringLiteral("A")});
    header.SaveData(QDir(other.path()).filePath(QStringLiteral("h")), false, QDateTime());
    QFile h(QDir(other.path()).filePath(QStringLiteral("h")));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QByteArray oneList = h.readAll();

    struct Case { const char* label; QByteArray bytes; };
    const Case cases[] = {
        {"ver2", ver2},
        {"text file of 12 bytes", QByteArray("fontList3...")},
        {"truncated", good.left(good.size() - 40)},
        {"UID pointing at itself", selfRef},
        {"empty header text", emptyTag},
        {"lists holding a number", withNumbers},
        {"one list only", oneList},
        {"empty file", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        writeCache(dir, c.bytes);
        LocalLists lists;
        EXPECT_FALSE(FontList::gFontListLoadSerial(dir.path(), lists.target()));
        EXPECT_EQ(lists.full, QStringList{QStringLiteral("untouched")});
        EXPECT_EQ(lists.display, QStringList{QStringLiteral("untouched")});

        // Through the thread: the font database is asked instead.
        LocalLists threaded;
        threaded.full.clear();
        threaded.display.clear();
        auto source = std::make_shared<CountingSource>();
        FontList::FontListThread thread(threaded.target(), source, FontList::gFontListLoadSerial);
        thread.pMode = 0;
        thread.pFI = dir.path();
        thread.Run();
        thread.join();
        EXPECT_EQ(source->asked.load(), 1);
        EXPECT_EQ(threaded.display, QStringList{QStringLiteral("Enumerated")});
        EXPECT_TRUE(threaded.done.load());
    }

    QTemporaryDir none;
    LocalLists lists;
    EXPECT_FALSE(FontList::gFontListLoadSerial(none.path(), lists.target()));
    EXPECT_FALSE(FontList::gFontListLoadSerial(QString(), lists.target()));
    EXPECT_FALSE(FontList::gFontListLoadSerial(none.filePath(QStringLiteral("missing")), lists.target()));
}

TEST(FontCache, ThreadUsesAUsableCacheWithoutAskingTheFontDatabase)
{
    QTemporaryDir dir;
    writeCache(dir, osakaFile());
    for (int64_t mode : {0, 1}) {
        LocalLists lists;
        lists.full.clear();
        lists.display.clear();
        auto source = std::make_shared<CountingSource>();
        FontList::FontListThread thread(lists.target(), source, FontList::gFontListLoadSerial);
        thread.pMode = mode;
        thread.pFI = dir.path();
        thread.Run();
        thread.join();
        EXPECT_TRUE(lists.done.load());
        EXPECT_EQ(source->asked.load(), mode == 0 ? 0 : 1) << mode;
        EXPECT_EQ(lists.display, mode == 0 ? QStringList{QStringLiteral("Osaka")} : QStringList{QStringLiteral("Enumerated")});
    }
}

TEST(FontCache, WrittenCacheReadsBackWithItsStructure)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("fontList3"));

    // The smallest list gives exactly the hand-written file.
    FontList::saveFontCache(dir.path(), true, {QStringLiteral("Osaka")}, {QStringLiteral("Osaka")}, QDateTime());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toHex(' '), osakaFile().toHex(' '));
    written.close();

    // 300 names each, in their order, with texts of every script.
    QStringList names, shown;
    for (int i = 0; i < 300; ++i) {
        names << QStringLiteral("Font-%1").arg(299 - i);
        shown << QStringLiteral("フォント %1").arg(299 - i);
    }
    FontList::saveFontCache(dir.path(), true, names, shown, QDateTime());
    LocalLists lists;
    ASSERT_TRUE(FontList::gFontListLoadSerial(dir.path(), lists.target()));
    EXPECT_EQ(lists.full, names);
    EXPECT_EQ(lists.display, shown);

    // The structure: header ["ver1", scrambled empty text], then two text arrays.
    CocoaSerialize r;
    const auto root = r.LoadData(path);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->array.size(), 3u);
    QString first, second;
    r.RestoreHeader(root, 0, first, second);
    EXPECT_EQ(first, QStringLiteral("ver1"));
    EXPECT_EQ(root->array[0]->array[1]->string, QString());
    EXPECT_EQ(root->array[1]->array.size(), 300u);

    // Without force an existing cache stays as it is.
    FontList::saveFontCache(dir.path(), false, {QStringLiteral("Other")}, {QStringLiteral("Other")}, QDateTime());
    ASSERT_TRUE(FontList::gFontListLoadSerial(dir.path(), lists.target()));
    EXPECT_EQ(lists.full, names);

    // An empty list is a cache too; it restores two empty lists.
    FontList::saveFontCache(dir.path(), true, {}, {}, QDateTime());
    ASSERT_TRUE(FontList::gFontListLoadSerial(dir.path(), lists.target()));
    EXPECT_TRUE(lists.full.isEmpty());
    EXPECT_TRUE(lists.display.isEmpty());

    // No folder, no file.
    FontList::saveFontCache(dir.filePath(QStringLiteral("missing")), true, names, shown, QDateTime());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(FontCache, LoadingTakesTheFilesCreationDateWhereTheSystemKeepsOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is made between two other files of the same folder, dated by
    // the same file system: its clock may lag the system's by a tick and
    // keep coarse steps (whole seconds, or two on FAT), which would put the
    // cache before any reading of the clock made just before it.
    const auto madeNow = [&dir](const QString& name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
        f.close();
        return QFileInfo(f.fileName()).birthTime();
    };
    const QDateTime before = madeNow(QStringLiteral("before"));
    writeCache(dir, QByteArray("no archive"));
    const QDateTime after = madeNow(QStringLiteral("after"));
    LocalLists lists;
    EXPECT_FALSE(FontList::gFontListLoadSerial(dir.path(), lists.target()));
    // Even an unusable cache hands its date on to the next rewrite.
    EXPECT_EQ(lists.date, FontList::fileCreationDate(QDir(dir.path()).filePath(QStringLiteral("fontList3"))));
    if (lists.date.isValid()) {
        ASSERT_TRUE(before.isValid() && after.isValid()) << "the file system dates one file and not another";
        EXPECT_GE(lists.date, before);
        EXPECT_LE(lists.date, after);
    }
}
