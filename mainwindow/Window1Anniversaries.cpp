#include "mainwindow/Window1.h"

#include "anniversaries/AnniversaryFile.h"
#include "app/Globals.h"
#include "platform/Folders.h"

void Window1::SaveAnvsy()
{
    const auto outcome = anniversaries::saveAnniversaryFile(platform::preferencesSubfolder(), pAnvsy);
    if (outcome == anniversaries::SaveOutcome::CannotCreate)
        Globals::gCautionDlg1(this, QStringLiteral("ファイルを開けません。"), QStringLiteral("保存は行われません。"));
}
