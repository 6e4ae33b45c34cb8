/*
 * Moves an anniversary list into the dialog's rows and back. editAnniversaries builds a fresh
 * dialog and fills it with fillAnnDlg. It then runs the dialog through the dialog service and,
 * only if the dialog set pReturn, rebuilds the list with listFromAnnDlg. The year text "毎年" and
 * column 3's tag, which holds the text's bytes, let an untouched record come back identical.
 */
#include "anniversaries/AnnEditing.h"

#include "anniversaries/AnnDlg.h"
#include "anniversaries/AnnListBox.h"

namespace anniversaries {

namespace {
const QString& everyYear()
{
    // Filling and reading share one text, so a year cell written as "毎年" is read back as 0.
    static const QString text = QStringLiteral("毎年");
    return text;
}
} // namespace

void fillAnnDlg(AnnDlg& dialog, const AnniversaryList& list)
{
    AnnListBox* rows = dialog.ListBox1;
    dialog.pEnblLB1 = true;
    rows->DeleteAllRows();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Anniversary& a = list.at(i);
        rows->AddRow(QString());
        const int row = rows->LastIndex();
        // Example: a record whose YY reads as 0 shows "毎年"; any other YY shows its text form.
        rows->setCell(row, 0, a.YY.toInteger() == 0 ? everyYear() : a.YY.toText());
        rows->setCell(row, 1, a.MM.toText());
        rows->setCell(row, 2, a.DD.toText());
        rows->setCell(row, 3, a.tt.text());
        // The bytes the text was read as go with the row, so that a text
        // that is not UTF-8 survives an edit of another row.
        rows->setCellTag(row, 3, a.tt.bytes());
    }
    dialog.pEnblLB1 = false;
}

AnniversaryList listFromAnnDlg(const AnnDlg& dialog)
{
    const AnnListBox* rows = dialog.ListBox1;
    AnniversaryList list;
    for (int row = 0; row < rows->ListCount(); ++row) {
        Anniversary a;
        const QString year = rows->Cell(row, 0);
        a.YY = year == everyYear() ? platform::Value(int64_t(0)) : platform::Value(year);
        a.MM = platform::Value(rows->Cell(row, 1));
        a.DD = platform::Value(rows->Cell(row, 2));
        const QString text = rows->Cell(row, 3);
        const QVariant held = rows->CellTag(row, 3);
        const AnniversaryText before = AnniversaryText::fromBytes(held.toByteArray());
        // A row added in the dialog has no tag and takes its cell as UTF-8. A loaded row whose
        // cell still equals the text of its held bytes keeps those bytes. An edited text is
        // encoded anew.
        a.tt = held.isValid() && before.text() == text ? before : AnniversaryText(text);
        list.append(a);
    }
    return list;
}

bool editAnniversaries(QWidget* parent, AnniversaryList& list,
                       const std::function<int(const platform::AlertRequest&)>& caution)
{
    // A new dialog for every showing, destroyed on the way out.
    AnnDlg dialog(parent);
    dialog.caution = caution;
    fillAnnDlg(dialog, list);
    platform::dialogs().runDialog(dialog);
    if (!dialog.pReturn)
        return false;
    list = listFromAnnDlg(dialog);
    return true;
}

} // namespace anniversaries
