// The application's page-setup operations: the record is the global
// gPrintSetup, the file lives in the preferences subfolder, and preference 3
// decides whether it outlives the launch.
#include "app/App.h"

#include "app/Globals.h"
#include "platform/Folders.h"
#include "print/PageSetupStore.h"

void App::PrintSetup()
{
    print::printSetup(mainWindow(), Globals::gPrintSetup);
}

void App::PrintSetupParam(QPrinter& printer)
{
    print::printSetupParam(Globals::gPrintSetup, printer);
}

void App::LoadPrintSetup()
{
    print::loadPrintSetup(platform::preferencesSubfolder(), Globals::gPref[3], Globals::gPrintSetup);
}

void App::SavePrintSetup()
{
    print::savePrintSetup(platform::preferencesSubfolder(), Globals::gPref[3], Globals::gPrintSetup);
}
