#pragma once
// The anniversary editing command: the list shown as the anniversary
// dialog's rows, and the rows read back into the list when the dialog
// reports a change.

#include "anniversaries/Anniversary.h"
#include "platform/DialogService.h"

#include <functional>

class AnnDlg;
class QWidget;

namespace anniversaries {

// The dialog's rows for a list: "毎年" for a year that reads as 0,
// otherwise the text forms of the values. Filled under pEnblLB1, so no row
// is selected and nothing counts as a change.
void fillAnnDlg(AnnDlg& dialog, const AnniversaryList& list);

// The list the dialog's rows stand for, in row order: a year cell reading
// exactly "毎年" becomes the integer 0, every other cell is kept as text. A
// text cell the user left as it was keeps the bytes its record held.
AnniversaryList listFromAnnDlg(const AnnDlg& dialog);

// Shows the dialog on parent for list (through the dialog service) and,
// when the user changed the rows, replaces list with them. True when the
// list was replaced. caution is the alert the dialog asks with.
bool editAnniversaries(QWidget* parent, AnniversaryList& list,
                       const std::function<int(const platform::AlertRequest&)>& caution);

} // namespace anniversaries
