#pragma once
// The notices the window shows when an export or a print run it started
// went wrong. The export and the print run only report; these tell the user.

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

} // namespace notices
