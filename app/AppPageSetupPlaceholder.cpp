// Page setup: replaced by the page-setup store.
#include "app/App.h"

void App::PrintSetup() {}
void App::PrintSetupParam(QPrinter&) {}
void App::LoadPrintSetup() {}
void App::SavePrintSetup() {}
