// Window1's print runs: thin hand-offs to print::PrintRun with the window's
// design, its page size and its month page.
#include "mainwindow/Window1.h"

#include "app/App.h"
#include "app/Globals.h"
#include "print/CutLines.h"
#include "print/PageSetupStore.h"
#include "print/PrintRun.h"

#include <QPainter>

namespace {

print::PrintRun makeRun(Window1& w)
{
    const render::PageInputs page = w.pageInputs();
    print::PrintContext ctx{w.pDataset, Globals::gPref,      Globals::gSheetW, Globals::gPrintSetup,
                            &w,         page.pageWidth, page.pageHeight,  {},
                            {}};
    ctx.drawPage = [&w](QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year, int64_t month) {
        w.DrawCal(g, left, top, pageScale, year, month);
    };
    ctx.pageSetupCommand = [&w]() {
        if (App* app = App::instance())
            app->PrintSetup();
        else
            App::runPageSetup(&w, Globals::gPrintSetup);
    };
    return print::PrintRun(std::move(ctx));
}

} // namespace

void Window1::PrintSheet()
{
    makeRun(*this).run();
}

bool Window1::PrintSheet2(int64_t sheetCount, bool skipPrintDialog, int64_t& year, int64_t& month)
{
    return makeRun(*this).job(sheetCount, skipPrintDialog, year, month);
}

double Window1::PrintSheet2scle() const
{
    return print::sizeCorrectionFactor(pDataset.integer(QStringLiteral("size")), Globals::gPref, Globals::gSheetW);
}

void Window1::PrintSheet22(QPainter& g, print::SheetPositions& sheetPos, double pageScale, int64_t& year,
                           int64_t& month)
{
    makeRun(*this).sheet(g, sheetPos, pageScale, year, month);
}

void Window1::GetSheetPos(print::SheetPositions& sheetPos) const
{
    const render::PageInputs page = pageInputs();
    print::getSheetPos(sheetPos, pDataset.integer(QStringLiteral("size")),
                       Globals::gPrintSetup.value(QStringLiteral("Width")).toInteger(),
                       Globals::gPrintSetup.value(QStringLiteral("Height")).toInteger(), page.pageWidth,
                       page.pageHeight);
}

void Window1::PrintSheet2CL(QPainter* g, const print::SheetPositions& sheetPos, double pageScale) const
{
    const render::PageInputs page = pageInputs();
    print::drawCutLines(g, sheetPos, pageScale,
                        print::cutLineInputsOf(pDataset, Globals::gPrintSetup, page.pageWidth, page.pageHeight));
}

void Window1::PrintSheet2CLBreak(QPainter& g, int64_t x1, int64_t y1, int64_t x2, int64_t y2) const
{
    print::drawDashedLine(g, x1, y1, x2, y2);
}
