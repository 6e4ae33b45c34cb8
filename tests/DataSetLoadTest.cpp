// Loading data-set files of every version, font-name matching, picture
// paths, and damaged files.
#include "DesignKeySupport.h"
#include "app/Globals.h"
#include "documents/DataSetFile.h"
#include "documents/DataSetLoad.h"
#include "mainwindow/Window1.h"
#include "platform/Log.h"
#include "DataSetTestSupport.h"
#include "tests/support/FixedToday.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using documents::DesignKey;

using datasettest::be32;
using datasettest::ps;

namespace {

// Block 1 of a hand-made design: 28 values with the path field at place 6.
QByteArray block1(const QByteArray& path = QByteArray(), const QByteArray& dayFont = "Times")
{
    // Every value is a length-prefixed string except the path. The path is a 4-byte big-endian
    // length followed by its raw bytes, so an empty path writes just a zero length. dayFont is the
    // 13th value and can be swapped out to test font bytes.
    return ps("2019") + ps("4") + ps("1") + ps("2") + ps("1") + be32(uint32_t(path.size())) + path
           + ps("1") + ps("1") + ps("3") + ps("2") + ps("0") + ps("3")
           + ps(dayFont) + ps("11") + ps("1") + ps("2") + ps("3") + ps("4")
           + ps("Courier") + ps("13") + ps("5")
           + ps("Times") + ps("24") + ps("6")
           + ps("Courier") + ps("8") + ps("7") + ps("8");
}
// Block 2 holds six values, blocks 3 and 4 one each, and block 5 two.
QByteArray block2() { return ps("3") + ps("9") + ps("Courier") + ps("6") + ps("10") + ps("11"); }
QByteArray block3() { return ps("2"); }
QByteArray block4() { return ps("1"); }
QByteArray block5() { return ps("2") + ps("1"); }

// The Japanese name lets font matching find a row from either its UTF-8 or its Shift_JIS bytes.
const QStringList kFonts{QStringLiteral("Courier"), QStringLiteral("Times"), QStringLiteral("ヒラギノ")};

// This sets gPref[20..30] to 1020..1030. The defaults that DataSetLoadTest expects for a missing
// block 2 (1028, 1029, 1030) come from entries 28 to 30.
void setColourPreferences()
{
    for (int i = 20; i <= 30; ++i)
        Globals::gPref[size_t(i)] = 1000 + i;
}

documents::LoadContext contextWithFonts()
{
    documents::LoadContext c;
    c.fontRows = kFonts;
    // The preferences are copied when the context is built, so setColourPreferences must run
    // before this call for those defaults to hold.
    c.pref = Globals::gPref;
    return c;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    datasettest::writeBytes(path, bytes);
    return path;
}

// Gives the window a font-name popup with rows, as the font list fills it.
void addFontPopup(Window1& w, const QStringList& rows)
{
    // The popup is parented to the window, so it is destroyed along with it.
    auto* popup = new QComboBox(&w);
    popup->setObjectName(QStringLiteral("PopupMenu24"));
    popup->addItems(rows);
}

} // namespace

