// The page-setup record, its text form, the page-setup command and the file
// "printSetup".
#include "app/App.h"
#include "app/Globals.h"
#include "platform/Files.h"
#include "print/PageSetupKeys.h"
#include "print/PageSetupStore.h"
#include "platform/PreferenceSlots.h"

#include "PrefsFolderFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QDateTime>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Builds a known-good setup text from a paper size, an orientation and four equal margins in
// points. Example: A4 is 595 by 842 points, so 18-point margins leave a printable area of 559 by
// 806, as the first round-trip case expects.
QString setupFor(QPageSize::PageSizeId paper, QPageLayout::Orientation o, double margin)
{
    QPrinter p;
    p.setOutputFormat(QPrinter::PdfFormat);
    // setPageLayout returns false when it rejects a layout. Checking it keeps a rejected layout
    // from quietly leaving the default one in place and skewing every expected size.
    EXPECT_TRUE(p.setPageLayout(QPageLayout(QPageSize(paper), o, QMarginsF(margin, margin, margin, margin),
                                            QPageLayout::Point)));
    return print::setupStringOf(p);
}

// A record with an empty setup text stands for "no page setup made". It is also the expected
// result wherever a load must leave the record as it was.
platform::Dictionary emptyRecord()
{
    platform::Dictionary r;
    r.insert(print::PageSetupKey::SetupString, platform::Value(QString()));
    return r;
}

// Packs a 32-bit value big-endian, most significant byte first, the order the file's length field
// uses. Example: 3 becomes 00 00 00 03, and -1 becomes FF FF FF FF because the cast to unsigned
// keeps the two's-complement bits.
QByteArray be32(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    const char b[4] = {char(u >> 24), char((u >> 16) & 0xFF), char((u >> 8) & 0xFF), char(u & 0xFF)};
    return QByteArray(b, 4);
}

// One byte 0x0A and the 10 characters of printSetup, 11 bytes in all. With the 4-byte length that
// follows, the header is the 15 bytes checked below.
const QByteArray kTag = QByteArray("\x0A", 1) + QByteArray("printSetup");

class PrintSetupFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder whose name holds non-ASCII characters, so paths are
    // exercised beyond ASCII. The preference slots are zeroed so flags such as the beep start off.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("Vellorin初期設定"));
        ASSERT_TRUE(QDir().mkpath(folder));
        Globals::gPref.fill(0);
    }
    void TearDown() override
    {
        // Clears the hook that some tests install to simulate a missing printer driver, so later
        // tests don't inherit it.
        print::setPrinterDriverCheck({});
    }
    QString file() const { return QDir(folder).filePath(QStringLiteral("printSetup")); }
    // WriteOnly truncates, so the file holds exactly these bytes. A failed ASSERT here only
    // returns from this helper.
    void writeRaw(const QByteArray& bytes) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file reads as a marker text, so it never compares equal to an expected empty file.
    QByteArray readRaw() const { return platform::readWholeFile(file()).value_or(QByteArray("<missing>")); }

    QTemporaryDir dir;
    QString folder;
    testsupport::SavedPreferences saved;
    // Records every dialog and beep instead of showing it. Tests read shown and beeps and queue
    // scripted answers in printerAnswers.
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(PrintSetupFileTest, WritesTagLengthAndTextBytes)
{
    // Whatever the text holds goes out byte for byte after the tag and the
    // big-endian length.
    const QString text = QStringLiteral("vellorin-page-setup 1\nprinter=プリンタ\n");
    const QByteArray bytes = text.toUtf8();
    platform::Dictionary record;
    record.insert(print::PageSetupKey::SetupString, platform::Value(text));
    record.insert(print::PageSetupKey::Width, platform::Value(int64_t(559)));
    record.insert(print::PageSetupKey::Height, platform::Value(int64_t(806)));

    // Width and Height are in the record but the file carries only the text, as the expected bytes
    // below show.
    EXPECT_EQ(print::savePrintSetup(folder, 1, record), print::PrintSetupSave::Written);

    // The length is the UTF-8 byte count, not the QString length. Each katakana character takes
    // three bytes, so the two differ.
    const QByteArray expected = kTag + be32(int32_t(bytes.size())) + bytes;
    EXPECT_EQ(readRaw(), expected);
    EXPECT_EQ(readRaw().size(), 15 + bytes.size());
    // The file is also given the type code pref.
    EXPECT_EQ(platform::typeCode(file()), QByteArray("pref"));
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(PrintSetupFileTest, RoundTripRestoresPrintableArea)
{
    struct Case { QPageSize::PageSizeId paper; QPageLayout::Orientation o; double margin; int64_t w, h; };
    // Letter is 612 by 792 points: 18-point margins give 576 by 756, and in landscape (792 by 612)
    // 36-point margins give 720 by 540. A4 with no margins keeps the whole page, 595 by 842.
    const Case cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, 18, 559, 806},
        {QPageSize::A4, QPageLayout::Portrait, 0, 595, 842},
        {QPageSize::Letter, QPageLayout::Portrait, 18, 576, 756},
        {QPageSize::Letter, QPageLayout::Landscape, 36, 720, 540},
    };
    for (const auto& c : cases) {
        // The widths differ between cases, so the width alone identifies the failing case.
        SCOPED_TRACE(c.w);
        platform::Dictionary saved;
        saved.insert(print::PageSetupKey::SetupString, platform::Value(setupFor(c.paper, c.o, c.margin)));
        // Every case writes to the same folder, so each save replaces the previous file.
        print::savePrintSetup(folder, 1, saved);

        // The saved record has no Width or Height and the loaded one starts empty, so both sizes
        // must be computed from the text during restore.
        platform::Dictionary loaded = emptyRecord();
        App::restorePageSetup(folder, 1, loaded);
        EXPECT_EQ(loaded.value(print::PageSetupKey::Width).toInteger(), c.w);
        EXPECT_EQ(loaded.value(print::PageSetupKey::Height).toInteger(), c.h);
        EXPECT_EQ(loaded.value(print::PageSetupKey::SetupString).toText(), saved.value(print::PageSetupKey::SetupString).toText());
    }
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(PrintSetupFileTest, KeepOffLeavesAnExistingFileUntouched)
{
    const QByteArray old = kTag + be32(3) + QByteArray("old");
    writeRaw(old);
    const QDateTime before = QFileInfo(file()).lastModified();
    platform::Dictionary record;
    record.insert(print::PageSetupKey::SetupString, platform::Value(setupFor(QPageSize::A4, QPageLayout::Portrait, 18)));

    // Passing 0 as the keep preference turns keeping off. Saving then reports NothingToKeep
    // whatever the record holds.
    EXPECT_EQ(print::savePrintSetup(folder, 0, record), print::PrintSetupSave::NothingToKeep);
    EXPECT_EQ(readRaw(), old);
    // The timestamp check catches even a rewrite of identical bytes.
    EXPECT_EQ(QFileInfo(file()).lastModified(), before);

    platform::Dictionary loaded = emptyRecord();
    // With keeping off, restore neither reads the existing file nor shows the missing-file notice.
    App::restorePageSetup(folder, 0, loaded);
    EXPECT_EQ(loaded, emptyRecord());
    EXPECT_TRUE(dialogs->shown.empty()) << "no notice with the preference off";
}

TEST_F(PrintSetupFileTest, NoPageSetupWritesNothing)
{
    // No setup was made in this launch: nothing is created...
    EXPECT_EQ(print::savePrintSetup(folder, 1, emptyRecord()), print::PrintSetupSave::NothingToKeep);
    // A record without the setup-text key counts the same as one with an empty text.
    EXPECT_EQ(print::savePrintSetup(folder, 1, platform::Dictionary{}), print::PrintSetupSave::NothingToKeep);
    EXPECT_FALSE(QFileInfo::exists(file()));
    // ...and an existing file stays as it is.
    const QByteArray old = kTag + be32(3) + QByteArray("old");
    writeRaw(old);
    print::savePrintSetup(folder, 1, emptyRecord());
    EXPECT_EQ(readRaw(), old);
}

// The store neither creates the folder nor shows anything; it hands the
// failure back, and the application tells the user.
TEST_F(PrintSetupFileTest, MissingFolderIsNotCreatedAndTheSaveFails)
{
    const QString gone = dir.filePath(QStringLiteral("absent"));
    platform::Dictionary record;
    record.insert(print::PageSetupKey::SetupString, platform::Value(setupFor(QPageSize::A4, QPageLayout::Portrait, 18)));
    EXPECT_EQ(print::savePrintSetup(gone, 1, record), print::PrintSetupSave::Failed);
    // The absent folder is still absent after the failed save.
    EXPECT_FALSE(QFileInfo::exists(gone));

    platform::Dictionary loaded = emptyRecord();
    // Restoring from the absent folder gives no notice, unlike a missing file in an existing
    // folder.
    App::restorePageSetup(gone, 1, loaded);
    EXPECT_EQ(loaded, emptyRecord());
    EXPECT_TRUE(dialogs->shown.empty());
}

