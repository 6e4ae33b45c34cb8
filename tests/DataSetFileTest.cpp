// Writing data-set files: the layout of a version-5 file, byte for byte.
#include "DesignKeySupport.h"
#include "app/Globals.h"
#include "documents/DataSetFile.h"
#include "documents/DesignDefaults.h"
#include "documents/DesignKeys.h"
#include "mainwindow/Window1.h"
#include "platform/Files.h"
#include "DataSetTestSupport.h"
#include "tests/support/FixedToday.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using documents::DesignKey;

using datasettest::fileBytes;
using datasettest::typeCodesWork;

namespace {

// The colours of a new design: preferences 20 to 30 as the preference
// defaults give them (palette 11 = 154,154,154; 12 = 191,191,191;
// 14 = 255,100,100; 15 = 154,154,221; 23 = 63,191,63; 24 = 255,235,255).
void setDefaultColourPreferences()
{
    // Each value packs a palette colour as red×65536 + green×256 + blue, so palette 11
    // (154,154,154) gives 154×65536 + 154×256 + 154 = 10132122 and palette 23 (63,191,63) gives
    // 4177727. They are set by hand because gPref is shared by every test, so the written bytes
    // cannot depend on what an earlier test left there.
    auto& p = Globals::gPref;
    p[20] = 10132122; p[21] = 10132122; p[22] = 12566463; p[23] = 10132122;
    p[24] = 16737380; p[25] = 10132189; p[26] = 16737380; p[27] = 10132122;
    p[28] = 4177727;  p[29] = 10132122; p[30] = 16772095;
}

// A new design of 5 December 2025 as a data set, written out by hand field
// by field: length byte, then the text; the picture path as a 32-bit
// big-endian length (0) and no bytes.
const QByteArray kNewDesignDecember2025 = QByteArray(
    "\x05" "ver:5"
    "\x04" "2025"       // stYY
    "\x02" "12"         // stMM
    "\x01" "0"          // prKind
    "\x01" "0"          // size
    "\x01" "0"          // cutline
    "\x00\x00\x00\x00"  // pictPath: empty
    "\x01" "0"          // extra
    "\x01" "0"          // dow1st
    "\x01" "0"          // dowLange
    "\x01" "0"          // ymPos
    "\x01" "2"          // holName
    "\x01" "1"          // line
    "\x05" "Osaka"      // dayFont
    "\x01" "9"          // dayFsize
    "\x08" "10132122"   // dayColorN
    "\x08" "16737380"   // dayColorS
    "\x08" "10132189"   // dayColorT
    "\x08" "16737380"   // dayColorH
    "\x05" "Osaka"      // dowFont
    "\x02" "10"         // dowFsize
    "\x08" "10132122"   // dowColor
    "\x05" "Osaka"      // ymFont
    "\x02" "12"         // ymFsize
    "\x08" "10132122"   // ymColor
    "\x05" "Osaka"      // holFont
    "\x01" "7"          // holFsize
    "\x08" "10132122"   // holColor
    "\x08" "12566463"   // lineColor
    "\x01" "0"          // annName
    "\x07" "4177727"    // dayColorA
    "\x05" "Osaka"      // annFont
    "\x01" "7"          // annFsize
    "\x08" "10132122"   // annColor
    "\x08" "16772095"   // annBkClr
    "\x01" "0"          // frame
    "\x01" "0"          // miniCal
    "\x01" "0"          // pictMode
    "\x01" "0",         // pictKind
    6 + 5 + 3 + 2 + 2 + 2 + 4 + 2 * 6 + 6 + 2 + 9 * 4 + 6 + 3 + 9 + 6 + 3 + 9 + 6 + 2 + 9 + 9
        + 2 + 8 + 6 + 2 + 9 + 9 + 2 * 4);

} // namespace