TEST(DataSetLoadTest, EveryVersionReadsItsBlocksAndDefaultsTheRest)
{
    setColourPreferences();
    struct Case {
        const char* label;
        QByteArray tag;
        QByteArray blocks;
        int version;
    };
    // These are all five blocks. The unknown-tag cases below put all of them behind the tag to
    // show the extra blocks are ignored.
    const QByteArray all = block1() + block2() + block3() + block4() + block5();
    const Case cases[] = {
        {"ver:1", "ver:1", block1(), 1},
        {"ver:2", "ver:2", block1() + block2(), 2},
        {"ver:3", "ver:3", block1() + block2() + block3(), 3},
        {"ver:4", "ver:4", block1() + block2() + block3() + block4(), 4},
        {"ver:5", "ver:5", all, 5},
        // Tags it does not know read only block 1, even with more behind it.
        {"ver:6", "ver:6", all, 1},
        {"empty tag", "", all, 1},
        {"upper case", "VER:5", all, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The tag is the first length-prefixed string, followed directly by the blocks.
        const auto r = documents::decodeDataSet(ps(c.tag) + c.blocks, contextWithFonts());
        ASSERT_EQ(r.status, documents::LoadStatus::Loaded);
        EXPECT_EQ(r.version, c.version);
        const documents::DesignRecord& d = r.design;
        // Block 1 as texts, byte for byte.
        const std::pair<const char*, const char*> block1Values[] = {
            {"stYY", "2019"}, {"stMM", "4"}, {"prKind", "1"}, {"size", "2"}, {"cutline", "1"},
            {"pictPath", ""}, {"extra", "1"}, {"dow1st", "1"}, {"dowLange", "3"}, {"ymPos", "2"},
            {"holName", "0"}, {"line", "3"}, {"dayFont", "Times"}, {"dayFsize", "11"},
            {"dayColorN", "1"}, {"dayColorS", "2"}, {"dayColorT", "3"}, {"dayColorH", "4"},
            {"dowFont", "Courier"}, {"dowFsize", "13"}, {"dowColor", "5"}, {"ymFont", "Times"},
            {"ymFsize", "24"}, {"ymColor", "6"}, {"holFont", "Courier"}, {"holFsize", "8"},
            {"holColor", "7"}, {"lineColor", "8"}};
        // All 28 block-1 values are kept as texts exactly as stored, numeric ones included.
        for (const auto& [key, text] : block1Values) {
            EXPECT_TRUE(d.value(testsupport::designKey(key)).isText()) << key;
            EXPECT_EQ(d.text(testsupport::designKey(key)), QString::fromUtf8(text)) << key;
        }
        // With the stored path empty, no picture value is made.
        EXPECT_TRUE(d.value(DesignKey::pict).isNone());
        // The count is the same for every version: 28 block-1 keys, plus 10 from blocks 2 to 5,
        // plus pict, gives 39.
        EXPECT_EQ(d.keys().size(), 39);
        // Blocks 2 to 5: from the file when the version has them, else the defaults.
        const bool b2 = c.version >= 2, b3 = c.version >= 3, b4 = c.version >= 4, b5 = c.version >= 5;
        // Values read from the file are texts, while defaults are numbers; Value("3") and Value(0)
        // compare unequal.
        EXPECT_EQ(d.value(DesignKey::annName), b2 ? platform::Value("3") : platform::Value(0));
        EXPECT_EQ(d.value(DesignKey::dayColorA), b2 ? platform::Value("9") : platform::Value(1028));
        EXPECT_EQ(d.value(DesignKey::annFont), b2 ? platform::Value("Courier") : platform::Value("Osaka"));
        EXPECT_EQ(d.value(DesignKey::annFsize), b2 ? platform::Value("6") : platform::Value(7));
        EXPECT_EQ(d.value(DesignKey::annColor), b2 ? platform::Value("10") : platform::Value(1029));
        EXPECT_EQ(d.value(DesignKey::annBkClr), b2 ? platform::Value("11") : platform::Value(1030));
        EXPECT_EQ(d.value(DesignKey::frame), b3 ? platform::Value("2") : platform::Value(0));
        EXPECT_EQ(d.value(DesignKey::miniCal), b4 ? platform::Value("1") : platform::Value(0));
        EXPECT_EQ(d.value(DesignKey::pictMode), b5 ? platform::Value("2") : platform::Value(0));
        EXPECT_EQ(d.value(DesignKey::pictKind), b5 ? platform::Value("1") : platform::Value(0));

        // Saved again it is a version-5 file with what the load filled in.
        const QByteArray again = documents::encodeDataSet(d);
        const QByteArray expected = ps("ver:5") + block1()
            + (b2 ? block2() : ps("0") + ps("1028") + ps("Osaka") + ps("7") + ps("1029") + ps("1030"))
            + (b3 ? block3() : ps("0")) + (b4 ? block4() : ps("0")) + (b5 ? block5() : ps("0") + ps("0"));
        // Comparing spaced hex makes a failure show exactly which bytes differ.
        EXPECT_EQ(again.toHex(' '), expected.toHex(' '));
    }
}

TEST(DataSetLoadTest, FontNamesMatchUtf8ThenShiftJisElseKeepTheirName)
{
    // ヒラギノ in Shift_JIS: ヒ 83 71, ラ 83 89, ギ 83 4D, ノ 83 6D.
    const QByteArray sjis("\x83\x71\x83\x89\x83\x4D\x83\x6D", 8);
    const QByteArray utf8 = QStringLiteral("ヒラギノ").toUtf8();
    struct Case {
        const char* label;
        QByteArray stored;
        QStringList rows;
        QString name;
        bool keepsBytes;
    };
    // Helvetica is plain ASCII and therefore valid UTF-8, so no bytes are kept. A Shift_JIS name
    // with no matching row is shown as a lossy UTF-8 reading of its bytes. Matching is
    // case-sensitive, so "times" stays as written, and an empty name gives a null string.
    const Case cases[] = {
        {"utf-8", utf8, kFonts, QStringLiteral("ヒラギノ"), false},
        {"shift_jis", sjis, kFonts, QStringLiteral("ヒラギノ"), true},
        // A name no row matches keeps its name; bytes that are no UTF-8
        // are kept beside it so a save writes them back unchanged.
        {"not installed", "Helvetica", kFonts, QStringLiteral("Helvetica"), false},
        {"shift_jis not installed", sjis, {QStringLiteral("Times")}, QString::fromUtf8(sjis), true},
        {"font list not filled", "Times", {}, QStringLiteral("Times"), false},
        {"shift_jis, font list not filled", sjis, {}, QString::fromUtf8(sjis), true},
        {"case differs", "times", kFonts, QStringLiteral("times"), false},
        {"empty name", "", kFonts, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto m = documents::matchFontName(c.stored, c.rows);
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(m.shiftJisBytes.has_value(), c.keepsBytes);
    }
}

TEST(DataSetLoadTest, ShiftJisFontNameRoundTripsByteForByte)
{
    const QByteArray sjis("\x83\x71\x83\x89\x83\x4D\x83\x6D", 8);
    // The Shift_JIS bytes take the dayFont place in block 1.
    const QByteArray file = ps("ver:5") + block1(QByteArray(), sjis) + block2() + block3() + block4() + block5();
    const auto r = documents::decodeDataSet(file, contextWithFonts());
    ASSERT_EQ(r.status, documents::LoadStatus::Loaded);
    EXPECT_EQ(r.design.text(DesignKey::dayFont), QStringLiteral("ヒラギノ"));
    // The kept Shift_JIS bytes are written back in place of the matched name, so the saved file
    // matches the input exactly.
    EXPECT_EQ(documents::encodeDataSet(r.design).toHex(' '), file.toHex(' '));

    // Storing the same name again (the popup does so when the design is
    // shown) keeps the bytes; another name is written as UTF-8.
    documents::DesignRecord d = r.design;
    d.set(DesignKey::dayFont, QStringLiteral("ヒラギノ"));
    EXPECT_EQ(documents::encodeDataSet(d), file);
    d.set(DesignKey::dayFont, QStringLiteral("Times"));
    // "Times" is block1's default dayFont, so the result equals the ordinary hand-made file.
    EXPECT_EQ(documents::encodeDataSet(d), ps("ver:5") + block1() + block2() + block3() + block4() + block5());
}

TEST(DataSetLoadTest, ShiftJisFontNameSurvivesTheWindowAndASave)
{
    // Through the real font-name popup: showing the design selects the row
    // and stores its text again; a plain Save then writes the stored bytes.
    platform::ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QByteArray sjis("\x83\x71\x83\x89\x83\x4D\x83\x6D", 8);
    const QByteArray file = ps("ver:5") + block1(QByteArray(), sjis) + block2() + block3() + block4() + block5();
    const QString path = writeFile(dir, QStringLiteral("old set"), file);
    Window1 w;
    w.pEnbl = true; // as the font list's timer fills the popup
    w.PopupMenu24->addItems(kFonts);
    w.pEnbl = false;
    w.LoadDataset(path);
    ASSERT_EQ(w.pFdata, path);
    // The load selects the row whose name the Shift_JIS bytes matched.
    EXPECT_EQ(w.PopupMenu24->currentText(), QStringLiteral("ヒラギノ"));
    EXPECT_EQ(w.pDataset.text(DesignKey::dayFont), QStringLiteral("ヒラギノ"));
    // Even though showing the design stores the font text again, the window does not count that as
    // a change.
    EXPECT_FALSE(w.pChanged);
    ASSERT_TRUE(w.SaveFile(false));
    // The saved file holds the original Shift_JIS bytes, not UTF-8.
    EXPECT_EQ(datasettest::fileBytes(path).toHex(' '), file.toHex(' '));
    // No dialog appears during either the load or the save.
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST(DataSetLoadTest, PicturePathIsKeptRepairedOrDropped)
{
    QTemporaryDir dir;
    // A tiny picture and a folder of month pictures.
    const QString picture = dir.filePath(QStringLiteral("背景.png"));
    QImage tiny(3, 2, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    ASSERT_TRUE(tiny.save(picture, "PNG"));
    const QString months = dir.filePath(QStringLiteral("months"));
    QDir().mkpath(months);
    // "3.png" in the month folder is what makes the load set pict3 in the month-folder case.
    ASSERT_TRUE(tiny.save(months + QStringLiteral("/3.png"), "PNG"));
    // An old colon path: volume "Data" under a stand-in for the volumes folder.
    const QString volumes = dir.filePath(QStringLiteral("Volumes"));
    QDir().mkpath(volumes + QStringLiteral("/Data/写真"));
    ASSERT_TRUE(tiny.save(volumes + QStringLiteral("/Data/写真/背景.png"), "PNG"));

    struct Case {
        const char* label;
        QString stored;
        QByteArray kind;
        QString path;
        bool picture;
    };
    // A colon path maps to volumesRoot, then the volume name, then each remaining part as a folder
    // level. Any path that does not resolve to an existing file comes back empty with no picture.
    const Case cases[] = {
        {"existing picture", picture, "1", picture, true},
        {"moved away", dir.filePath(QStringLiteral("gone.png")), "1", QString(), false},
        {"old colon path", QStringLiteral("Data:写真:背景.png"), "1", volumes + QStringLiteral("/Data/写真/背景.png"), true},
        {"old colon path, gone", QStringLiteral("Data:写真:ない.png"), "1", QString(), false},
        {"month folder", months, "2", months, false},
        {"empty", QString(), "0", QString(), false},
        // Relative to the folder the program runs in, which is no place of the design's.
        {"relative path", QStringLiteral("背景.png"), "1", QString(), false},
    };
    // The destructor restores the earlier working folder even when an ASSERT ends the test early.
    struct WorkingFolder {
        QString before = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(before); }
    } restore;
    QDir::setCurrent(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        documents::LoadContext context = contextWithFonts();
        context.volumesRoot = volumes;
        // The last two values are block 5: pictMode "1", then the case's pictKind.
        const QByteArray file = ps("ver:5") + block1(c.stored.toUtf8()) + block2() + block3() + block4()
                                + ps("1") + ps(c.kind);
        const auto r = documents::decodeDataSet(file, context);
        ASSERT_EQ(r.status, documents::LoadStatus::Loaded);
        EXPECT_EQ(r.design.text(DesignKey::pictPath), c.path);
        const QImage pict = r.design.picture(DesignKey::pict).pixels;
        // A picture is loaded only for kind "1" with a path that resolved to a file.
        EXPECT_EQ(pict.isNull(), !c.picture);
        if (c.picture) {
            EXPECT_EQ(pict.size(), QSize(3, 2));
        }
        // The month folder is read again on load; no other kind builds month keys.
        EXPECT_EQ(r.design.has(DesignKey::pict3), c.kind == "2");
    }
}

// The program's log records ("vellorin" category, info switched on) while
// it lives.
struct VellorinLog {
    // This is static because the handler passed to qInstallMessageHandler is a capture-less lambda
    // turned into a plain function pointer; it reaches the lines only through this pointer.
    static inline QStringList* records = nullptr;
    QStringList lines;
    QtMessageHandler before;
    VellorinLog()
    {
        records = &lines;
        // Without this rule, info-level records of the category would not reach the handler.
        QLoggingCategory::setFilterRules(QStringLiteral("vellorin.info=true"));
        before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            // Records from other categories are dropped here rather than passed on to the earlier
            // handler.
            if (records && QByteArray(context.category) == "vellorin")
                records->append(text);
        });
    }
    ~VellorinLog()
    {
        qInstallMessageHandler(before);
        QLoggingCategory::setFilterRules(QString());
        // The pointer is cleared after the earlier handler is back, so no record can be appended
        // to destroyed lines.
        records = nullptr;
    }
};

TEST(DataSetLoadTest, TheOpenCheckLeavesPicturesToTheLoad)
{
    // A data set whose picture is no picture: the load refuses it and says
    // why in the log; looking at the file before the load opens no picture
    // at all, so a large photo is decoded once, by the load.
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("背景.jpg"));
    datasettest::writeBytes(picture, "not a picture");
    const QString path = dir.filePath(QStringLiteral("design"));
    datasettest::writeBytes(path, ps("ver:5") + block1(picture.toUtf8()) + block2() + block3() + block4()
                                      + ps("1") + ps("1"));

    VellorinLog log;
    EXPECT_EQ(documents::checkChosenFile(path), documents::ChosenFile::DataSet);
    // The empty log shows checkChosenFile tried no picture decode, since a refused picture is
    // logged, as the load below shows.
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();

    const auto loaded = documents::loadDataSetFile(path, contextWithFonts());
    ASSERT_EQ(loaded.status, documents::LoadStatus::Loaded);
    EXPECT_TRUE(loaded.design.picture(DesignKey::pict).isNull());
    // The single record names the picture's path and says it was "refused".
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].contains(picture)) << log.lines[0].toStdString();
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("refused"))) << log.lines[0].toStdString();
}

