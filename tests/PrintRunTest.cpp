// Print runs to PDF files through the scripted print dialogs: sheets, jobs,
// page ranges, the print scale, and what lands on the paper.
#include "PdfTestSupport.h"

#include "mainwindow/OutputNotices.h"
#include "platform/Files.h"
#include "print/PageSetupKeys.h"
#include "print/PageSetupStore.h"
#include "print/PrintRun.h"
#include "platform/PreferenceSlots.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

#include <vector>

using documents::DesignKey;

using namespace testsupport;

namespace {

// ---- the print scale -------------------------------------------------------

TEST(PrintScale, ResolutionMeasuredWidthAndGrantedResolution)
{
    // Assumed widths of the four page sizes, indexed by size (0 floppy, then the three CD sizes),
    // in tenths of a millimetre: a "91.0 mm" case stores 910. The correction factor is the assumed
    // width over the measured one, so 900 / 910 gives 0.98901… and 1300 / 1250 gives 1.04.
    const std::array<int64_t, 4> sheetW{900, 1300, 1190, 1200};
    // One case runs through the whole chain: the size and its measured width give the factor; the
    // factor and the resolution preference give the scale; the scale gives the requested
    // resolution; the printer's granted resolution gives the final scale.
    struct Case {
        const char* name;
        int64_t size, measured, resolutionPref;
        int granted;
        double factor, scale;
        int requested;
        double grantedScale;
    };
    // High resolution (preference 0) asks 72 × 5 × factor dpi, rounded: 72 × 4.945… = 356.04
    // becomes 356. Granting less scales down in proportion, 5 × 300 / 360 = 4.1667. Granting more
    // keeps the asked scale. Low resolution (any nonzero preference) is always 72 dpi at scale 1.
    const Case cases[] = {
        {"high, defaults", 0, 900, 0, 360, 1.0, 5.0, 360, 5.0},
        {"high, granted 300", 0, 900, 0, 300, 1.0, 5.0, 360, 4.166666666666667},
        {"high, granted more", 0, 900, 0, 720, 1.0, 5.0, 360, 5.0},
        {"low, defaults", 0, 900, 1, 72, 1.0, 1.0, 72, 1.0},
        {"low, any other value", 2, 1190, 7, 72, 1.0, 1.0, 72, 1.0},
        {"floppy measured 91.0 mm", 0, 910, 0, 356, 0.989010989010989, 4.945054945054945, 356, 4.945054945054945},
        {"floppy 91.0 mm, granted 300", 0, 910, 0, 300, 0.989010989010989, 4.945054945054945, 356, 4.167181133473268},
        {"CD 13x13 measured 125.0 mm", 1, 1250, 0, 374, 1.04, 5.2, 374, 5.2},
        // Not a usable divisor: counts as the assumed width.
        {"measured 0", 0, 0, 0, 360, 1.0, 5.0, 360, 5.0},
        {"measured negative", 3, -1200, 0, 360, 1.0, 5.0, 360, 5.0},
    };
    // Each case starts with every measured width equal to its assumed one, so only the slot of the
    // case's own size differs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<int64_t, 51> pref{};
        for (int i = 0; i < 4; ++i)
            pref[prefs::kMeasuredWidth + size_t(i)] = sheetW[size_t(i)];
        pref[prefs::kMeasuredWidth + size_t(c.size)] = c.measured;
        // Each stage takes the previous stage's output, not the expected value, so a wrong result
        // is reported at the first stage that produces it.
        const double factor = print::sizeCorrectionFactor(c.size, pref, sheetW);
        EXPECT_DOUBLE_EQ(factor, c.factor);
        const double scale = print::requestedPageScale(factor, c.resolutionPref);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        const int requested = print::requestedResolution(scale);
        EXPECT_EQ(requested, c.requested);
        EXPECT_DOUBLE_EQ(print::grantedPageScale(scale, requested, c.granted), c.grantedScale);
    }
    // A stored width far from the assumed one (the dialog refuses those,
    // an older or damaged "pref" may hold them) corrects by at most 2x.
    const struct {
        const char* name;
        int64_t size, measured;
        double factor;
    } bounded[] = {
        {"floppy measured 0.1 mm", 0, 1, 2.0},
        {"floppy measured 44 mm", 0, 440, 2.0},
        {"floppy measured half", 0, 450, 2.0},
        {"floppy measured twice", 0, 1800, 0.5},
        {"CD 12x12 measured 10 m", 3, 100000, 0.5},
        {"CD 13x13 measured the largest number", 1, std::numeric_limits<int64_t>::max(), 0.5},
    };
    // Here the other three width slots stay zero. Each case still expects its bounded factor, so
    // only the slot of the named size is read.
    for (const auto& c : bounded) {
        SCOPED_TRACE(c.name);
        std::array<int64_t, 51> pref{};
        // The factor is clamped to [0.5, 2]. 900 / 1 would be 900 and is cut to 2. 900 / 450 is
        // exactly 2. 1200 / 100000 is 0.012 and is raised to 0.5.
        pref[prefs::kMeasuredWidth + size_t(c.size)] = c.measured;
        EXPECT_DOUBLE_EQ(print::sizeCorrectionFactor(c.size, pref, sheetW), c.factor);
    }
    // A page size outside the four gets no correction rather than a zero scale.
    std::array<int64_t, 51> pref{};
    // Sizes 4 and -1 lie outside the width table and fall back to a factor of 1.
    EXPECT_EQ(print::sizeCorrectionFactor(4, pref, sheetW), 1.0);
    EXPECT_EQ(print::sizeCorrectionFactor(-1, pref, sheetW), 1.0);
    // A tiny scale still asks for a resolution a printer can take.
    EXPECT_EQ(print::requestedResolution(0.001), 1);
}

