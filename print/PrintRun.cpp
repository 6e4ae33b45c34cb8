#include "print/PrintRun.h"

#include "documents/DesignDefaults.h"
#include "platform/Conversions.h"
#include "platform/DialogService.h"
#include "print/CutLines.h"
#include "print/PageSetupKeys.h"
#include "print/PageSetupStore.h"
#include "rules/DateMath.h"
#include "platform/PreferenceSlots.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <climits>
#include <cmath>

using documents::DesignKey;

namespace print {

// ---- numbers of a run ------------------------------------------------------

int64_t sheetCountOf(int64_t prKind, int64_t size)
{
    if (prKind == 0)
        return size == 0 ? 2 : 6;
    return 1;
}

double sizeCorrectionFactor(int64_t size, const std::array<int64_t, 51>& pref, const std::array<int64_t, 4>& sheetW)
{
    if (size < 0 || size > 3)
        return 1.0;
    const int64_t measured = pref[prefs::kMeasuredWidth + size_t(size)];
    if (measured <= 0)
        return 1.0;
    const double factor = double(sheetW[size_t(size)]) / double(measured);
    if (!std::isfinite(factor) || factor <= 0.0)
        return 1.0;
    // The preferences dialog takes measured widths from half to twice the
    // assumed width; a value stored before, or in a damaged "pref", is held
    // to the same bounds, so the page is never scaled beyond 2x either way.
    return std::clamp(factor, 0.5, 2.0);
}

double requestedPageScale(double factor, int64_t resolutionPref)
{
    return factor * (resolutionPref == 0 ? documents::kHighResolutionScale : 1.0);
}

int requestedResolution(double pageScale)
{
    const double dpi = 72.0 * pageScale;
    if (!(dpi >= 1.0))
        return 1;
    if (dpi >= double(INT_MAX))
        return INT_MAX;
    return int(dpi); // truncated toward zero
}

double grantedPageScale(double pageScale, int requested, int granted)
{
    if (granted < requested)
        return double(granted) * pageScale / double(requested);
    return pageScale;
}

CutLineInputs cutLineInputsOf(const documents::DesignRecord& design, const platform::Dictionary& printSetup,
                              int64_t pageWidth, int64_t pageHeight)
{
    CutLineInputs in;
    in.size = design.integer(DesignKey::size);
    in.cutline = design.integer(DesignKey::cutline);
    in.color = Globals::gClrItoC(design.integer(DesignKey::lineColor));
    in.pageWidth = pageWidth;
    in.pageHeight = pageHeight;
    in.printableWidth = printSetup.value(PageSetupKey::Width).toDouble();
    in.printableHeight = printSetup.value(PageSetupKey::Height).toDouble();
    return in;
}

PageDrawer pageDrawerOf(const render::PageSource& source)
{
    return [source](QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year, int64_t month) {
        render::drawPage(render::PageTarget{g, left, top, pageScale}, source, year, month);
    };
}

// ---- the run ---------------------------------------------------------------

PrintRun::PrintRun(PrintContext context)
    : m_ctx(std::move(context))
{
}

RunNotice PrintRun::run()
{
    const int64_t sheetCount =
        sheetCountOf(m_ctx.design.integer(DesignKey::prKind), m_ctx.design.integer(DesignKey::size));
    int64_t year = m_ctx.design.integer(DesignKey::stYY);
    int64_t month = m_ctx.design.integer(DesignKey::stMM);

    if (m_ctx.pref[prefs::kOneJob] != 0) {
        job(sheetCount, false, year, month);
        return m_notice;
    }
    bool skipPrintDialog = false;
    for (int64_t k = 1; k <= sheetCount; ++k) {
        if (!job(-1, skipPrintDialog, year, month))
            return m_notice;
        skipPrintDialog = Globals::gConvIB(m_ctx.pref[prefs::kNoPrintDialogAfterFirst], true);
    }
    return m_notice;
}

QString PrintRun::numberedFile(int jobNumber) const
{
    const QFileInfo first(m_firstFile);
    const QString suffix = first.suffix().isEmpty() ? QString() : QLatin1Char('.') + first.suffix();
    const QString base = first.completeBaseName();
    // Beside the first file, numbered by the job; a file that is already
    // there (from this run or from anything else) is never written over.
    for (int n = std::max(jobNumber, 2);; ++n) {
        const QString candidate = first.dir().filePath(base + QLatin1Char('-') + QString::number(n) + suffix);
        if (!m_written.contains(candidate) && !QFileInfo::exists(candidate))
            return candidate;
    }
}

void PrintRun::carryDestination(QPrinter& printer, int jobNumber) const
{
    if (!m_haveDestination)
        return;
    if (m_destinationPdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!m_firstFile.isEmpty())
            printer.setOutputFileName(numberedFile(jobNumber));
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (!m_destinationPrinter.isEmpty())
            printer.setPrinterName(m_destinationPrinter);
    }
}

void PrintRun::settleDestination(QPrinter& printer, int jobNumber)
{
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    if (!m_haveDestination) {
        m_haveDestination = true;
        m_destinationPdf = pdf;
        m_destinationPrinter = pdf ? QString() : printer.printerName();
        m_firstFile = pdf ? QFileInfo(printer.outputFileName()).absoluteFilePath() : QString();
        if (pdf && printer.outputFileName().isEmpty())
            m_firstFile.clear();
        return;
    }
    if (!pdf || m_firstFile.isEmpty())
        return;
    // A later job of the run never writes over a file of an earlier one.
    const QString chosen = printer.outputFileName().isEmpty()
        ? QString()
        : QFileInfo(printer.outputFileName()).absoluteFilePath();
    if (chosen.isEmpty() || m_written.contains(chosen))
        printer.setOutputFileName(numberedFile(jobNumber));
}