TEST(DataSetLoadTest, DamagedFilesNeverReplaceTheDesignShown)
{
    setColourPreferences();
    documents::ScopedFixedToday day(QDate(2024, 2, 29));
    platform::ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QByteArray good = ps("ver:5") + block1() + block2() + block3() + block4() + block5();
    // pathAt is 19: 1 length byte plus 5 for the tag, 5 for ps("2019"), then four 2-byte values.
    const qsizetype pathAt = 1 + 5 + 5 + 2 + 2 + 2 + 2; // the path's length field
    struct Case {
        const char* label;
        QByteArray bytes;
        bool loads;
    };
    // "cut inside a string" ends just after a length byte, before that string's content. "path
    // length past the end by one" claims one byte more than all that follows the length field.
    // Both chopped cases drop the final 2-byte pictKind, and the second adds a length of 5 with
    // only 2 bytes behind it.
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"tag only", ps("ver:5"), false},
        {"cut inside a string", good.left(pathAt + 4 + 3), false},
        {"cut inside the path length", good.left(pathAt + 2), false},
        {"path length -1", good.left(pathAt) + be32(0xFFFFFFFFu) + good.mid(pathAt + 4), false},
        {"path length 0x7FFFFFFF", good.left(pathAt) + be32(0x7FFFFFFFu) + good.mid(pathAt + 4), false},
        {"path length past the end by one", good.left(pathAt) + be32(uint32_t(good.size() - pathAt - 4 + 1)) + good.mid(pathAt + 4), false},
        {"last value missing", good.chopped(2), false},
        {"length byte past the end", good.chopped(2) + QByteArray("\x05" "ab", 3), false},
        {"trailing garbage", good + QByteArray("\xFF\x00garbage\x7F", 10), true},
        {"version 1 with trailing garbage", ps("ver:1") + block1() + QByteArray(300, '\xFF'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Window1 w;
        w.InitDefault();
        w.pFdata = QStringLiteral("/earlier/file");
        // The design is copied before the load so a refused load can be checked as leaving it
        // unchanged.
        const documents::DesignRecord before = w.pDataset;
        const QString path = writeFile(dir, QString::fromLatin1(c.label), c.bytes);
        dialogs->shown.clear();
        const documents::LoadStatus status = w.LoadDataset(path);
        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        if (c.loads) {
            EXPECT_EQ(status, documents::LoadStatus::Loaded);
            EXPECT_EQ(w.pFdata, path);
            EXPECT_EQ(w.pDataset.text(DesignKey::stYY), QStringLiteral("2019"));
            EXPECT_TRUE(dialogs->shown.empty());
        } else {
            // Every damaged case is refused, however it is broken, with one alert and the earlier
            // design and file path left in place.
            EXPECT_EQ(status, documents::LoadStatus::Damaged);
            EXPECT_EQ(w.pFdata, QStringLiteral("/earlier/file"));
            EXPECT_TRUE(w.pDataset == before);
            // Told as a file that is no data set.
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].alert.parent, &w);
            EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
            EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("このファイルはデータセットではありません。"));
        }
    }
}

