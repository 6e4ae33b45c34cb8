#pragma once
// Print runs: the pages of the current design, from its start month on,
// placed on sheets and sent to the printer either as one job for all sheets
// or as one job per sheet.
//
// A run only reads the design, the preferences and the page-setup record;
// the page-setup command that a job may run first is the only writer of the
// record. The page drawing is handed in (pageDrawerOf gives the month page
// of the renderer), so a run can be followed with a drawer that only
// records. A run tells the user nothing itself: what went wrong comes back
// as a notice for its caller to show, and the one question it may ask (pages
// beyond the printable area) is the caller's, handed in with the context.

#include "documents/DesignRecord.h"
#include "platform/Value.h"
#include "print/CutLines.h"
#include "print/SheetPlacement.h"
#include "render/PageSource.h"

#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace print {

// Draws the month page (year, month) with its top-left corner at (left,
// top) points, every length multiplied by pageScale.
using PageDrawer = std::function<void(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year,
                                      int64_t month)>;

// The renderer's month page of the source. The drawer holds the source (its
// references included) and is used while they live.
PageDrawer pageDrawerOf(const render::PageSource& source);

struct PrintContext {
    const documents::DesignRecord& design;
    const std::array<int64_t, 51>& pref;        // preferences 3, 4, 5, 11, 40-43
    const std::array<int64_t, 4>& sheetW;       // assumed month widths, tenths of a millimetre
    platform::Dictionary& printSetup;           // the page-setup record
    QWidget* parent = nullptr;                  // parent of the print dialog
    int64_t pageWidth = 255;                    // one page in points
    int64_t pageHeight = 260;
    PageDrawer drawPage;
    // The page-setup command, run when no page setup exists yet.
    std::function<void()> pageSetupCommand;
    // Asked once a run, before its first job opens the printer, when the
    // pages of a sheet reach beyond the printable area: true to print them
    // all the same, false to print nothing. Without it the run prints.
    std::function<bool()> confirmPagesBeyondArea;
};

// ---- numbers of a run ------------------------------------------------------

// Sheets of a run: a year is 2 floppy sheets or 6 CD sheets; one sheet is 1.
int64_t sheetCountOf(int64_t prKind, int64_t size);

// Assumed over measured month width of the page size. A measured width of 0
// or less, a page size outside 0-3 or a result that is not a finite positive
// number counts as the assumed width, factor 1.0.
double sizeCorrectionFactor(int64_t size, const std::array<int64_t, 51>& pref, const std::array<int64_t, 4>& sheetW);

// Device units per point before the printer answers: 5 (360 dpi) when
// preference 5 is 0, else 1 (72 dpi), times the correction factor.
double requestedPageScale(double factor, int64_t resolutionPref);

// The resolution a job asks for: 72 x pageScale truncated, at least 1 dpi.
int requestedResolution(double pageScale);

// The scale once the printer has granted a resolution: lowered in
// proportion when it grants less than was asked, else unchanged.
double grantedPageScale(double pageScale, int requested, int granted);

// What the cut lines of a sheet read: the design's size, cutline and line
// colour, the page size and the printable area of the page-setup record.
CutLineInputs cutLineInputsOf(const documents::DesignRecord& design, const platform::Dictionary& printSetup,
                              int64_t pageWidth, int64_t pageHeight);

// ---- the run ---------------------------------------------------------------

// What the caller of a run has to tell the user.
enum class RunNotice {
    None,
    NoPrinterResolution,  // the printer granted no resolution: the job was given up
};

class PrintRun {
public:
    explicit PrintRun(PrintContext context);

    // The whole run, from the design's start month; what to tell the user.
    RunNotice run();

    // One print job. sheetCount > 0: sheets 1..sheetCount that lie in the
    // print dialog's page range; -1: exactly the next sheet of the run.
    // year and month are those of the next page and are handed back
    // advanced past every page printed or stepped over. False when no page
    // setup exists even after asking, or the printer was not opened.
    bool job(int64_t sheetCount, bool skipPrintDialog, int64_t& year, int64_t& month);

    // One sheet on the current printer page: pages at their positions, the
    // month advanced after each, then the cut lines over them.
    void sheet(QPainter& g, SheetPositions& sheetPos, double pageScale, int64_t& year, int64_t& month);

    // Page positions of the current design on the stored printable area.
    void sheetPositions(SheetPositions& sheetPos) const;

    // PDF files this run has written, in order.
    const QStringList& writtenFiles() const { return m_written; }

    // What to tell the user after the jobs so far (the last notice given).
    RunNotice notice() const { return m_notice; }

private:
    void carryDestination(QPrinter& printer, int jobNumber) const;
    void settleDestination(QPrinter& printer, int jobNumber);
    QString numberedFile(int jobNumber) const;

    // Whether the pages of the current design's sheets reach beyond the
    // stored printable area.
    bool pagesReachBeyondArea() const;
    // False when they do and the user chose not to print them so.
    bool mayPrintPositions();

    PrintContext m_ctx;
    int m_jobs = 0;
    // The question of pages beyond the printable area has been settled for
    // this run (asked and answered 印刷, or not needed).
    bool m_positionsSettled = false;
    RunNotice m_notice = RunNotice::None;
    // Where the first job of the run went; later jobs start from it.
    bool m_haveDestination = false;
    bool m_destinationPdf = false;
    QString m_destinationPrinter;
    QString m_firstFile;
    QStringList m_written;
};

} // namespace print
