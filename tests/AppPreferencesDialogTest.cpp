// The preferences dialog run through the scripted dialog service: the page
// it opens on, the values it shows and writes back, what "キャンセル"
// changes, the dependent switch, and the animated page switch.
#include "app/App.h"
#include "app/Globals.h"
#include "app/PreferencesDialog.h"
#include "print/PrintRun.h"
#include "platform/PreferenceSlots.h"

#include "PrefsFolderFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh App whose values, colours and preferences are initialised in SetUp. The
// members are destroyed in reverse order of declaration, so the scripted dialogs outlive the App
// and `saved` outlives both.
class PreferencesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        app->InitVal();
        app->InitColor();
        // Colours come before preferences here, as in the file test's Store, where initColor runs
        // before initPref, which takes the palette.
        app->InitPref();
    }
    void TearDown() override
    {
        // Resetting here destroys the App inside TearDown, while `dialogs` and `saved` are still
        // alive.
        app.reset();
    }

    // Runs the dialog with one script; the script's return is ignored, the
    // buttons decide.
    void run(std::function<void(PrefDlg&)> script)
    {
        // The scripted service takes this queued script when GenPrefDlg shows its dialog. The
        // script returns d.result(), so the clicked button decides the outcome, not the script.
        dialogs->dialogScripts.push_back([script](QDialog& d) {
            // If the shown dialog is not a PrefDlg, qobject_cast gives null: the EXPECT records a
            // failure and the script body is skipped.
            auto* dlg = qobject_cast<PrefDlg*>(&d);
            EXPECT_NE(dlg, nullptr);
            if (dlg)
                script(*dlg);
            return d.result();
        });
        app->GenPrefDlg();
        // An empty queue proves that GenPrefDlg showed a dialog and used the one script.
        EXPECT_TRUE(dialogs->dialogScripts.empty());
    }

    testsupport::SavedPreferences saved;
    platform::ScopedScriptedDialogs dialogs;
    std::unique_ptr<App> app;
};

} // namespace