bool PrintRun::job(int64_t sheetCount, bool skipPrintDialog, int64_t& year, int64_t& month)
{
    SheetPositions sheetPos{};
    auto printer = newPrinterSetup();
    const int jobNumber = ++m_jobs;

    const QString key = PageSetupKey::SetupString;
    if (m_ctx.printSetup.value(key).toText().isEmpty()) {
        if (m_ctx.pageSetupCommand)
            m_ctx.pageSetupCommand();
        if (m_ctx.printSetup.value(key).toText().isEmpty())
            return false;
    }
    if (!mayPrintPositions())
        return false;
    applySetupString(*printer, m_ctx.printSetup.value(key).toText());
    carryDestination(*printer, jobNumber);

    const int64_t size = m_ctx.design.integer(DesignKey::size);
    double pageScale = requestedPageScale(sizeCorrectionFactor(size, m_ctx.pref, m_ctx.sheetW), m_ctx.pref[prefs::kLowResolution]);
    printer->setResolution(requestedResolution(pageScale));
    const int requested = printer->resolution();

    if (skipPrintDialog) {
        if (!printer->isValid())
            return false;
    } else if (!platform::dialogs().printDialog(m_ctx.parent, *printer, int(std::clamp<int64_t>(sheetCount, 1, 1000)))) {
        return false;
    }
    settleDestination(*printer, jobNumber);

    const int granted = printer->resolution();
    if (granted <= 0) {
        m_notice = RunNotice::NoPrinterResolution;
        return false;
    }
    pageScale = grantedPageScale(pageScale, requested, granted);

    // The printer's first page starts with the painter, so it is begun only
    // for the first sheet that is printed: a range that selects no sheet
    // makes no blank page.
    QPainter g;
    bool begun = false;
    auto startSheet = [&]() -> bool {
        if (begun)
            return printer->newPage();
        if (!g.begin(printer.get()))
            return false;
        begun = true;
        if (printer->outputFormat() == QPrinter::PdfFormat)
            m_written.append(QFileInfo(printer->outputFileName()).absoluteFilePath());
        return true;
    };

    if (sheetCount < 0) {
        if (!startSheet())
            return false;
        sheet(g, sheetPos, pageScale, year, month);
        g.end();
        return true;
    }

    int64_t first = 1;
    int64_t last = sheetCount;
    if (printer->fromPage() > 0) {
        first = printer->fromPage();
        last = printer->toPage() > 0 ? printer->toPage() : sheetCount;
    }
    for (int64_t i = 1; i <= sheetCount; ++i) {
        if (first <= i && i <= last) {
            if (!startSheet())
                return false;
            sheet(g, sheetPos, pageScale, year, month);
        } else {
            const int steps = sheetCount == 2 ? 6 : 2;
            for (int s = 0; s < steps; ++s) {
                rules::countYYMM(year, month);
            }
        }
    }
    if (begun)
        g.end();
    return true;
}

void PrintRun::sheetPositions(SheetPositions& sheetPos) const
{
    getSheetPos(sheetPos, m_ctx.design.integer(DesignKey::size),
                m_ctx.printSetup.value(PageSetupKey::Width).toInteger(),
                m_ctx.printSetup.value(PageSetupKey::Height).toInteger(), m_ctx.pageWidth, m_ctx.pageHeight);
}

bool PrintRun::pagesReachBeyondArea() const
{
    SheetPositions sheetPos{};
    sheetPositions(sheetPos);
    return pagesReachBeyond(sheetPos, m_ctx.printSetup.value(PageSetupKey::Width).toInteger(),
                            m_ctx.printSetup.value(PageSetupKey::Height).toInteger(), m_ctx.pageWidth,
                            m_ctx.pageHeight);
}

bool PrintRun::mayPrintPositions()
{
    // Asked once a run, not once a job: every sheet of the run has the same
    // positions (the design's page size on the stored printable area, which
    // the run never changes once a page setup exists), so a run of one job
    // per sheet would only ask the same question again before each sheet.
    // Asked here, with the page setup in hand and before the print dialog
    // or the printer opens, so that キャンセル leaves no job behind.
    if (m_positionsSettled)
        return true;
    if (pagesReachBeyondArea() && m_ctx.confirmPagesBeyondArea && !m_ctx.confirmPagesBeyondArea())
        return false;
    m_positionsSettled = true;
    return true;
}

void PrintRun::sheet(QPainter& g, SheetPositions& sheetPos, double pageScale, int64_t& year, int64_t& month)
{
    sheetPositions(sheetPos);
    for (int64_t i = 1; i <= std::min<int64_t>(sheetPos[0][0], 6); ++i) {
        if (m_ctx.drawPage)
            m_ctx.drawPage(g, sheetPos[size_t(i)][0], sheetPos[size_t(i)][1], pageScale, year, month);
        rules::countYYMM(year, month);
    }
    drawCutLines(&g, sheetPos, pageScale, cutLineInputsOf(m_ctx.design, m_ctx.printSetup, m_ctx.pageWidth, m_ctx.pageHeight));
}

} // namespace print