TEST(DataSetFileTest, NewDesignHoldsTheDefaultsOfEveryKey)
{
    setDefaultColourPreferences();
    // newDesign takes the date and the preference table; of the date only the year and month show
    // up among the checked keys.
    const documents::DesignRecord d = documents::newDesign(QDate(2025, 12, 5), Globals::gPref);
    // The count of 39 is what newDesign produces; the month pictures such as pict1 are not among
    // them, as checked below.
    EXPECT_EQ(d.keys().size(), 39);
    // stYY is held as an integer here, unlike the double a stepped settings control stores.
    EXPECT_TRUE(d.value(DesignKey::stYY).isInteger());
    EXPECT_EQ(d.integer(DesignKey::stYY), 2025);
    EXPECT_EQ(d.integer(DesignKey::stMM), 12);
    EXPECT_TRUE(d.value(DesignKey::pict).isNone());
    EXPECT_TRUE(d.value(DesignKey::pictPath).isText());
    EXPECT_EQ(d.text(DesignKey::pictPath), QString());
    EXPECT_FALSE(d.has(DesignKey::pict1));
    // Every key the writer saves must already exist in a new design, so encoding a fresh record
    // never meets a missing key; the key's name is printed on failure to say which one.
    for (const auto& key : documents::kSavedKeys)
        EXPECT_TRUE(d.has(key.key)) << documents::keyName(key.key).toStdString();
}

TEST(DataSetFileTest, NewDefaultDesignIsWrittenByteForByte)
{
    setDefaultColourPreferences();
    // Pins the date that InitDefault treats as today, so the year and month fields come out as
    // 2025 and 12, as in the expected bytes.
    documents::ScopedFixedToday day(QDate(2025, 12, 5));
    QTemporaryDir dir;
    Window1 w;
    w.InitVal();
    w.InitDefault();
    EXPECT_TRUE(w.pFdata.isEmpty());
    const QString path = dir.filePath(QStringLiteral("new design"));
    ASSERT_TRUE(w.SaveDataset(path));
    // Comparing hex dumps with spaces makes a failure print both byte sequences readably, so the
    // first differing field can be found.
    EXPECT_EQ(fileBytes(path).toHex(' '), kNewDesignDecember2025.toHex(' '));
    // The type code is only checked where the temporary folder's file system can hold type codes;
    // elsewhere the bytes alone are checked.
    if (typeCodesWork(dir.path())) {
        EXPECT_EQ(platform::typeCode(path), QByteArray("pref"));
    }
}

TEST(DataSetFileTest, ValueFormsAreWrittenAsTheirDigitsOrBytes)
{
    setDefaultColourPreferences();
    documents::DesignRecord d = documents::newDesign(QDate(2025, 12, 5), Globals::gPref);
    // Each form must be written as its plain digits: 2026.0 becomes "2026" and 3.0 becomes "3",
    // and the text "14" is written as it stands.
    d.set(DesignKey::stYY, 2026.0);                      // stepped with the arrows
    d.set(DesignKey::stMM, 3.0);                         // picked in the popup
    d.set(DesignKey::dowFsize, QStringLiteral("14"));    // picked size text
    d.set(DesignKey::pictPath, QStringLiteral("/写真/背景.jpg"));
    d.set(DesignKey::pict1, QImage(2, 2, QImage::Format_RGB32)); // never written

    // encodeDataSet returns the bytes without touching disk, so the value forms can be checked
    // without a file.
    const QByteArray bytes = documents::encodeDataSet(d);
    // The literal is split after each hex escape because an escape such as \x04 would otherwise
    // take in the digits after it; the explicit length limits the comparison to the first 16
    // bytes.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x05ver:5\x04" "2026\x01" "3\x01" "0\x01" "0\x01" "0", 16)));
    // "/写真/背景.jpg": 2 ASCII slashes, 4 CJK characters of 3 bytes, ".jpg".
    const QByteArray path = QStringLiteral("/写真/背景.jpg").toUtf8();
    ASSERT_EQ(path.size(), 18);
    // 0x12 is 18, the UTF-8 size of the path, as a 4-byte big-endian length; the check also ties
    // the path to the field after it, extra, written as "\x01" "0".
    EXPECT_TRUE(bytes.contains(QByteArray("\x00\x00\x00\x12", 4) + path + QByteArray("\x01" "0")));
    // The text "14" for dowFsize is written the same way as the digits of a number: one length
    // byte, then two bytes.
    EXPECT_TRUE(bytes.contains(QByteArray("\x05" "Osaka\x02" "14")));
    // Against the default file, the path adds 18 bytes (its 4 length bytes were there already),
    // "2026" and "14" keep their lengths, and the picture set on pict1 adds nothing.
    EXPECT_EQ(bytes.size(), kNewDesignDecember2025.size() + 18 - 1); // "3" is one digit shorter than "12"
}

