// A print run of the main window: its month pages land on the sheet at the
// placed positions and the print scale, in month order, under the cut lines.
#include "PageTestSupport.h"
#include "PdfTestSupport.h"
#include "PrefsFolderFixture.h"

#include "app/Globals.h"
#include "mainwindow/Window1.h"
#include "print/PageSetupStore.h"
#include "platform/PreferenceSlots.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using documents::DesignKey;

namespace {

class PrintSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Globals::gPref.fill(0);
        Globals::gPref[prefs::kOneJob] = 1;
        for (int i = 0; i < 4; ++i)
            Globals::gPref[prefs::kMeasuredWidth + size_t(i)] = Globals::gSheetW[size_t(i)];
        Globals::gPrintSetup = testsupport::a4PageSetupRecord();
    }
    void printToPdf(Window1& window, const QString& file)
    {
        dialogs->printerAnswers.push_back([file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
            return true;
        });
        window.PrintSheet();
    }

    QTemporaryDir dir;
    testsupport::SavedPreferences saved;
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(PrintSheetTest, FloppyYearPrintsTitlesInOrderAndGridsAtThePlacedPositions)
{
    Window1 window;
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::stYY, 2024);
    d.set(DesignKey::stMM, 11);
    window.pDataset = d;
    window.InitWeekLine();
    const QString file = dir.filePath(QStringLiteral("year.pdf"));
    printToPdf(window, file);
    ASSERT_EQ(testsupport::pdfPages(file), 2);
    EXPECT_EQ(window.pDataset, d) << "a print run never changes the design";

    if (testsupport::haveTool("pdftotext")) {
        testsupport::expectTwelveTitlesInOrder(testsupport::pdfText(file), 2024, 11);
    }

    if (!testsupport::haveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const testsupport::Gray sheet = testsupport::rasterize(file, 1, dir.filePath(QStringLiteral("year")));
    ASSERT_GT(sheet.w, 0);
    auto px = [](double points) { return int(90 + 5 * points); };
    const int dark = 160;
    // Page 1 at (24, 13), page 6 at (279, 533): the grid's left line (x 5)
    // and right line (x 250) run from y 39 to 254 of the page.
    for (double y = 60; y < 250; y += 20) {
        EXPECT_LT(sheet.near(px(24 + 5), px(13 + y)), dark) << y;
        EXPECT_LT(sheet.near(px(279 + 250), px(533 + y)), dark) << y;
    }
    // Below the grid the page is blank; the crop marks are there.
    EXPECT_GT(sheet.near(px(24 + 20), px(13 + 257)), 240);
    EXPECT_LT(sheet.near(px(10), px(13)), dark);
    EXPECT_LT(sheet.near(px(534), px(800)), dark);
}

TEST_F(PrintSheetTest, ALyingA4PageSetupIsAskedAboutBeforeTheJobOpens)
{
    // A floppy year on A4 lying: three rows of pages are taller than the
    // printable area. The window asks first; キャンセル, the answer of a
    // user who presses Return, prints nothing and opens no job; 印刷 prints
    // the two sheets.
    Window1 window;
    window.pDataset = testsupport::pageDesign(0);
    window.InitWeekLine();
    Globals::gPrintSetup = testsupport::a4PageSetupRecord(QPageLayout::Landscape);
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.pdf"));
    printToPdf(window, cancelled);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, platform::ShownDialog::Alert);
    EXPECT_EQ(dialogs->shown[0].parent, &window);
    EXPECT_EQ(dialogs->shown[0].alert.message, QStringLiteral("用紙に収まらないカレンダーがあります。"));
    EXPECT_TRUE(dialogs->shown[0].alert.cancelIsDefault);
    EXPECT_FALSE(QFileInfo::exists(cancelled));

    dialogs->shown.clear();
    dialogs->printerAnswers.clear();
    dialogs->alertAnswers.push_back(platform::AlertAction);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printToPdf(window, printed);
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[0].kind, platform::ShownDialog::Alert);
    EXPECT_EQ(dialogs->shown[1].kind, platform::ShownDialog::Print);
    EXPECT_EQ(testsupport::pdfPages(printed), 2);

    // Upright, the pages fit: nothing is asked.
    dialogs->shown.clear();
    Globals::gPrintSetup = testsupport::a4PageSetupRecord(QPageLayout::Portrait);
    const QString upright = dir.filePath(QStringLiteral("upright.pdf"));
    printToPdf(window, upright);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, platform::ShownDialog::Print);
    EXPECT_EQ(testsupport::pdfPages(upright), 2);
}

} // namespace