// The sheet count depends on the print kind and the size. A year (kind 0) is two floppy sheets of
// six pages, or six CD sheets of two pages. One sheet (kind 1) is one sheet for every size.
TEST(PrintScale, SheetsOfARun)
{
    EXPECT_EQ(print::sheetCountOf(0, 0), 2);
    for (int64_t size : {1, 2, 3})
        EXPECT_EQ(print::sheetCountOf(0, size), 6);
    for (int64_t size : {0, 1, 2, 3})
        EXPECT_EQ(print::sheetCountOf(1, size), 1);
}

// ---- runs ------------------------------------------------------------------

struct Drawn {
    // The arguments of one drawPage call, kept so tests can check order, placement and scale.
    int64_t left, top;
    double scale;
    int64_t year, month;
};

// A mark unique to each month, with the year zero-padded to four digits and the month to two:
// label(2024, 11) is "M202411" and label(2025, 1) is "M202501". PDF text and the months recorded
// can then be matched.
QString label(int64_t year, int64_t month)
{
    return QStringLiteral("M%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

class PrintRunTest : public ::testing::Test {
protected:
    // Each test starts from a floppy year from November 2024, with no cut line, all sheets in one
    // job, and measured widths equal to the assumed ones (factor 1). Page setup is an A4 record.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        design.set(DesignKey::size, platform::Value(0));
        design.set(DesignKey::prKind, platform::Value(0));
        design.set(DesignKey::stYY, platform::Value(2024));
        design.set(DesignKey::stMM, platform::Value(11));
        design.set(DesignKey::cutline, platform::Value(0));
        design.set(DesignKey::lineColor, platform::Value(0));
        pref[prefs::kOneJob] = 1;
        for (int i = 0; i < 4; ++i)
            pref[prefs::kMeasuredWidth + size_t(i)] = sheetW[size_t(i)];
        setup = testsupport::a4PageSetupRecord();
    }

    // The page size in points for each size index; pageW and pageH must follow the design's size
    // because the context and the sheet placement read them. The size must be 0 to 3, since the
    // arrays are indexed without a check.
    void setSize(int64_t size)
    {
        static constexpr int64_t w[4] = {255, 368, 337, 340}, h[4] = {260, 365, 391, 340};
        design.set(DesignKey::size, platform::Value(size));
        pageW = w[size];
        pageH = h[size];
    }

    // The three trailing empty members are the callbacks set just below; the context refers to the
    // fixture's own design, preferences and setup.
    print::PrintContext context()
    {
        print::PrintContext ctx{design, pref, sheetW, setup, &window, pageW, pageH, {}, {}, {}};
        // Records the call, then writes the month's label 40 right and 120 down from the page
        // corner, scaled like the page.
        ctx.drawPage = [this](QPainter& g, int64_t left, int64_t top, double scale, int64_t year, int64_t month) {
            drawn.push_back({left, top, scale, year, month});
            // A mark of the month inside the page, away from every cut line.
            QFont f(QStringLiteral("IPAGothic"));
            // The font is never smaller than one pixel, even at very small scales.
            f.setPixelSize(std::max(1, int(10 * scale)));
            g.setFont(f);
            g.setPen(Qt::black);
            g.drawText(QPointF((left + 40) * scale, (top + 120) * scale), label(year, month));
        };
        // Page setup writes back into the fixture's setup record, so a confirmed dialog changes
        // what later jobs use.
        ctx.pageSetupCommand = [this] { print::printSetup(&window, setup); };
        ctx.confirmPagesBeyondArea = [this] { return notices::askToPrintBeyondArea(&window); };
        return ctx;
    }

    // A run as the window makes it: what the run hands back is shown on the window.
    void run() { notices::showPrintNotice(&window, print::PrintRun(context()).run()); }

    QString out(const QString& name = QStringLiteral("out.pdf")) const { return dir.filePath(name); }

    // A print dialog the user confirms with "save as PDF" to path.
    static std::function<bool(QPrinter&)> toPdf(const QString& path, int from = 0, int to = 0, int dpi = 0)
    {
        // A positive from sets a page range from..to; a nonzero dpi sets the printer resolution,
        // and -1 is used to leave none granted. Returning true confirms the dialog.
        return [=](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
            if (from > 0) {
                p.setPrintRange(QPrinter::PageRange);
                p.setFromTo(from, to);
            }
            if (dpi != 0)
                p.setResolution(dpi);
            return true;
        };
    }

    std::vector<std::pair<int64_t, int64_t>> months() const
    {
        std::vector<std::pair<int64_t, int64_t>> m;
        for (const auto& d : drawn)
            m.emplace_back(d.year, d.month);
        return m;
    }

    // Scripted dialogs take their answers from queues; a dialog with no answer left counts as
    // cancelled.
    QTemporaryDir dir;
    QWidget window;
    documents::DesignRecord design;
    // Zero except what SetUp writes.
    std::array<int64_t, 51> pref{};
    const std::array<int64_t, 4> sheetW{900, 1300, 1190, 1200};
    platform::Dictionary setup;
    int64_t pageW = 255, pageH = 260;
    std::vector<Drawn> drawn;
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(PrintRunTest, FloppyYearIsTwoSheetsOfSixMonthsInOneJob)
{
    // One print answer: a single job for both sheets.
    dialogs->printerAnswers.push_back(toPdf(out()));
    run();
    EXPECT_EQ(pdfPages(out()), 2);
    const auto shown = dialogs->shownOf(platform::ShownDialog::Print);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].parent, &window);
    // The dialog's last page is bounded to the run's two sheets.
    EXPECT_EQ(shown[0].lastPage, 2); // the range is bounded to the two sheets

    // November 2024 to April 2025 on the first sheet, May to October on the second.
    const std::vector<std::pair<int64_t, int64_t>> expected = {
        {2024, 11}, {2024, 12}, {2025, 1}, {2025, 2}, {2025, 3}, {2025, 4},
        {2025, 5},  {2025, 6},  {2025, 7}, {2025, 8}, {2025, 9}, {2025, 10}};
    EXPECT_EQ(months(), expected);
    ASSERT_EQ(drawn.size(), 12u);
    // Two columns 255 points apart (the floppy page width) and three rows 260 apart (its height),
    // starting at (24, 13) on A4. Sheet two repeats sheet one's places.
    const std::pair<int64_t, int64_t> pos[6] = {{24, 13}, {279, 13}, {24, 273}, {279, 273}, {24, 533}, {279, 533}};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(drawn[i].left, pos[i % 6].first);
        EXPECT_EQ(drawn[i].top, pos[i % 6].second);
        // Scale 5 because the factor is 1 at high resolution.
        EXPECT_EQ(drawn[i].scale, 5.0);
    }
}

