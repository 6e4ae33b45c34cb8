// Window1's print run: a thin hand-off to print::PrintRun with the window's
// design, its page size and the renderer's page of what the window holds.
#include "mainwindow/Window1.h"

#include "app/App.h"
#include "app/Globals.h"
#include "mainwindow/OutputNotices.h"
#include "print/PrintRun.h"

using documents::DesignKey;

void Window1::PrintSheet()
{
    const render::PageSize page = render::pageSizeOf(pDataset.integer(DesignKey::size));
    print::PrintContext ctx{pDataset,
                            Globals::gPref,
                            Globals::gSheetW,
                            Globals::gPrintSetup,
                            this,
                            page.width,
                            page.height,
                            print::pageDrawerOf(pageSource()),
                            [this]() {
                                if (App* app = App::instance())
                                    app->PrintSetup();
                                else
                                    App::runPageSetup(this, Globals::gPrintSetup);
                            },
                            [this] { return notices::askToPrintBeyondArea(this); }};
    notices::showPrintNotice(this, print::PrintRun(std::move(ctx)).run());
}
