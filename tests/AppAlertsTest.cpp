// The shared helpers: the caution alert and the notice through the scripted
// dialog service, the file-name helpers, the operating-system flags and the
// rectangle helper.
#include "app/Globals.h"
#include "platform/DialogService.h"
#include "platform/NSGlobals.h"
#include "platform/PreferenceSlots.h"
#include "tests/support/ScriptedDialogs.h"

#include <QColor>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each test sets the global beep preference, so the fixture saves it before the test and restores
// it afterwards; without this, a later test would inherit whatever value the last case left.
class Alerts : public ::testing::Test {
protected:
    void SetUp() override { saved = Globals::gPref[prefs::kBeep]; }
    void TearDown() override { Globals::gPref[prefs::kBeep] = saved; }
    int64_t saved = 0;
};

} // namespace

// The requested button count is clamped to 1..3: 0 and -3 show one button, and 7 shows three. The
// answers map as alternate → 0, cancel → 1, action → 2. A one-button alert returns 2 whatever is
// scripted.
TEST_F(Alerts, ButtonCountsCaptionsAndResults)
{
    const struct {
        int64_t buttons;
        int answer;        // what the user pressed, as the service reports it
        int shownButtons;
        int64_t result;
    } cases[] = {
        {1, platform::AlertAction, 1, 2},
        {0, platform::AlertAction, 1, 2},
        {-3, platform::AlertAction, 1, 2},
        {2, platform::AlertAction, 2, 2},
        {2, platform::AlertCancel, 2, 1},
        {3, platform::AlertAlternate, 3, 0},
        {3, platform::AlertCancel, 3, 1},
        {3, platform::AlertAction, 3, 2},
        {7, platform::AlertAlternate, 3, 0},
    };
    // With the beep preference at 0, no case beeps, so beeps must stay at 0 for every row.
    Globals::gPref[prefs::kBeep] = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        SCOPED_TRACE(c.answer);
        // A new scripted service is made for each case, so shown[0] is always this case's alert
        // and the queued answer cannot leak into the next case.
        platform::ScopedScriptedDialogs dialogs;
        dialogs->alertAnswers.push_back(c.answer);
        const int64_t r = Globals::gCautionDlg(nullptr, c.buttons, QStringLiteral("保存しない"),
                                               QStringLiteral("キャンセル"), QStringLiteral("保存"),
                                               QStringLiteral("本文"), QStringLiteral("説明"));
        EXPECT_EQ(r, c.result);
        ASSERT_EQ(dialogs->shown.size(), 1u);
        const platform::AlertRequest& req = dialogs->shown[0].alert;
        EXPECT_EQ(req.buttons, c.shownButtons);
        EXPECT_EQ(req.actionCaption, QStringLiteral("保存"));
        // Captions beyond the shown count are blanked. Cancel appears only with two or more
        // buttons, and the alternate only with three.
        EXPECT_EQ(req.cancelCaption, c.shownButtons >= 2 ? QStringLiteral("キャンセル") : QString());
        EXPECT_EQ(req.alternateCaption, c.shownButtons >= 3 ? QStringLiteral("保存しない") : QString());
        EXPECT_EQ(req.message, QStringLiteral("本文"));
        EXPECT_EQ(req.explanation, QStringLiteral("説明"));
        EXPECT_EQ(dialogs->beeps, 0);
    }
}

TEST_F(Alerts, TwoButtonsWithAnEmptyAlternateCaptionNeverShowTheAlternate)
{
    platform::ScopedScriptedDialogs dialogs;
    // A two-button alert cannot answer "alternate": whatever comes back that
    // is not the action counts as cancel.
    dialogs->alertAnswers.push_back(platform::AlertAlternate);
    EXPECT_EQ(Globals::gCautionDlg(nullptr, 2, QString(), QStringLiteral("キャンセル"), QStringLiteral("接続する"),
                                   QStringLiteral("m"), QStringLiteral("e")),
              1);
    // The requested count of two is kept even though the alternate caption is empty.
    EXPECT_EQ(dialogs->shown[0].alert.buttons, 2);
}