TEST_F(PrintRunTest, SheetsPerRangeAndSize)
{
    struct Case { const char* name; int64_t size, prKind; int pages; size_t draws; };
    // CD sizes put two pages on a sheet, floppy six, so the draw counts are the sheet count times
    // that.
    const Case cases[] = {
        {"CD year", 1, 0, 6, 12},
        {"CD 12x14 year", 2, 0, 6, 12},
        {"floppy one sheet", 0, 1, 1, 6},
        {"CD one sheet", 3, 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawn.clear();
        setSize(c.size);
        design.set(DesignKey::prKind, platform::Value(c.prKind));
        // Each case writes its own file, its name with spaces made underscores, so no case reads
        // another's PDF.
        const QString file = out(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + ".pdf");
        dialogs->printerAnswers.push_back(toPdf(file));
        run();
        EXPECT_EQ(pdfPages(file), c.pages);
        EXPECT_EQ(drawn.size(), c.draws);
        // The print dialog's range can name no sheet past the run's last.
        const auto asked = dialogs->shownOf(platform::ShownDialog::Print);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().lastPage, c.pages);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front().year, 2024);
        EXPECT_EQ(drawn.front().month, 11);
    }
}

TEST_F(PrintRunTest, PageRangeStepsOverTheSheetsOutsideIt)
{
    // A CD year holds two months a sheet, so sheets 2 and 3 are January to April 2025. Skipped
    // sheets still move the months on.
    setSize(1);
    dialogs->printerAnswers.push_back(toPdf(out(), 2, 3));
    run();
    EXPECT_EQ(pdfPages(out()), 2);
    // Sheet 1 (November, December) is stepped over.
    const std::vector<std::pair<int64_t, int64_t>> expected = {{2025, 1}, {2025, 2}, {2025, 3}, {2025, 4}};
    EXPECT_EQ(months(), expected);
}

