#pragma once
// The notices the window shows when an export or a print run it started
// went wrong, and the question a print run asks before it opens the printer.
// The export and the print run only report or ask; these tell the user.

#include "print/PageExport.h"
#include "print/PrintRun.h"

class QWidget;

namespace notices {

// After an export: the caution notice naming the file that could not be
// written, on parent; nothing for a written or cancelled export.
void showExportResult(QWidget* parent, const print::ExportResult& result);

// After a print run: the caution notice for a printer that granted no
// resolution, on parent; nothing when the run has nothing to tell.
void showPrintNotice(QWidget* parent, print::RunNotice notice);

// Before a print run opens its first job, when the pages of a sheet reach
// beyond the printable area: asks whether to print all the same, キャンセル
// being the default answer. True for 印刷.
bool askToPrintBeyondArea(QWidget* parent);

} // namespace notices