TEST_F(Alerts, CancelIsTheDefaultOnlyWhereAskedAndShown)
{
    Globals::gPref[prefs::kBeep] = 0;
    const struct {
        int64_t buttons;
        bool asked;
        bool cancelIsDefault;
    } cases[] = {{2, false, false}, {2, true, true}, {3, true, true}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        SCOPED_TRACE(c.asked);
        platform::ScopedScriptedDialogs dialogs;
        Globals::gCautionDlg(nullptr, c.buttons, QString(), QStringLiteral("キャンセル"), QStringLiteral("印刷"),
                             QStringLiteral("m"), QStringLiteral("e"), c.asked);
        ASSERT_EQ(dialogs->shown.size(), 1u);
        EXPECT_EQ(dialogs->shown[0].alert.cancelIsDefault, c.cancelIsDefault);
    }
}

TEST_F(Alerts, BeepOnlyWhenPreferenceTenIsExactlyOne)
{
    // The values 2 and -1 check that only exactly 1 enables the beep, not any non-zero value.
    for (int64_t pref10 : {int64_t(0), int64_t(1), int64_t(2), int64_t(-1)}) {
        SCOPED_TRACE(pref10);
        Globals::gPref[prefs::kBeep] = pref10;
        platform::ScopedScriptedDialogs dialogs;
        Globals::gCautionDlg1(nullptr, QStringLiteral("m"), QString());
        EXPECT_EQ(dialogs->beeps, pref10 == 1 ? 1 : 0);
    }
}

TEST_F(Alerts, NoticeIsOneOkButtonOnItsParent)
{
    // With beeping on, each of the two notices beeps, which gives the count of 2 checked at the
    // end.
    Globals::gPref[prefs::kBeep] = 1;
    QWidget window;
    platform::ScopedScriptedDialogs dialogs;
    Globals::gCautionDlg1(&window, QStringLiteral("ファイルを開けません。"), QStringLiteral("保存は行われません。"));
    Globals::gCautionDlg1(nullptr, QStringLiteral("プリンタドライバが見つかりません。"), QString());
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].alert.buttons, 1);
    EXPECT_EQ(dialogs->shown[0].alert.actionCaption, QStringLiteral("OK"));
    // The parent passed in is carried into the request unchanged, including nullptr.
    EXPECT_EQ(dialogs->shown[0].parent, &window);  // a sheet on the window
    EXPECT_EQ(dialogs->shown[1].parent, nullptr);  // application-modal
    EXPECT_EQ(dialogs->shown[1].alert.explanation, QString());
    EXPECT_EQ(dialogs->beeps, 2);
}