TEST_F(PrintRunTest, RangeThatSelectsNoSheetMakesNoPage)
{
    setSize(1);
    // The range starts past the six sheets of the run.
    dialogs->printerAnswers.push_back(toPdf(out(), 7, 9));
    run();
    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(QFileInfo::exists(out())) << "no blank page";

    // A job hands back the month after everything it stepped over.
    print::PrintRun job(context());
    dialogs->printerAnswers.push_back(toPdf(out(), 7, 9));
    int64_t year = 2024, month = 11;
    EXPECT_TRUE(job.job(6, false, year, month));
    EXPECT_EQ(year, 2025);
    EXPECT_EQ(month, 11);
}

TEST_F(PrintRunTest, OneJobPerSheetWritesNumberedFilesBesideTheFirst)
{
    setSize(1);
    // A job per sheet: one print dialog each.
    pref[prefs::kOneJob] = 0;
    // Every dialog returns the same path; later jobs get -2 to -6 beside the first.
    for (int i = 0; i < 6; ++i)
        dialogs->printerAnswers.push_back(toPdf(out())); // the user keeps the proposed name
    run();
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Print).size(), 6u);
    // Each job is one sheet: its range has nothing else to name.
    for (const auto& asked : dialogs->shownOf(platform::ShownDialog::Print))
        EXPECT_EQ(asked.lastPage, 1);
    EXPECT_EQ(pdfPages(out()), 1);
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(pdfPages(out(QStringLiteral("out-%1.pdf").arg(k))), 1) << k;
    EXPECT_EQ(drawn.size(), 12u);
    EXPECT_EQ(drawn.back().year, 2025);
    EXPECT_EQ(drawn.back().month, 10);
}

TEST_F(PrintRunTest, OneJobPerSheetWithoutLaterDialogs)
{
    setSize(1);
    pref[prefs::kOneJob] = 0;
    // Only the first dialog is shown; the later jobs pick their file names themselves.
    pref[prefs::kNoPrintDialogAfterFirst] = 1;
    // A file that was there before is never written over.
    QFile old(out(QStringLiteral("out-2.pdf")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep");
    old.close();

    dialogs->printerAnswers.push_back(toPdf(out()));
    run();
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Print).size(), 1u);
    EXPECT_EQ(drawn.size(), 12u);
    EXPECT_EQ(platform::readWholeFile(out(QStringLiteral("out-2.pdf"))).value_or(QByteArray()), QByteArray("keep"));
    // Only one-page PDFs are counted, so the kept "keep" file is not counted; six written files
    // means the one that took out-2.pdf went to another name.
    int files = 0;
    for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("out*.pdf")}))
        if (pdfPages(dir.filePath(f)) == 1)
            ++files;
    EXPECT_EQ(files, 6);
}

