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

} // namespace