// A colour integer packs red × 65536 + green × 256 + blue. For example, 0x9A9ADD gives 0x9A = 154,
// 0x9A = 154 and 0xDD = 221. The result is always opaque, with alpha 255.
TEST(ConversionHelpers, ColourIntegers)
{
    const struct {
        int64_t value;
        QColor colour;
    } cases[] = {
        {16777215, QColor(255, 255, 255)},
        {65280, QColor(0, 255, 0)},
        {0, QColor(0, 0, 0)},
        {0x9A9ADD, QColor(154, 154, 221)},
        {255 * 65536 + 1, QColor(255, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QColor colour = Globals::gClrItoC(c.value);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(colour.alpha(), 255);
        // The round trip back to an integer must give the same value. The sampling loop below
        // steps by 65537, so the red and blue bytes both change between samples.
        EXPECT_EQ(Globals::gClrCtoI(colour), c.value);
    }
    // The alpha of a colour is ignored.
    EXPECT_EQ(Globals::gClrCtoI(QColor(1, 2, 3, 4)), 65536 + 2 * 256 + 3);
    // Every colour integer comes back unchanged (a sample across the range).
    for (int64_t v = 0; v <= 16777215; v += 65537)
        EXPECT_EQ(Globals::gClrCtoI(Globals::gClrItoC(v)), v);
}

TEST(ConversionHelpers, BooleansAndIntegers)
{
    // gConvBI gives 1 when the boolean matches the direction flag and 0 otherwise. The false/false
    // case therefore yields 1.
    EXPECT_EQ(Globals::gConvBI(true, true), 1);
    EXPECT_EQ(Globals::gConvBI(false, true), 0);
    EXPECT_EQ(Globals::gConvBI(true, false), 0);
    EXPECT_EQ(Globals::gConvBI(false, false), 1);
    const struct {
        int64_t value;
        bool direct;
    } cases[] = {{1, true}, {5, true}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // In direct mode, 1 and 5 read as true and 0 and -1 as false. The indirect mode gives the
        // opposite in every case.
        EXPECT_EQ(Globals::gConvIB(c.value, true), c.direct);
        EXPECT_EQ(Globals::gConvIB(c.value, false), !c.direct);
    }
}

TEST(FileNameHelpers, DottedNames)
{
    // Only a leading dot counts. An empty name is not dotted.
    EXPECT_TRUE(Globals::gDottedFI(QStringLiteral(".DS_Store")));
    EXPECT_FALSE(Globals::gDottedFI(QStringLiteral("1.jpg")));
    EXPECT_FALSE(Globals::gDottedFI(QString()));
}

TEST(FileNameHelpers, BodyAndExtension)
{
    const struct {
        const char* name;
        const char* body;
        const char* extension; // "<untouched>" when the argument keeps its value
    } cases[] = {
        {"1.jpg", "1", "jpg"},
        {"photo.01.jpg", "photo.01", "jpg"},
        {"12.", "12", ""},
        {".hidden", "", "hidden"},
        {"a..b", "a.", "b"},
        {"12", "12", "<untouched>"},
        {"", "", "<untouched>"},
        {"写真.ＪＰＧ", "写真", "ＪＰＧ"},
    };
    // The split happens at the last dot: "a..b" gives "a." and "b". With no dot, the extension
    // argument is left as it was. A leading dot gives an empty body. Full-width letters pass
    // through unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString body = QStringLiteral("<untouched>");
        QString extension = QStringLiteral("<untouched>");
        Globals::gExtractBodyAndExtn(QString::fromUtf8(c.name), body, extension);
        EXPECT_EQ(body, QString::fromUtf8(c.body));
        EXPECT_EQ(extension, QString::fromUtf8(c.extension));
    }
}

TEST(OsVersionFlags, ByMajorAndMinor)
{
    const struct {
        int64_t major, minor, osVer;
        bool bigSur, tahoe;
    } cases[] = {
        {0, 0, 0, false, false},     // this platform
        {10, 15, 1015, false, false},
        {10, 16, 1016, true, false},
        {11, 2, 1102, true, false},
        {15, 7, 1507, true, false},
        {26, 0, 2600, true, true},
        {27, 1, 2701, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.osVer);
        const auto f = Globals::osVersionFlags(c.major, c.minor);
        EXPECT_EQ(f.osVer, c.osVer);
        EXPECT_EQ(f.bigSur, c.bigSur);
        EXPECT_EQ(f.tahoe, c.tahoe);
    }
}

TEST(OsVersionFlags, AFlagOnceSetStaysOn)
{
    const bool bigSur = Globals::gBigSur, tahoe = Globals::gTahoe;
    const int64_t osVer = Globals::gOSver;
    // gChkOSVer overwrites gOSver, but it only ever sets the flags. After 10.15, both flags stay
    // on from the 26.0 call. The originals are restored at the end because these are process-wide
    // globals.
    Globals::gChkOSVer(26, 0);
    EXPECT_TRUE(Globals::gTahoe);
    Globals::gChkOSVer(10, 15);
    EXPECT_EQ(Globals::gOSver, 1015);
    EXPECT_TRUE(Globals::gBigSur);
    EXPECT_TRUE(Globals::gTahoe);
    Globals::gBigSur = bigSur;
    Globals::gTahoe = tahoe;
    Globals::gOSver = osVer;
}

TEST(CocoaRect, MakeRectAndScreenConversion)
{
    const NSGlobals::NSRect r = NSGlobals::NSMakeRect(10, 20, 500, 323);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(r.width, 500);
    EXPECT_EQ(r.height, 323);
    // On a 900-point screen a frame whose bottom is at y = 20 and which is
    // 323 high has its top 557 points from the top of the screen.
    EXPECT_EQ(NSGlobals::toQtRect(r, 900), QRectF(10, 557, 500, 323));
    const auto back = NSGlobals::fromQtRect(QRectF(10, 557, 500, 323), 900);
    EXPECT_EQ(back.y, 20);
}