// Keeping is on, the folder exists and the file is missing: the one case that shows the notice,
// without a parent window and with a single OK button.
TEST_F(PrintSetupFileTest, MissingFileShowsTheNoticeAndStartsWithoutSetup)
{
    Globals::gPref[prefs::kBeep] = 1; // beep before alerts
    platform::Dictionary loaded = emptyRecord();
    App::restorePageSetup(folder, 1, loaded);
    EXPECT_EQ(loaded, emptyRecord());
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("用紙設定ファイルがみつかりません。"));
    EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("再度、用紙設定を行って下さい。"));
    EXPECT_EQ(alerts[0].alert.parent, nullptr);
    EXPECT_EQ(alerts[0].alert.buttons, 1);
    EXPECT_EQ(alerts[0].alert.actionCaption, QStringLiteral("OK"));
    // The beep preference set above produces exactly one beep ahead of the alert.
    EXPECT_EQ(dialogs->beeps, 1);
}

TEST_F(PrintSetupFileTest, DamagedFilesLoadAsNoPageSetup)
{
    const QByteArray text = setupFor(QPageSize::A4, QPageLayout::Portrait, 18).toUtf8();
    struct Case { const char* name; QByteArray bytes; };
    const Case cases[] = {
        {"length -1", kTag + be32(-1) + text},
        {"length 0x7FFFFFFF", kTag + be32(0x7FFFFFFF) + text},
        {"text cut short", kTag + be32(int32_t(text.size())) + text.left(text.size() / 2)},
        {"length cut short", kTag + QByteArray("\x00\x00", 2)},
        {"tag cut short", QByteArray("\x0Aprint", 6)},
        {"empty file", QByteArray()},
        {"empty text", kTag + be32(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.bytes);
        platform::Dictionary loaded = emptyRecord();
        App::restorePageSetup(folder, 1, loaded);
        EXPECT_EQ(loaded, emptyRecord());
        EXPECT_EQ(readRaw(), c.bytes) << "loading never changes the file";
    }
    // A damaged file gives no notice, unlike a missing one.
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(PrintSetupFileTest, TagIsNotCompared)
{
    const QByteArray text = setupFor(QPageSize::Letter, QPageLayout::Portrait, 18).toUtf8();
    // This tag is 4 bytes rather than 11, starting with 0x03. The width comes out right only if
    // the length field is looked for right after the first byte plus the 3 bytes it counts,
    // whatever those bytes are.
    writeRaw(QByteArray("\x03xyz", 4) + be32(int32_t(text.size())) + text);
    platform::Dictionary loaded = emptyRecord();
    App::restorePageSetup(folder, 1, loaded);
    EXPECT_EQ(loaded.value(print::PageSetupKey::Width).toInteger(), 576);
}

TEST_F(PrintSetupFileTest, UnreadableTextGivesTheDefaultLayout)
{
    // A text from another platform or version: the default printer's layout.
    const QByteArray foreign("<?xml version=\"1.0\"?><plist><dict/></plist>");
    writeRaw(kTag + be32(int32_t(foreign.size())) + foreign);
    platform::Dictionary loaded = emptyRecord();
    App::restorePageSetup(folder, 1, loaded);

    // The expected size is computed at run time from a fresh printer setup, since the default
    // layout depends on the machine.
    const QSize area = print::printableAreaPoints(*print::newPrinterSetup());
    EXPECT_EQ(loaded.value(print::PageSetupKey::Width).toInteger(), area.width());
    EXPECT_EQ(loaded.value(print::PageSetupKey::Height).toInteger(), area.height());
    // The fallback also replaces the unreadable text with a text of the current format.
    EXPECT_TRUE(loaded.value(print::PageSetupKey::SetupString).toText().startsWith(QStringLiteral("vellorin-page-setup 1\n")));
}

TEST_F(PrintSetupFileTest, NoPrinterDriverAtStartDropsTheText)
{
    const QByteArray text = setupFor(QPageSize::A4, QPageLayout::Portrait, 18).toUtf8();
    writeRaw(kTag + be32(int32_t(text.size())) + text);
    // With no driver at start the stored text is dropped without any notice, though the file
    // itself is readable.
    print::setPrinterDriverCheck([] { return false; });
    platform::Dictionary loaded = emptyRecord();
    App::restorePageSetup(folder, 1, loaded);
    EXPECT_EQ(loaded, emptyRecord());
    EXPECT_TRUE(dialogs->shown.empty());
}

// ---- the setup text --------------------------------------------------------

TEST(PageSetupTextTest, RejectedTextsLeaveThePrinterAsItWas)
{
    // Each variant below changes one field of a valid text. 300-point left and right margins add
    // up to 600, more than A4's 595-point width.
    const QString good = setupFor(QPageSize::A4, QPageLayout::Portrait, 18);
    QString negativeMargin = good;
    negativeMargin.replace(QStringLiteral("margins=18,18,18,18"), QStringLiteral("margins=-5,18,18,18"));
    QString hugeMargin = good;
    hugeMargin.replace(QStringLiteral("margins=18,18,18,18"), QStringLiteral("margins=300,18,300,18"));
    QString otherVersion = good;
    otherVersion.replace(QStringLiteral("vellorin-page-setup 1"), QStringLiteral("vellorin-page-setup 2"));
    QString nanSize = good;
    nanSize.replace(QRegularExpression(QStringLiteral("size=[^\n]*")), QStringLiteral("size=nan,842"));
    // These asserts make sure the replacements matched, so each variant really differs from the
    // good text.
    ASSERT_NE(negativeMargin, good);
    ASSERT_NE(hugeMargin, good);
    ASSERT_NE(nanSize, good);

    for (const QString& text : {QString(), QStringLiteral("garbage"), negativeMargin, hugeMargin, otherVersion, nanSize}) {
        SCOPED_TRACE(text.toStdString());
        QPrinter p;
        p.setOutputFormat(QPrinter::PdfFormat);
        const QSize before = print::printableAreaPoints(p);
        // A rejected text must return false and leave the printer's layout exactly as it was, so
        // nothing may change before the whole text is accepted.
        EXPECT_FALSE(print::applySetupString(p, text));
        EXPECT_EQ(print::printableAreaPoints(p), before);
    }
    // The same text also applies to a printer left at its default output format.
    QPrinter p;
    EXPECT_TRUE(print::applySetupString(p, good));
    EXPECT_EQ(print::printableAreaPoints(p), QSize(559, 806));
}

// ---- the page-setup command ------------------------------------------------

class PageSetupCommandTest : public ::testing::Test {
protected:
    void TearDown() override { print::setPrinterDriverCheck({}); }
    platform::ScopedScriptedDialogs dialogs;
    QWidget window;
};

TEST_F(PageSetupCommandTest, NoPrinterDriverShowsTheNoticeAndNoDialog)
{
    // Without a driver the command shows only the alert, with a null parent rather than the
    // window. No page-setup dialog is shown and the record keeps its empty text.
    print::setPrinterDriverCheck([] { return false; });
    platform::Dictionary record = emptyRecord();
    App::runPageSetup(&window, record);
    EXPECT_EQ(record, emptyRecord());
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::PageSetup).empty());
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].alert.message, QStringLiteral("プリンタドライバが見つかりません。"));
    EXPECT_EQ(alerts[0].alert.explanation, QStringLiteral("用紙設定は行われません。"));
    EXPECT_EQ(alerts[0].alert.parent, nullptr);
}