TEST(DataSetLoadTest, AFileThatCannotBeOpenedShowsTheNotice)
{
    platform::ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    // A missing path and a folder are both unopenable, and the alert shows no explanation. A
    // damaged file, by contrast, is explained as not being a data set.
    for (const QString& path : {dir.filePath(QStringLiteral("missing")), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        dialogs->shown.clear();
        Window1 w;
        w.InitDefault();
        const documents::DesignRecord before = w.pDataset;
        w.LoadDataset(path);
        EXPECT_TRUE(w.pDataset == before);
        // pFdata starts empty and stays empty, since a failed open records no path.
        EXPECT_TRUE(w.pFdata.isEmpty());
        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].alert.parent, &w);
        EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
        EXPECT_EQ(alerts[0].alert.explanation, QString());
    }
}

TEST(DataSetLoadTest, WindowLoadMatchesFontsAgainstThePopupRows)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("set"),
                                   ps("ver:5") + block1() + block2() + block3() + block4() + block5());
    Window1 before;
    before.LoadDataset(path); // no popup rows yet: every font keeps its stored name
    EXPECT_EQ(before.pDataset.text(DesignKey::dayFont), QStringLiteral("Times"));
    EXPECT_EQ(before.pDataset.text(DesignKey::annFont), QStringLiteral("Courier"));
    EXPECT_FALSE(before.pChanged);
    EXPECT_EQ(before.pFdata, path);

    Window1 after;
    // Both stored font names are rows here, so matching gives the same texts as without a popup.
    addFontPopup(after, kFonts);
    after.LoadDataset(path);
    EXPECT_EQ(after.pDataset.text(DesignKey::dayFont), QStringLiteral("Times"));
    EXPECT_EQ(after.pDataset.text(DesignKey::annFont), QStringLiteral("Courier"));
}

