#include "mainwindow/OutputNotices.h"

#include "app/Globals.h"

namespace notices {

// Both are the shared one-button caution notice, which also beeps first when
// the user asked for that.

void showExportResult(QWidget* parent, const print::ExportResult& result)
{
    if (result.outcome != print::ExportOutcome::Failed)
        return;
    Globals::gCautionDlg1(parent, QStringLiteral("画像を書き出せませんでした。"), result.path);
}

void showPrintNotice(QWidget* parent, print::RunNotice notice)
{
    if (notice != print::RunNotice::NoPrinterResolution)
        return;
    Globals::gCautionDlg1(parent, QStringLiteral("プリンタの解像度が得られません。"), QStringLiteral("印刷を中止します。"));
}

} // namespace notices