TEST_F(PrintRunTest, CancellingTheThirdDialogStopsAfterTwoSheets)
{
    setSize(1);
    pref[prefs::kOneJob] = 0;
    dialogs->printerAnswers.push_back(toPdf(out()));
    dialogs->printerAnswers.push_back(toPdf(out()));
    // the third dialog is cancelled (no answer left)
    run();
    // Two confirmed, then one cancelled dialog; the run ends there, with four months drawn.
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Print).size(), 3u);
    EXPECT_EQ(pdfPages(out()), 1);
    EXPECT_EQ(pdfPages(out(QStringLiteral("out-2.pdf"))), 1);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).size(), 2);
    const std::vector<std::pair<int64_t, int64_t>> expected = {{2024, 11}, {2024, 12}, {2025, 1}, {2025, 2}};
    EXPECT_EQ(months(), expected);
}

TEST_F(PrintRunTest, PagesBeyondThePrintableAreaAreAskedAboutOnceBeforeTheFirstJobOpens)
{
    // A4 with 18-point margins lying (806 x 559 points) is too short for
    // three floppy rows or two CD pages; upright (559 x 806) it holds them.
    struct Case {
        const char* name;
        QPageLayout::Orientation orientation;
        int64_t size;
        bool oneJob;
        // Whether the alert is answered with its action button.
        bool print; // the answer: 印刷, else キャンセル (the default)
        bool asked;
        int printDialogs;
        size_t draws;
    };
    // Lying A4 is 559 points tall: three floppy rows end at 13 + 3 × 260 = 793, and two CD pages
    // need 730. Upright it is 806 tall: 793 fits, and two 391-tall pages need 782.
    const Case cases[] = {
        {"floppy lying, キャンセル", QPageLayout::Landscape, 0, true, false, true, 0, 0},
        {"floppy lying, 印刷", QPageLayout::Landscape, 0, true, true, true, 1, 12},
        {"CD lying, a job per sheet, キャンセル", QPageLayout::Landscape, 1, false, false, true, 0, 0},
        {"CD lying, a job per sheet, 印刷", QPageLayout::Landscape, 1, false, true, true, 6, 12},
        {"floppy upright", QPageLayout::Portrait, 0, true, true, false, 1, 12},
        {"CD 12x14 upright, a job per sheet", QPageLayout::Portrait, 2, false, true, false, 6, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case shares the fixture's scripted queues, so they are emptied first.
        platform::ScriptedDialogs& script = *dialogs;
        script.shown.clear();
        script.alertAnswers.clear();
        script.printerAnswers.clear();
        drawn.clear();
        setup = testsupport::a4PageSetupRecord(c.orientation);
        const int64_t w = setup.value(print::PageSetupKey::Width).toInteger();
        const int64_t h = setup.value(print::PageSetupKey::Height).toInteger();
        const bool lying = c.orientation == QPageLayout::Landscape;
        EXPECT_EQ(w, lying ? 806 : 559);
        EXPECT_EQ(h, lying ? 559 : 806);
        setSize(c.size);
        pref[prefs::kOneJob] = c.oneJob ? 1 : 0;
        const QString file = out(QStringLiteral("case.pdf"));
        // The file names are shared by all cases; earlier files are removed so an existence check
        // sees only this case.
        QFile::remove(file);
        for (int k = 2; k <= 6; ++k)
            QFile::remove(out(QStringLiteral("case-%1.pdf").arg(k)));
        // Without a queued answer the alert takes its default, cancel.
        if (c.print)
            script.alertAnswers.push_back(platform::AlertAction);
        // Six print answers are enough for any case; only as many as needed are taken.
        for (int i = 0; i < 6; ++i)
            script.printerAnswers.push_back(toPdf(file));
        run();

        const auto alerts = script.shownOf(platform::ShownDialog::Alert);
        // The question comes once a run, even with a job per sheet.
        ASSERT_EQ(alerts.size(), c.asked ? 1u : 0u) << "once a run, not once a sheet";
        EXPECT_EQ(int(script.shownOf(platform::ShownDialog::Print).size()), c.printDialogs);
        EXPECT_EQ(drawn.size(), c.draws);
        if (!c.asked)
            continue;
        // Asked before anything of the job: the first thing shown.
        EXPECT_EQ(script.shown.front().kind, platform::ShownDialog::Alert);
        const platform::AlertRequest& q = alerts[0].alert;
        EXPECT_EQ(alerts[0].parent, &window);
        EXPECT_EQ(q.buttons, 2);
        EXPECT_EQ(q.cancelCaption, QStringLiteral("キャンセル"));
        EXPECT_EQ(q.actionCaption, QStringLiteral("印刷"));
        EXPECT_TRUE(q.cancelIsDefault);
        EXPECT_EQ(q.message, QStringLiteral("用紙に収まらないカレンダーがあります。"));
        EXPECT_TRUE(q.explanation.contains(QStringLiteral("ページ設定"))) << q.explanation.toStdString();
        if (!c.print) {
            EXPECT_FALSE(QFileInfo::exists(file)) << "no job was opened";
            continue;
        }
        // Printed as before: the placement's positions, cut or not.
        EXPECT_EQ(pdfPages(file), c.oneJob ? 2 : 1);
        print::SheetPositions pos{};
        print::getSheetPos(pos, c.size, w, h, pageW, pageH);
        for (size_t i = 0; i < drawn.size(); ++i) {
            // pos[0][0] holds the pages per sheet; the places of the pages follow from index 1, so
            // draw i goes to place i % count + 1.
            const size_t page = i % size_t(pos[0][0]) + 1;
            EXPECT_EQ(drawn[i].left, pos[page][0]) << i;
            EXPECT_EQ(drawn[i].top, pos[page][1]) << i;
        }
    }
}

TEST_F(PrintRunTest, NoPageSetupAsksForOneFirst)
{
    // A setup record whose setup string is empty counts as no page setup.
    setup.clear();
    setup.insert(print::PageSetupKey::SetupString, platform::Value(QString()));
    // Page setup cancelled: the run ends before any print dialog.
    run();
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::PageSetup).size(), 1u);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Print).empty());
    EXPECT_TRUE(drawn.empty());

    // Page setup confirmed: the run goes on with it.
    dialogs->printerAnswers.push_back([](QPrinter& p) {
        return p.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    });
    dialogs->printerAnswers.push_back(toPdf(out()));
    run();
    EXPECT_EQ(setup.value(print::PageSetupKey::Width).toInteger(), 612);
    EXPECT_EQ(pdfPages(out()), 2);
    ASSERT_FALSE(drawn.empty());
    // (612 - 2 × 255) / 2 = 51: two floppy columns centred across Letter's 612 points.
    EXPECT_EQ(drawn.front().left, 51); // the floppy block centred on Letter
}

