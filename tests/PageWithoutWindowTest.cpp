// A month page, its JPEG export and a year's print run made from a design
// record and an anniversary list alone: no window is created on the way.
#include "PageTestSupport.h"
#include "PdfTestSupport.h"

#include "print/PageExport.h"
#include "print/PageSetupStore.h"
#include "print/PrintRun.h"
#include "render/PageSource.h"
#include "platform/PreferenceSlots.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using documents::DesignKey;

namespace {

constexpr int64_t kHolidayColour = 0xC000C0;

// April 2020 on the floppy page (first column Sunday): the 1st is a
// Wednesday, so the 15th lies in row 2 and the 29th, Showa Day, in row 4,
// both in column 3 (x 110 to 145). Rows start at y 39, 82, 125, 168, 211.
struct AprilPage {
    documents::DesignRecord design = testsupport::pageDesign(0);
    anniversaries::AnniversaryList anniversaries;
    platform::Picture lastMonthPicture;

    AprilPage()
    {
        design.set(DesignKey::holName, 1);   // holidays in colour, no names
        design.set(DesignKey::annName, 3);   // anniversaries with a filled cell
        design.set(DesignKey::dayColorH, kHolidayColour);
        anniversaries.append(anniversaries::Anniversary{int64_t(0), int64_t(4), int64_t(15), QStringLiteral("記念")});
    }