TEST(DataSetFileTest, SavingOverALongerFileLeavesExactlyTheNewFile)
{
    setDefaultColourPreferences();
    documents::ScopedFixedToday day(QDate(2025, 12, 5));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4000 bytes is far longer than the new file, so the equality below shows that the save
        // truncates rather than overwriting only the start.
        f.write(QByteArray(4000, 'x'));
    }
    Window1 w;
    w.InitDefault();
    ASSERT_TRUE(w.SaveDataset(path));
    EXPECT_EQ(fileBytes(path), kNewDesignDecember2025);
}

TEST(DataSetFileTest, AFileThatCannotBeCreatedShowsTheNoticeAndWritesNothing)
{
    platform::ScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    Window1 w;
    w.InitDefault();
    // The folder "gone" is never made, so the file cannot be opened for writing.
    const QString path = dir.filePath(QStringLiteral("gone/data"));
    EXPECT_FALSE(w.SaveDataset(path));
    // Nothing is left at the path, not even an empty file.
    EXPECT_FALSE(QFile::exists(path));
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    // One button marks a plain notice, as opposed to the three-button unsaved-changes question.
    EXPECT_EQ(alerts[0].alert.buttons, 1);
    EXPECT_EQ(alerts[0].alert.parent, &w);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("ファイルを開けません。"));
    EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("保存は行われません。"));
}

TEST(DataSetFileTest, NewDefaultDesignReplacesTheWholeRecord)
{
    documents::ScopedFixedToday day(QDate(2025, 12, 5));
    Window1 w;
    w.InitVal();
    // InitVal points the data-set root at a folder inside the user's generic data location.
    EXPECT_EQ(w.pFroot, QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                            .filePath(QStringLiteral("Vellorin")));
    EXPECT_EQ(w.pCanvas1W, (std::array<int64_t, 4>{255, 368, 337, 340}));
    EXPECT_EQ(w.pCanvas1H, (std::array<int64_t, 4>{260, 365, 391, 340}));

    // A month picture, a non-default size and a file path are left in the record, so the checks
    // below show that InitDefault replaces the record rather than merging into it.
    w.pDataset.set(DesignKey::pict4, QImage(1, 1, QImage::Format_RGB32));
    w.pDataset.set(DesignKey::size, 2);
    w.pFdata = QStringLiteral("/some/data set");
    w.InitDefault();
    EXPECT_TRUE(w.pFdata.isEmpty());
    EXPECT_EQ(w.pDataset.keys().size(), 39);
    EXPECT_FALSE(w.pDataset.has(DesignKey::pict4));
    // The grid follows the new floppy-disk page.
    EXPECT_EQ(render::pageInputsFor(w.pageSource()).dowLine[0], 5);
    EXPECT_EQ(w.pWEEKline, (std::vector<int64_t>{39, 82, 125, 168, 211, 254}));
}

TEST(DataSetFileTest, ATextLongerThanALengthByteIsCutAtACharacterBoundary)
{
    documents::DesignRecord d = documents::newDesign(QDate(2025, 1, 1), Globals::gPref);
    // 100 copies of U+3042 are 300 UTF-8 bytes, more than the 255 that one length byte can state.
    d.set(DesignKey::dayFont, QString(100, QChar(0x3042))); // 300 bytes of あ
    const QByteArray bytes = documents::encodeDataSet(d);
    // The byte just before the first encoded あ is the field's length byte.
    const qsizetype at = bytes.indexOf(QByteArray("\xE3\x81\x82", 3)) - 1;
    ASSERT_GT(at, 0);
    EXPECT_EQ(uint8_t(bytes.at(at)), 255);  // 85 whole characters
    // 255 / 3 = 85, so the kept bytes are exactly the first 85 characters.
    EXPECT_EQ(bytes.mid(at + 1, 255), QString(85, QChar(0x3042)).toUtf8());
}