TEST_F(PrintRunTest, LowerGrantedResolutionLowersTheScale)
{
    // 900 / 910 gives scale 4.945…, asking 356 dpi. A grant of 300 gives 4.945… × 300 / 356.
    pref[prefs::kMeasuredWidthFD] = 910;
    dialogs->printerAnswers.push_back(toPdf(out(), 0, 0, 300));
    run();
    ASSERT_EQ(drawn.size(), 12u);
    EXPECT_DOUBLE_EQ(drawn.front().scale, 4.167181133473268);
    EXPECT_EQ(pdfPages(out()), 2);
}

TEST_F(PrintRunTest, LowResolutionAndMeasuredWidthZero)
{
    pref[prefs::kLowResolution] = 1;
    dialogs->printerAnswers.push_back(toPdf(out()));
    run();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().scale, 1.0);

    drawn.clear();
    pref[prefs::kLowResolution] = 0;
    // A measured width of 0 is not used as a divisor and counts as the assumed width, giving scale
    // 5 again.
    pref[prefs::kMeasuredWidthFD] = 0;
    dialogs->printerAnswers.push_back(toPdf(out(QStringLiteral("zero.pdf"))));
    run();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().scale, 5.0);
}

TEST_F(PrintRunTest, NoGrantedResolutionStopsWithANotice)
{
    pref[prefs::kOneJob] = 0;
    // A dpi of -1 leaves the printer no usable resolution.
    dialogs->printerAnswers.push_back(toPdf(out(), 0, 0, -1));
    run();
    EXPECT_TRUE(drawn.empty());
    EXPECT_FALSE(QFileInfo::exists(out()));
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Print).size(), 1u) << "the run ends after the first job";
    const auto alerts = dialogs->shownOf(platform::ShownDialog::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    // showPrintNotice parents its alert to the window.
    EXPECT_EQ(alerts[0].alert.parent, &window);
}