TEST(DataSetLoadTest, ValuesOutOfRangeLoadAndStayInsideTheTables)
{
    QTemporaryDir dir;
    struct Case {
        const char* label;
        QByteArray year, size, extra, miniCal;
    };
    const Case cases[] = {
        {"size 7", "2025", "7", "0", "0"},
        {"size -1", "2025", "-1", "0", "1"},
        {"extra 5", "2025", "0", "5", "0"},
        {"year -3", "-3", "1", "1", "1"},
        {"year 1e12", "1e12", "3", "0", "9"},
        {"not numbers", "abc", "x", "y", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray b1 = block1();
        // Replace stYY, size and extra in the hand-made block.
        b1 = ps(c.year) + ps("4") + ps("1") + ps(c.size) + ps("1") + be32(0) + ps(c.extra)
             + b1.mid(5 + 2 + 2 + 2 + 2 + 4 + 2);
        const QString path = writeFile(dir, QString::fromLatin1(c.label),
                                       ps("ver:5") + b1 + block2() + block3() + ps(c.miniCal) + block5());
        Window1 w;
        w.LoadDataset(path);
        ASSERT_EQ(w.pFdata, path);
        // The year is kept as the stored text, even "1e12" or "abc".
        EXPECT_EQ(w.pDataset.text(DesignKey::stYY), QString::fromLatin1(c.year));
        const render::PageInputs in = render::pageInputsFor(w.pageSource());
        // Whatever the values, every day-of-week line must lie within 0 to 368, every week line
        // within 0 to 391, and the page width must be positive.
        for (int64_t x : in.dowLine) {
            EXPECT_GE(x, 0);
            EXPECT_LE(x, 368);
        }
        for (int64_t y : w.pWEEKline) {
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 391);
        }
        EXPECT_GT(in.pageWidth, 0);
        QImage page(400, 400, QImage::Format_RGB32);
        QPainter g(&page);
        // The drawing is not checked. This test only requires that drawing the page with these
        // values finishes.
        render::drawPage(render::PageTarget{g, 0, 0, 1.0}, w.pageSource(), w.pDataset.integer(DesignKey::stYY),
                         w.pDataset.integer(DesignKey::stMM));
    }
}
