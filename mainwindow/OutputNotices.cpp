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

bool askToPrintBeyondArea(QWidget* parent)
{
    // The page setup is where the paper, its orientation and its margins
    // are chosen: named as the menu names it. Going on wastes paper, so
    // the default button does not.
    const int64_t answer = Globals::gCautionDlg(
        parent, 2, QString(), QStringLiteral("キャンセル"), QStringLiteral("印刷"),
        QStringLiteral("用紙に収まらないカレンダーがあります。"),
        QStringLiteral("はみ出した部分は印刷されません。用紙の向きや余白は「ページ設定...」で変更できます。"), true);
    return answer == 2;
}

} // namespace notices