TEST_F(PrintRunTest, NoGrantedResolutionIsHandedBackNotShown)
{
    // The run itself tells nobody: its caller shows the notice.
    pref[prefs::kOneJob] = 0;
    dialogs->printerAnswers.push_back(toPdf(out(), 0, 0, -1));
    print::PrintRun job(context());
    EXPECT_EQ(job.run(), print::RunNotice::NoPrinterResolution);
    EXPECT_EQ(job.notice(), print::RunNotice::NoPrinterResolution);
    EXPECT_TRUE(dialogs->shownOf(platform::ShownDialog::Alert).empty());
    EXPECT_TRUE(drawn.empty());

    dialogs->printerAnswers.push_back(toPdf(out()));
    // The notice belongs to one run: a new run with a normal answer reports none.
    EXPECT_EQ(print::PrintRun(context()).run(), print::RunNotice::None);
}

// ---- on the paper ----------------------------------------------------------

TEST_F(PrintRunTest, FloppyCropMarksAndFrameOnTheRasterizedSheet)
{
    if (!haveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // 360 dpi: 5 pixels per point; the printable area starts 18 points in.
    auto px = [](double points) { return int(90 + 5 * points); };
    // Grey below 160 counts as ink; above 240 counts as blank paper.
    const int dark = 160;

    dialogs->printerAnswers.push_back(toPdf(out(QStringLiteral("marks.pdf"))));
    run();
    const Gray marks = rasterize(out(QStringLiteral("marks.pdf")), 1, out(QStringLiteral("marks")));
    ASSERT_GT(marks.w, 0);
    // Mark 1: y 13, x 0 to 22. Mark 4: y 13, x 536 to 559.
    for (double x = 1; x < 21; x += 2)
        EXPECT_LT(marks.near(px(x), px(13)), dark) << "mark 1 at x " << x;
    for (double x = 537; x < 558; x += 2)
        EXPECT_LT(marks.near(px(x), px(13)), dark) << "mark 4 at x " << x;
    // Mark 3: x 279, y 0 to 11. Mark 11: x 24, y 795 to 806. Mark 14: x 534.
    for (double y = 1; y < 10; y += 2)
        EXPECT_LT(marks.near(px(279), px(y)), dark) << "mark 3 at y " << y;
    for (double y = 796; y < 805; y += 2) {
        EXPECT_LT(marks.near(px(24), px(y)), dark) << "mark 11 at y " << y;
        EXPECT_LT(marks.near(px(534), px(y)), dark) << "mark 14 at y " << y;
    }
    // Marks stop 2 points short of the pages; no frame crosses the sheet.
    EXPECT_GT(marks.near(px(23), px(13)), 240);
    EXPECT_GT(marks.near(px(279), px(12.5)), 240);
    EXPECT_GT(marks.near(px(150), px(273)), 240);
    EXPECT_GT(marks.near(px(279), px(400)), 240);
    // Nothing on the other side of the mark lines.
    EXPECT_GT(marks.near(px(10), px(16)), 240);

    drawn.clear();
    design.set(DesignKey::cutline, platform::Value(2));
    dialogs->printerAnswers.push_back(toPdf(out(QStringLiteral("frame.pdf"))));
    run();
    const Gray frame = rasterize(out(QStringLiteral("frame.pdf")), 2, out(QStringLiteral("frame")));
    ASSERT_GT(frame.w, 0);
    // Horizontals from x 24 to 534 at y 13, 273, 533, 793; verticals at x 24, 279, 534.
    for (double y : {13, 273, 533, 793})
        for (double x = 30; x < 530; x += 25)
            EXPECT_LT(frame.near(px(x), px(y)), dark) << "row " << y << " x " << x;
    for (double x : {24, 279, 534})
        for (double y = 20; y < 790; y += 25)
            EXPECT_LT(frame.near(px(x), px(y)), dark) << "column " << x << " y " << y;
    EXPECT_GT(frame.near(px(10), px(13)), 240) << "no crop marks with the frame";
    EXPECT_GT(frame.near(px(150), px(140)), 240);
}

TEST_F(PrintRunTest, MonthsComeOutInPrintOrder)
{
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    dialogs->printerAnswers.push_back(toPdf(out()));
    run();
    const QString text = pdfText(out());
    // Each label must appear after the one before it in the extracted text; at starts at -1 so the
    // first label may be at position 0.
    qsizetype at = -1;
    int64_t year = 2024, month = 11;
    for (int i = 0; i < 12; ++i) {
        const qsizetype next = text.indexOf(label(year, month));
        ASSERT_GT(next, at) << label(year, month).toStdString() << "\n" << text.toStdString();
        at = next;
        // Steps to the next month, wrapping December to January of the next year.
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

} // namespace