// Stored pages 0-2 open on their own panel, title, height and checked toolbar item. The values 7
// and -1 fall back to panel 0 with the laid-out title and height 280, and no item is checked.
TEST_F(PreferencesDialog, OpensOnTheStoredPageWithThatPagesTitleAndSize)
{
    const struct {
        int64_t stored;
        const char* title;
        int height;
        int panel;
        const char* pushed; // "" for none
    } cases[] = {
        {0, "プリンタ", 240, 0, "ToolItem1"},
        {1, "印刷補正", 270, 1, "ToolItem2"},
        {2, "その他", 245, 2, "ToolItem3"},
        // Outside 0-2: no button, no page change, the laid-out title and size.
        {7, "環境設定", 280, 0, ""},
        {-1, "環境設定", 280, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Globals::gPref[prefs::kDialogPage] = c.stored;
        run([&](PrefDlg& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
            EXPECT_EQ(d.contentSize(), QSize(500, c.height));
            EXPECT_EQ(d.PagePanel1->currentIndex(), c.panel);
            // Only a page switch made after opening creates an animation.
            EXPECT_EQ(d.pageAnimation(), nullptr); // opening is not animated
            for (QAction* item : {d.ToolItem1, d.ToolItem2, d.ToolItem3})
                EXPECT_EQ(item->isChecked(), item->objectName() == QLatin1String(c.pushed)) << qPrintable(item->objectName());
            // The buttons keep their distance to the bottom edge.
            EXPECT_EQ(d.PushButton2->geometry().bottom() + 1, c.height - 20);
            d.PushButton1->click();
        });
        // Cancel still writes the current page back, so a stored 7 or -1 becomes 0.
        EXPECT_EQ(Globals::gPref[prefs::kDialogPage], c.panel);
    }
}

// On every page the two buttons take the clicks over their whole face; the
// page panel above them must not cover any part of it.
TEST_F(PreferencesDialog, ButtonsTakeClicksOverTheirWholeFaceOnEveryPage)
{
    // For each page, three points of each button are probed: just inside the top, the centre and
    // just inside the bottom. childAt must return the button itself, not a panel lying over it.
    for (int64_t page : {0, 1, 2}) {
        SCOPED_TRACE(page);
        Globals::gPref[prefs::kDialogPage] = page;
        run([](PrefDlg& d) {
            for (QPushButton* button : {d.PushButton1, d.PushButton2}) {
                SCOPED_TRACE(qPrintable(button->objectName()));
                const QRect face = button->rect();
                for (const QPoint p : {QPoint(face.center().x(), 1), face.center(),
                                       QPoint(face.center().x(), face.bottom() - 1)})
                    EXPECT_EQ(d.childAt(button->mapTo(&d, p)), button) << p.x() << "," << p.y();
            }
            d.PushButton1->click();
        });
    }
}

TEST_F(PreferencesDialog, ShowsTheStoredValues)
{
    // 2 shows as the high resolution (RadioButton1). Saving then writes it back as 0.
    Globals::gPref[prefs::kLowResolution] = 2;   // anything but 1 is the high resolution
    Globals::gPref[prefs::kMeasuredWidthFD] = 905;
    Globals::gPref[prefs::kMeasuredWidthCD13] = 1300;
    Globals::gPref[prefs::kMeasuredWidthCD12x14] = 1190;
    Globals::gPref[prefs::kMeasuredWidthCD12] = 0;
    // CheckBox1 to CheckBox5 show kKeepPageSetup, kNoPrintDialogAfterFirst, kBeep, kNoFontCache
    // and kOneJob, in that order. Here 5 shows checked, and -1 for kBeep shows unchecked.
    Globals::gPref[prefs::kKeepPageSetup] = 5;   // 1 or more is checked
    Globals::gPref[prefs::kNoPrintDialogAfterFirst] = 0;
    Globals::gPref[prefs::kBeep] = -1;
    Globals::gPref[prefs::kNoFontCache] = 1;
    Globals::gPref[prefs::kOneJob] = 0;
    run([](PrefDlg& d) {
        EXPECT_TRUE(d.RadioButton1->isChecked());
        EXPECT_FALSE(d.RadioButton2->isChecked());
        // Widths are stored in tenths of a millimetre, so 905 shows as "90.5" and 1300 as "130".
        EXPECT_EQ(d.EditField1->text(), QStringLiteral("90.5"));
        EXPECT_EQ(d.EditField2->text(), QStringLiteral("130"));
        EXPECT_EQ(d.EditField3->text(), QStringLiteral("119"));
        EXPECT_EQ(d.EditField4->text(), QStringLiteral("0"));
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_FALSE(d.CheckBox2->isChecked());
        EXPECT_FALSE(d.CheckBox3->isChecked());
        EXPECT_TRUE(d.CheckBox4->isChecked());
        EXPECT_FALSE(d.CheckBox5->isChecked());
        // kOneJob is 0, so CheckBox5 is unchecked and CheckBox2 stays enabled.
        EXPECT_TRUE(d.CheckBox2->isEnabled());
        d.PushButton2->click();
    });
    // Saved as shown: the odd values come back in their clean form.
    EXPECT_EQ(Globals::gPref[prefs::kLowResolution], 0);
    EXPECT_EQ(Globals::gPref[prefs::kKeepPageSetup], 1);
    EXPECT_EQ(Globals::gPref[prefs::kBeep], 0);
    EXPECT_EQ(Globals::gPref[prefs::kMeasuredWidthFD], 905);
    EXPECT_EQ(Globals::gPref[prefs::kMeasuredWidthCD13], 1300);
}

// GenPrefDlg2 reads whole millimetres and at most one tenth digit. "90.55" gives 905, " 95.5mm"
// gives 955, "12.3.4" gives 123 and "abc" gives 0. Full-width digits and the full-width stop read
// like ASCII.
TEST_F(PreferencesDialog, SaveWritesTheWidthTextsAsTenthsOfAMillimetre)
{
    // CD 12x12 assumes 120 mm: 60 to 240 mm are taken, and 0 (no
    // measurement); a refused width leaves the stored one as it was.
    const struct {
        const char* text;
        int64_t parsed;
        bool taken;
    } cases[] = {
        {"90.5", 905, true}, {"90", 900, true}, {"90.", 900, true}, {".5", 5, false}, {"", 0, true},
        {"121.5", 1215, true}, {"abc", 0, true}, {"12.3.4", 123, false}, {"90.x", 900, true},
        {" 95.5mm", 955, true}, {"90.55", 905, true},
        // Full-width digits and full stop, as a Japanese input method types them.
        {"９０．５", 905, true}, {"90.５", 905, true}, {"９０.5", 905, true}, {"１２１．５", 1215, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The stored width is reset to 1200 before every case, so a refused text must leave
        // exactly 1200.
        Globals::gPref[prefs::kMeasuredWidthCD12] = 1200;
        run([&](PrefDlg& d) {
            d.EditField4->setText(QString::fromUtf8(c.text));
            d.PushButton2->click();
        });
        EXPECT_EQ(Globals::gPref[prefs::kMeasuredWidthCD12], c.taken ? c.parsed : 1200);
        // The parse alone is checked directly, whether or not the range then takes the value: ".5"
        // parses to 5 but is refused.
        EXPECT_EQ(App::GenPrefDlg2(QString::fromUtf8(c.text)), c.parsed);
    }
}

// Each range runs from half to double the assumed width: FD 900 gives 450-1800 tenths, and CD
// 12x14 1190 gives 595-2380. So 59.4 mm (594) is refused and 59.5 is taken. Only CD 12x12's "0"
// passes as "no measurement".
TEST_F(PreferencesDialog, AMeasuredWidthFarFromTheAssumedOneIsRefusedWithItsRange)
{
    const struct {
        int field; // 1 FD, 2 CD 13x13, 3 CD 12x14, 4 CD 12x12
        const char* text;
        const char* notice; // empty when the width is taken
    } cases[] = {
        {1, "0.1", "FDの実測値は45mmから180mmの範囲で指定して下さい。"},
        {1, "44.9", "FDの実測値は45mmから180mmの範囲で指定して下さい。"},
        {1, "45", ""},
        {1, "180", ""},
        {1, "180.1", "FDの実測値は45mmから180mmの範囲で指定して下さい。"},
        {1, "-90", "FDの実測値は45mmから180mmの範囲で指定して下さい。"},
        {2, "64.9", "CD 13x13の実測値は65mmから260mmの範囲で指定して下さい。"},
        {2, "260", ""},
        {3, "59.5", ""},
        {3, "59.4", "CD 12x14の実測値は59.5mmから238mmの範囲で指定して下さい。"},
        {4, "99999", "CD 12x12の実測値は60mmから240mmの範囲で指定して下さい。"},
        {4, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.text);
        const auto before = Globals::gPref;
        const size_t shownBefore = dialogs->shownOf(platform::ShownDialog::Alert).size();
        const bool refused = *c.notice != '\0';
        bool returned = false;
        int page = -1;
        run([&](PrefDlg& d) {
            // The test starts on page 2 so that a refusal can be seen moving the dialog to page 1,
            // where the widths are.
            d.ToolItem3->trigger();
            QLineEdit* fields[] = {d.EditField1, d.EditField2, d.EditField3, d.EditField4};
            fields[c.field - 1]->setText(QString::fromUtf8(c.text));
            d.PushButton2->click();
            // A refused save leaves pReturn false and the dialog open; the script then enters 100
            // and saves again.
            returned = d.pReturn;
            page = d.currentPage();
            if (refused) {
                // The dialog stays open on the measured widths; a width in
                // range is then taken.
                fields[c.field - 1]->setText(QStringLiteral("100"));
                d.PushButton2->click();
                EXPECT_TRUE(d.pReturn);
            }
        });
        const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
        EXPECT_EQ(returned, !refused);
        if (refused) {
            ASSERT_EQ(alerts.size(), shownBefore + 1);
            EXPECT_EQ(alerts.back().alert.message, QString::fromUtf8(c.notice));
            EXPECT_FALSE(alerts.back().alert.explanation.isEmpty());
            EXPECT_EQ(page, 1);
            // Fields 1-4 map to entries 40-43. After the refusal, the retried "100" is stored as
            // 1000.
            EXPECT_EQ(Globals::gPref[size_t(39 + c.field)], 1000);
        } else {
            EXPECT_EQ(alerts.size(), shownBefore);
            EXPECT_EQ(Globals::gPref[size_t(39 + c.field)], App::GenPrefDlg2(QString::fromUtf8(c.text)));
        }
        // gPref is restored so that each case starts from the same values.
        Globals::gPref = before;
    }
}

TEST_F(PreferencesDialog, SaveWritesEveryEditedControl)
{
    Globals::gPref[prefs::kDialogPage] = 0;
    run([](PrefDlg& d) {
        d.RadioButton2->setChecked(true);
        d.EditField1->setText(QStringLiteral("91"));
        d.EditField2->setText(QStringLiteral("131.1"));
        d.EditField3->setText(QStringLiteral("118.9"));
        d.EditField4->setText(QStringLiteral("120.2"));
        d.CheckBox1->setChecked(true);
        d.CheckBox2->setChecked(true);
        d.CheckBox3->setChecked(false);
        d.CheckBox4->setChecked(true);
        // CheckBox2 is disabled but still checked, and kNoPrintDialogAfterFirst is saved as 1.
        d.CheckBox5->setChecked(true); // disables CheckBox2, whose mark still counts
        // Switching to page 1 before saving is recorded as kDialogPage 1.
        d.ToolItem2->trigger();
        d.PushButton2->click();
    });
    EXPECT_EQ(Globals::gPref[prefs::kLowResolution], 1);
    EXPECT_EQ(Globals::gPref[prefs::kMeasuredWidthFD], 910);
    EXPECT_EQ(Globals::gPref[prefs::kMeasuredWidthCD13], 1311);
    EXPECT_EQ(Globals::gPref[prefs::kMeasuredWidthCD12x14], 1189);
    EXPECT_EQ(Globals::gPref[prefs::kMeasuredWidthCD12], 1202);
    EXPECT_EQ(Globals::gPref[prefs::kKeepPageSetup], 1);
    EXPECT_EQ(Globals::gPref[prefs::kNoPrintDialogAfterFirst], 1);
    EXPECT_EQ(Globals::gPref[prefs::kBeep], 0);
    EXPECT_EQ(Globals::gPref[prefs::kNoFontCache], 1);
    EXPECT_EQ(Globals::gPref[prefs::kOneJob], 1);
    EXPECT_EQ(Globals::gPref[prefs::kDialogPage], 1);
}

// Cancel drops every edit. The only change is entry 6, which takes 2 because ToolItem3 was the
// last page shown.
TEST_F(PreferencesDialog, CancelKeepsEveryValueButRecordsThePage)
{
    Globals::gPref[prefs::kDialogPage] = 0;
    const auto before = Globals::gPref;
    run([](PrefDlg& d) {
        d.RadioButton2->setChecked(true);
        d.EditField1->setText(QStringLiteral("50"));
        d.CheckBox1->setChecked(true);
        d.CheckBox5->setChecked(false);
        d.ToolItem3->trigger();
        d.PushButton1->click();
    });
    auto expected = before;
    expected[6] = 2;
    EXPECT_EQ(Globals::gPref, expected);
}

TEST_F(PreferencesDialog, EscapeIsCancel)
{
    Globals::gPref[prefs::kDialogPage] = 1;
    run([](PrefDlg& d) {
        d.EditField1->setText(QStringLiteral("50"));
        // reject() is what Escape triggers on a QDialog. It leaves pReturn false, the FD width at
        // its default 900 and the page at 1.
        d.reject();
        EXPECT_FALSE(d.pReturn);
    });
    EXPECT_EQ(Globals::gPref[prefs::kMeasuredWidthFD], 900);
    EXPECT_EQ(Globals::gPref[prefs::kDialogPage], 1);
}

// A checked CheckBox5 disables CheckBox2; each click on CheckBox5 flips only the enabled state,
// never CheckBox2's mark.
TEST_F(PreferencesDialog, OneJobSwitchEnablesTheSecondSheetSwitch)
{
    Globals::gPref[prefs::kOneJob] = 1;
    Globals::gPref[prefs::kNoPrintDialogAfterFirst] = 1;
    run([](PrefDlg& d) {
        EXPECT_TRUE(d.CheckBox5->isChecked());
        EXPECT_FALSE(d.CheckBox2->isEnabled());
        EXPECT_TRUE(d.CheckBox2->isChecked());
        d.CheckBox5->click();
        EXPECT_TRUE(d.CheckBox2->isEnabled());
        EXPECT_TRUE(d.CheckBox2->isChecked()); // its mark does not change
        d.CheckBox5->click();
        EXPECT_FALSE(d.CheckBox2->isEnabled());
        d.PushButton1->click();
    });
}

TEST_F(PreferencesDialog, DefaultAndCancelButtons)
{
    run([](PrefDlg& d) {
        // As the default button, PushButton2 ("保存") is the one Return presses.
        EXPECT_TRUE(d.PushButton2->isDefault());
        EXPECT_EQ(d.PushButton2->text(), QStringLiteral("保存"));
        EXPECT_EQ(d.PushButton1->text(), QStringLiteral("キャンセル"));
        EXPECT_FALSE(d.PushButton1->isDefault());
        d.PushButton1->click();
    });
}

// ---- page switching ------------------------------------------------------

TEST(PreferencePages, FrameArithmetic)
{
    // The new frame keeps its top-left and width. Its height is the page height plus the last
    // argument, 270 + 56 = 326; the old height of 296 plays no part.
    EXPECT_EQ(prefdlg::animatedGeometry(QRect(30, 40, 500, 296), 500, 270, 56), QRect(30, 40, 500, 326));
}

TEST(PreferencePages, ToolbarItemNamesToPages)
{
    EXPECT_EQ(prefdlg::GetPageNo(QStringLiteral("ToolItem1")), 0);
    EXPECT_EQ(prefdlg::GetPageNo(QStringLiteral("ToolItem2")), 1);
    EXPECT_EQ(prefdlg::GetPageNo(QStringLiteral("ToolItem3")), 2);
    // Only the exact names map to 1 and 2; "ToolItem21" and the empty name both give 0.
    EXPECT_EQ(prefdlg::GetPageNo(QStringLiteral("ToolItem21")), 0);
    EXPECT_EQ(prefdlg::GetPageNo(QString()), 0);
}

TEST(PreferencePages, WidthTexts)
{
    // A whole number of millimetres shows no decimal; otherwise one tenth digit follows, as in 5
    // giving "0.5".
    EXPECT_EQ(prefdlg::widthText(900), QStringLiteral("90"));
    EXPECT_EQ(prefdlg::widthText(905), QStringLiteral("90.5"));
    EXPECT_EQ(prefdlg::widthText(1190), QStringLiteral("119"));
    EXPECT_EQ(prefdlg::widthText(5), QStringLiteral("0.5"));
    EXPECT_EQ(prefdlg::widthText(0), QStringLiteral("0"));
}

TEST(PreferencePages, AnimatedSwitchEndsAtEachPagesSizeWithTheTopLeftFixed)
{
    PrefDlg d;
    d.InitApp(0, false);
    d.move(120, 90);
    d.show();
    const QPoint topLeft = d.geometry().topLeft();
    // ToolItem1 is triggered twice, so switching to the page already shown must still start an
    // animation.
    for (QAction* item : {d.ToolItem3, d.ToolItem2, d.ToolItem1, d.ToolItem1}) {
        SCOPED_TRACE(qPrintable(item->objectName()));
        item->trigger();
        const auto page = prefdlg::pageInfo(prefdlg::GetPageNo(item->objectName()));
        EXPECT_EQ(d.windowTitle(), page.title);
        EXPECT_TRUE(item->isChecked());
        QPropertyAnimation* anim = d.pageAnimation();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->duration(), 400);
        EXPECT_EQ(anim->state(), QAbstractAnimation::Running);
        // Jumping to the end of the 400 ms animation applies its final geometry at once, without
        // waiting on the event loop.
        anim->setCurrentTime(anim->duration());
        EXPECT_EQ(d.contentSize(), QSize(page.width, page.height));
        EXPECT_EQ(d.geometry().topLeft(), topLeft);
    }
}

// The dialog's values reach the next print run: its scale comes from the
// resolution (5 device units per point at 360 dpi, 1 at 72 dpi) times the
// assumed over the measured month width of the page size.
TEST_F(PreferencesDialog, ResolutionAndMeasuredWidthChangeTheNextPrintRunsScale)
{
    // The size index picks the measured-width entry, 40 plus the index: 0 is FD, 2 is CD 12x14 and
    // 3 is CD 12x12.
    const auto scaleOf = [](int64_t size) {
        return print::requestedPageScale(print::sizeCorrectionFactor(size, Globals::gPref, Globals::gSheetW),
                                         Globals::gPref[prefs::kLowResolution]);
    };
    EXPECT_DOUBLE_EQ(scaleOf(0), 5.0);

    run([](PrefDlg& d) {
        d.RadioButton2->setChecked(true);
        d.PushButton2->click();
    });
    // At the low resolution with unchanged widths, the factor is 1, so the scale is 1 × 1.
    EXPECT_DOUBLE_EQ(scaleOf(0), 1.0);

    run([](PrefDlg& d) {
        d.EditField1->setText(QStringLiteral("45"));   // floppy: 900 / 450
        d.EditField3->setText(QStringLiteral("119.0")); // CD 12x14 as assumed
        d.EditField4->setText(QStringLiteral("150"));   // CD 12x12: 1200 / 1500
        d.PushButton2->click();
    });
    // FD now gives 900 / 450 = 2, CD 12x14 gives 1190 / 1190 = 1, and CD 12x12 gives 1200 / 1500 =
    // 0.8, each times 1.
    EXPECT_DOUBLE_EQ(scaleOf(0), 2.0);
    EXPECT_DOUBLE_EQ(scaleOf(2), 1.0);
    EXPECT_DOUBLE_EQ(scaleOf(3), 0.8);

    run([](PrefDlg& d) {
        d.RadioButton1->setChecked(true);
        d.PushButton2->click();
    });
    // Back at the high resolution, each factor is multiplied by 5: 2 × 5 = 10 and 0.8 × 5 = 4.
    EXPECT_DOUBLE_EQ(scaleOf(0), 10.0);
    EXPECT_DOUBLE_EQ(scaleOf(3), 4.0);
}
