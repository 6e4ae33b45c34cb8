// The application's page-setup operations: the record is the global
// gPrintSetup, the file lives in the preferences subfolder, and preference 3
// decides whether it outlives the launch. The printing code does the work
// and reports; the notices are the application's.
#include "app/App.h"

#include "app/Globals.h"
#include "platform/Folders.h"
#include "print/PageSetupStore.h"
#include "platform/PreferenceSlots.h"

void App::PrintSetup()
{
    runPageSetup(mainWidget(), Globals::gPrintSetup);
}

void App::LoadPrintSetup()
{
    restorePageSetup(platform::preferencesSubfolder(), Globals::gPref[prefs::kKeepPageSetup], Globals::gPrintSetup);
}

void App::SavePrintSetup()
{
    if (print::savePrintSetup(platform::preferencesSubfolder(), Globals::gPref[prefs::kKeepPageSetup],
                              Globals::gPrintSetup) == print::PrintSetupSave::Failed)
        noticeNotSaved("printSetup", QStringLiteral("the preferences folder is missing, or the file could not be "
                                                    "created or written"));
}

void App::runPageSetup(QWidget* parent, platform::Dictionary& record)
{
    if (print::printSetup(parent, record) == print::PageSetupOutcome::NoPrinterDriver)
        Globals::gCautionDlg1(nullptr, QStringLiteral("プリンタドライバが見つかりません。"),
                              QStringLiteral("用紙設定は行われません。"));
}

void App::restorePageSetup(const QString& folder, int64_t keepSetup, platform::Dictionary& record)
{
    if (print::loadPrintSetup(folder, keepSetup, record) == print::PrintSetupLoad::MissingFile)
        Globals::gCautionDlg1(nullptr, QStringLiteral("用紙設定ファイルがみつかりません。"),
                              QStringLiteral("再度、用紙設定を行って下さい。"));
}