TEST_F(PageSetupCommandTest, ConfirmedSetupIsStoredWithItsPrintableArea)
{
    // A scripted answer edits the printer as a user would in the dialog. Returning true stands for
    // confirming it.
    dialogs->printerAnswers.push_back([](QPrinter& p) {
        p.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                    QPageLayout::Point));
        return true;
    });
    platform::Dictionary record = emptyRecord();
    App::runPageSetup(&window, record);
    const auto shown = dialogs->shownOf(platform::ShownDialog::PageSetup);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].parent, &window);
    EXPECT_EQ(record.value(print::PageSetupKey::Width).toInteger(), 576);
    EXPECT_EQ(record.value(print::PageSetupKey::Height).toInteger(), 756);

    QPrinter again;
    // Re-applying the stored text to a fresh printer yields the same area as the stored Width and
    // Height, so text and sizes agree.
    EXPECT_TRUE(print::applySetupString(again, record.value(print::PageSetupKey::SetupString).toText()));
    EXPECT_EQ(print::printableAreaPoints(again), QSize(576, 756));
}

TEST_F(PageSetupCommandTest, DialogStartsFromTheStoredSetupAndCancelKeepsIt)
{
    platform::Dictionary record;
    record.insert(print::PageSetupKey::SetupString, platform::Value(setupFor(QPageSize::A4, QPageLayout::Portrait, 18)));
    record.insert(print::PageSetupKey::Width, platform::Value(int64_t(559)));
    record.insert(print::PageSetupKey::Height, platform::Value(int64_t(806)));
    const platform::Dictionary before = record;

    QSize seen;
    // The answer records the area the dialog started from, then changes the paper. Returning false
    // stands for cancel.
    dialogs->printerAnswers.push_back([&seen](QPrinter& p) {
        seen = print::printableAreaPoints(p);
        p.setPageSize(QPageSize(QPageSize::Letter)); // changed, then cancelled
        return false;
    });
    App::runPageSetup(&window, record);
    // The dialog opened with the stored A4 layout, and after the cancel the record matches its
    // earlier copy in every entry.
    EXPECT_EQ(seen, QSize(559, 806));
    EXPECT_EQ(record, before);
}

} // namespace