    render::PageSource source() { return render::PageSource{design, anniversaries, lastMonthPicture, {}}; }
};

int topLevelCount()
{
    return int(QApplication::topLevelWidgets().size());
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Text is thin and smoothed: its ink is told by its hue, not its exact colour.
enum class Hue { Red, Blue, Magenta };

bool ofHue(const QColor& c, Hue hue)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    switch (hue) {
    case Hue::Red:
        return r - g > 40 && r - b > 40;
    case Hue::Blue:
        return b - r > 40 && b - g > 40;
    case Hue::Magenta:
        return r - g > 40 && b - g > 40;
    }
    return false;
}

// Pixels of a hue in the rectangle [x0, x1) x [y0, y1).
int inkOf(const QImage& image, Hue hue, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += ofHue(image.pixelColor(x, y), hue) ? 1 : 0;
    return n;
}

QImage drawn(const render::PageSource& source, int64_t year, int64_t month)
{
    QImage page = testsupport::whitePage(255, 260);
    QPainter g(&page);
    render::drawPage(render::PageTarget{g, 0, 0, 1.0}, source, year, month);
    return page;
}

TEST(PageWithoutWindow, DrawsTheMonthFromTheDesignAndTheAnniversaries)
{
    const int windowsBefore = topLevelCount();
    AprilPage april;
    const QImage page = drawn(april.source(), 2020, 4);

    // The title "2020.4" from x 10 with its baseline at y 24, in the title colour.
    EXPECT_GT(inkOf(page, Hue::Red, 10, 12, 60, 25), 10);
    EXPECT_EQ(inkOf(page, Hue::Red, 0, 26, 255, 260), 0);
    // The weekday header 3 points right of each column line, 2 above the grid.
    EXPECT_GT(inkOf(page, Hue::Blue, 8, 27, 20, 38), 5);
    EXPECT_EQ(inkOf(page, Hue::Blue, 0, 39, 255, 260), 0);
    // The frame: the left grid line from y 39 to 254, the top line from x 5 to 250.
    EXPECT_EQ(page.pixelColor(5, 100), QColor(0x00, 0xC0, 0x00));
    EXPECT_EQ(page.pixelColor(200, 39), QColor(0x00, 0xC0, 0x00));
    EXPECT_EQ(page.pixelColor(5, 30), QColor(Qt::white));
    // Showa Day's number in the holiday colour, at the top left of its cell.
    EXPECT_GT(inkOf(page, Hue::Magenta, 112, 212, 128, 224), 5);
    EXPECT_EQ(inkOf(page, Hue::Magenta, 0, 0, 255, 211), 0);
    EXPECT_EQ(inkOf(page, Hue::Magenta, 146, 211, 255, 260), 0);
    // The 15th's cell filled in the anniversary colour, away from its texts.
    EXPECT_EQ(page.pixelColor(140, 160), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(page.pixelColor(140, 117), QColor(Qt::white)) << "the cell above is not filled";

    EXPECT_EQ(topLevelCount(), windowsBefore);
}

TEST(PageWithoutWindow, RowsWithoutATableComeFromTheKeptOnes)
{
    // An "extra" of 2 has no row table: the page is drawn on the rows its
    // holder kept, and without any it has no grid.
    AprilPage april;
    april.design.set(DesignKey::extra, 2);
    const QImage bare = drawn(april.source(), 2020, 4);
    EXPECT_EQ(bare.pixelColor(5, 100), QColor(Qt::white));
    EXPECT_EQ(bare.pixelColor(200, 39), QColor(Qt::white));

    render::PageSource kept = april.source();
    kept.keptWeekLine = {74, 110, 146, 182, 218, 254}; // the floppy rows with mini calendars
    const QImage page = drawn(kept, 2020, 4);
    EXPECT_EQ(page.pixelColor(200, 74), QColor(0x00, 0xC0, 0x00));
    EXPECT_EQ(page.pixelColor(200, 39), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(5, 60), QColor(Qt::white)) << "the vertical lines start at the kept top";
    EXPECT_EQ(page.pixelColor(5, 100), QColor(0x00, 0xC0, 0x00));
}

TEST(PageWithoutWindow, MonthWithoutItsOwnPictureShowsTheOneTakenLast)
{
    AprilPage april;
    april.design.set(DesignKey::pictMode, 2); // fitted to the page
    april.design.set(DesignKey::pictKind, 2); // one picture per month
    QImage cyan(4, 4, QImage::Format_RGB32);
    cyan.fill(Qt::cyan);
    april.design.set(DesignKey::pict4, cyan);

    EXPECT_EQ(drawn(april.source(), 2020, 3).pixelColor(2, 2), QColor(Qt::white)) << "none taken yet";
    EXPECT_EQ(drawn(april.source(), 2020, 4).pixelColor(2, 2), QColor(Qt::cyan));
    EXPECT_EQ(april.lastMonthPicture, cyan) << "the source's holder keeps it";
    EXPECT_EQ(drawn(april.source(), 2020, 5).pixelColor(2, 2), QColor(Qt::cyan));
}

TEST(PageWithoutWindow, ExportsTheStartMonthAsAJpegOfThePageSize)
{
    const int windowsBefore = topLevelCount();
    AprilPage april;
    april.design.set(DesignKey::line, 3); // a band of the line colour wide enough to survive JPEG
    QTemporaryDir dir;
    platform::ScopedScriptedDialogs dialogs;
    platform::RememberedFolder exportFolder([&dir] { return dir.path(); });
    dialogs->fileAnswers.push_back(dir.filePath(QStringLiteral("april")));

    const print::ExportResult result = print::exportPage(nullptr, april.source(), exportFolder);
    EXPECT_EQ(result.outcome, print::ExportOutcome::Written);
    EXPECT_EQ(result.path, dir.filePath(QStringLiteral("april.jpg")));

    QImageReader reader(result.path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    ASSERT_EQ(image.size(), QSize(255, 260));
    EXPECT_TRUE(near(image.pixelColor(1, 258), Qt::white, 3));
    EXPECT_TRUE(near(image.pixelColor(5, 100), QColor(0x00, 0xC0, 0x00), 24));
    EXPECT_TRUE(near(image.pixelColor(140, 160), QColor(0xFF, 0xFF, 0x00), 24));
    EXPECT_GT(inkOf(image, Hue::Red, 10, 12, 60, 25), 10);
    EXPECT_EQ(topLevelCount(), windowsBefore);

    // A file that cannot be written is handed back, not told.
    const QString folder = dir.filePath(QStringLiteral("taken.jpg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs->fileAnswers.push_back(folder);
    const print::ExportResult failed = print::exportPage(nullptr, april.source(), exportFolder);
    EXPECT_EQ(failed.outcome, print::ExportOutcome::Failed);
    EXPECT_EQ(failed.path, folder);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
}

TEST(PageWithoutWindow, PrintsAYearToPdf)
{
    const int windowsBefore = topLevelCount();
    QTemporaryDir dir;
    platform::ScopedScriptedDialogs dialogs;
    QPrinter a4;
    a4.setOutputFormat(QPrinter::PdfFormat);
    a4.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                 QPageLayout::Point));
    platform::Dictionary setup;
    print::printSetupParam(setup, a4);
    const std::array<int64_t, 4> sheetW{900, 1300, 1190, 1200};
    std::array<int64_t, 51> pref{};
    pref[prefs::kLowResolution] = 1;  // 72 dpi
    pref[prefs::kOneJob] = 1; // the year as one job
    for (int i = 0; i < 4; ++i)
        pref[prefs::kMeasuredWidth + size_t(i)] = sheetW[size_t(i)];

    // A year is two sheets of six floppy pages, or six sheets of two CD pages.
    struct Case { int64_t size; int sheets; };
    for (const Case c : {Case{0, 2}, Case{1, 6}}) {
        SCOPED_TRACE(c.size);
        AprilPage april;
        april.design.set(DesignKey::size, c.size);
        const QString file = dir.filePath(QStringLiteral("year%1.pdf").arg(c.size));
        dialogs->printerAnswers.push_back([file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
            return true;
        });
        const render::PageSize page = render::pageSizeOf(c.size);
        print::PrintContext ctx{april.design, pref,        sheetW, setup, nullptr, page.width,
                                page.height,  print::pageDrawerOf(april.source()), {}, {}};
        EXPECT_EQ(print::PrintRun(std::move(ctx)).run(), print::RunNotice::None);
        EXPECT_EQ(testsupport::pdfPages(file), c.sheets);

        if (testsupport::haveTool("pdftotext")) {
            // The twelve titles from April 2020 to March 2021, in order.
            testsupport::expectTwelveTitlesInOrder(testsupport::pdfText(file), 2020, 4);
        }
    }
    EXPECT_EQ(topLevelCount(), windowsBefore);
}

} // namespace
