/*
 * Builds the anniversary dialog's controls and moves it between its two states as the list's
 * selection changes. The list's Change signal drives ButtonStat, which calls PopupStat to reload
 * the year popup and, in state 1, the month, day and text controls from the selected row. Each
 * later edit of those controls writes straight back into that row through writeSelectedCell. The
 * flags pEnblLB1 and pEnblPop are set around code that fills the list or the controls, so the
 * handlers do not take those programmatic changes for the user's. Every handler that changes the
 * rows sets pReturn, the only result the caller reads.
 */
#include "anniversaries/AnnDlg.h"

#include "anniversaries/AnnListBox.h"
#include "anniversaries/Anniversary.h"
#include "anniversaries/DialogLayout.h"
#include "anniversaries/TextInputDlg.h"
#include "platform/StoredTextLimit.h"
#include "platform/Value.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using anniversaries::placed;

namespace {

constexpr int kGroupLeft = 392;
constexpr int kGroupTop = 11;

// Controls inside the group are given in dialog coordinates.
template <typename W>
W* inGroup(W* w, const char* name, int left, int top, int width, int height, int pixelSize = 12)
{
    // Example: PopupMenu1, given at 438, 38 in the dialog, lands at 46, 27 inside GroupBox1, whose
    // origin is at kGroupLeft, kGroupTop.
    return placed(w, name, left - kGroupLeft, top - kGroupTop, width, height, pixelSize);
}

QComboBox* numberPopup(QWidget* parent, int last)
{
    auto* popup = new QComboBox(parent);
    // Row i - 1 holds the text of i, so a month or day cell's number minus 1 is its row, as
    // rowForCell relies on.
    for (int i = 1; i <= last; ++i)
        popup->addItem(QString::number(i));
    popup->setMaxVisibleItems(16);
    return popup;
}

// The popup row for a month or day cell: its leading number minus 1,
// truncated toward zero. A cell from a damaged file that is no number in
// range selects the nearest row, never one outside the popup.
int rowForCell(const QString& cell, int rows)
{
    // Example: "12" in the 12-row month popup gives 11; "3.7" gives trunc(2.7) = 2; "0" gives -1
    // and so row 0; "40" in the 31-row day popup gives row 30.
    const double row = std::trunc(platform::textToDouble(cell) - 1);
    if (std::isnan(row) || row < 0)
        return 0;
    if (row > rows - 1)
        return rows - 1;
    return int(row);
}

} // namespace

AnnDlg::AnnDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AnnDlg"));
    setWindowTitle(QStringLiteral("記念日の設定"));
    // Window-modal over a parent, application-modal when shown without one.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(560, 370);

    ListBox1 = placed(new AnnListBox(this), "ListBox1", 10, 10, 380, 310);
    GroupBox1 = placed(new QGroupBox(this), "GroupBox1", kGroupLeft, kGroupTop, 158, 310);
    PopupMenu1 = inGroup(new QComboBox(GroupBox1), "PopupMenu1", 438, 38, 80, 20);
    PopupMenu2 = inGroup(numberPopup(GroupBox1, 12), "PopupMenu2", 438, 68, 80, 20);
    PopupMenu3 = inGroup(numberPopup(GroupBox1, 31), "PopupMenu3", 438, 98, 80, 20);
    EditField1 = inGroup(new QLineEdit(GroupBox1), "EditField1", 398, 148, 145, 44);
    // The anniversary file keeps 255 bytes of a text: the field takes no more.
    platform::limitToStoredString(EditField1);
    StaticText1 = inGroup(new QLabel(QStringLiteral("年："), GroupBox1), "StaticText1", 395, 40, 40, 20);
    StaticText2 = inGroup(new QLabel(QStringLiteral("月："), GroupBox1), "StaticText2", 395, 70, 40, 20);
    StaticText3 = inGroup(new QLabel(QStringLiteral("日："), GroupBox1), "StaticText3", 395, 100, 40, 20);
    StaticText4 = inGroup(new QLabel(QStringLiteral("内容："), GroupBox1), "StaticText4", 399, 130, 100, 20);
    StaticText6 = inGroup(new QLabel(QStringLiteral("複数行は不可"), GroupBox1), "StaticText6", 398, 195, 145, 20, 10);
    BevelButton1 = placed(new QPushButton(QStringLiteral("＋"), this), "BevelButton1", 10, 322, 30, 22);
    BevelButton2 = placed(new QPushButton(QStringLiteral("ー"), this), "BevelButton2", 41, 322, 30, 22);
    PushButton1 = placed(new QPushButton(QStringLiteral("閉じる"), this), "PushButton1", 466, 330, 70, 20);
    StaticText5 = placed(new QLabel(QStringLiteral("＋：新規、ー：削除、行を選択：編集、行をドラッグ：並べ替え\n"
                                                   "同一月日は、最も上部の１項目のみ有効。"),
                                    this),
                         "StaticText5", 100, 325, 327, 40, 10);

    // The separator inserted at index 1 puts "指定..." at index 2, the last row, which the activated
    // handler finds as count() - 1.
    PopupMenu1->addItem(QStringLiteral("毎年"));
    PopupMenu1->insertSeparator(1);
    PopupMenu1->addItem(QStringLiteral("指定..."));
    PopupMenu1->setCurrentIndex(0);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StaticText6->setAlignment(Qt::AlignCenter);
    StaticText5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText5->setWordWrap(false);
    // Neither small button becomes the default when focused, so Return stays with "閉じる".
    for (QPushButton* b : {BevelButton1, BevelButton2})
        b->setAutoDefault(false);
    // "閉じる" is the default button; Esc reaches it through reject().
    PushButton1->setDefault(true);
    setTabOrder(ListBox1, PopupMenu1);
    setTabOrder(PopupMenu1, PopupMenu2);
    setTabOrder(PopupMenu2, PopupMenu3);
    setTabOrder(PopupMenu3, EditField1);
    setTabOrder(EditField1, BevelButton1);
    setTabOrder(BevelButton1, BevelButton2);
    setTabOrder(BevelButton2, PushButton1);

    connect(ListBox1, &AnnListBox::HeaderPressed, this, [this](int column) { ListBox1_HeaderPressed(column); });
    connect(ListBox1, &AnnListBox::DragReorderRows, this,
            [this](int newPosition) { ListBox1_DragReorderRows(newPosition, -1); });
    connect(ListBox1, &AnnListBox::Change, this, &AnnDlg::ListBox1_Change);
    // The year popup acts only on the user's pick of its last row, "指定..." or
    // "編集...": its first row is always the selected row's own year, and
    // code that selects a row never opens the year sheet.
    connect(PopupMenu1, &QComboBox::activated, this, [this](int row) {
        // Picking row 0, the year itself, or the separator leaves the row untouched.
        if (row == PopupMenu1->count() - 1)
            PopupMenu1_Change();
    });
    // currentIndexChanged also fires when PopupStat sets the index; pEnblPop keeps those changes
    // out of the row.
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, &AnnDlg::PopupMenu2_Change);
    connect(PopupMenu3, &QComboBox::currentIndexChanged, this, &AnnDlg::PopupMenu3_Change);
    connect(EditField1, &QLineEdit::textChanged, this, &AnnDlg::EditField1_TextChange);
    connect(BevelButton1, &QPushButton::clicked, this, &AnnDlg::BevelButton1_Action);
    connect(BevelButton2, &QPushButton::clicked, this, &AnnDlg::BevelButton2_Action);
    connect(PushButton1, &QPushButton::clicked, this, &AnnDlg::PushButton1_Action);

    // The dialog opens in state 0; the caller's filling of the rows under pEnblLB1 raises no
    // Change that would leave it.
    Event_Open();
}

int AnnDlg::alert(const platform::AlertRequest& request)
{
    if (caution)
        return caution(request);
    return platform::dialogs().alert(request);
}

void AnnDlg::Event_Open()
{
    // Matches ButtonStat(0) for the buttons and the group; the popups already hold their state-0
    // rows from the constructor.
    BevelButton2->setEnabled(false);
    GroupBox1->setEnabled(false);
}

void AnnDlg::ButtonStat(int state)
{
    // A state other than 0 or 1 changes nothing.
    if (state == 0) {
        BevelButton1->setEnabled(true);
        BevelButton2->setEnabled(false);
        GroupBox1->setEnabled(false);
        PopupStat(0, QStringLiteral("毎年"), QStringLiteral("指定..."));
    } else if (state == 1) {
        BevelButton1->setEnabled(false);
        BevelButton2->setEnabled(true);
        GroupBox1->setEnabled(true);
        // The year popup's first row becomes the selected row's year cell, "毎年" or a typed year,
        // so its current text is what the row already holds.
        PopupStat(1, ListBox1->Cell(ListBox1->ListIndex(), 0), QStringLiteral("編集..."));
    }
}

void AnnDlg::PopupStat(int state, const QString& first, const QString& last)
{
    // Set for the whole reload: clear(), addItem and setCurrentIndex on the popups and setText on
    // the field all raise signals whose handlers would otherwise write half-loaded controls back
    // into the row.
    pEnblPop = true;
    PopupMenu1->clear();
    PopupMenu1->addItem(first);
    PopupMenu1->insertSeparator(1);
    PopupMenu1->addItem(last);
    PopupMenu1->setCurrentIndex(0);
    const int row = ListBox1->ListIndex();
    // In state 1 with no selected row, the month, day and text controls keep what they showed.
    if (state == 1 && row >= 0) {
        PopupMenu2->setCurrentIndex(rowForCell(ListBox1->Cell(row, 1), PopupMenu2->count()));
        PopupMenu3->setCurrentIndex(rowForCell(ListBox1->Cell(row, 2), PopupMenu3->count()));
        EditField1->setText(ListBox1->Cell(row, 3));
    } else if (state == 0) {
        PopupMenu2->setCurrentIndex(0);
        PopupMenu3->setCurrentIndex(0);
        EditField1->clear();
    }
    pEnblPop = false;
}

void AnnDlg::AddItem()
{
    // AddRow is already quiet in the list; the flag also covers the cell writes and the
    // ButtonStat(0) that follows.
    pEnblLB1 = true;
    ListBox1->AddRow(QString());
    const int row = ListBox1->LastIndex();
    // The new row takes the controls as they stand; reached through "＋", which is enabled only in
    // state 0, they read "毎年", 1, 1 and an empty text.
    ListBox1->setCell(row, 0, PopupMenu1->currentText());
    ListBox1->setCell(row, 1, PopupMenu2->currentText());
    ListBox1->setCell(row, 2, PopupMenu3->currentText());
    ListBox1->setCell(row, 3, EditField1->text());
    pEnblLB1 = false;
    // The controls return to state 0 here; BevelButton1_Action then selects the row, which raises
    // Change and loads it into state 1.
    ButtonStat(0);
    pReturn = true;
}

void AnnDlg::ListBox1_Change()
{
    if (pEnblLB1)
        return;
    ButtonStat(ListBox1->ListIndex() >= 0 ? 1 : 0);
}

void AnnDlg::BevelButton1_Action()
{
    // A list of more rows than the reader takes would be written at quit
    // and refused at the next start.
    if (ListBox1->ListCount() >= anniversaries::kMaxAnniversaries) {
        notice(QStringLiteral("記念日はこれ以上登録できません。"), anniversaries::boundText());
        return;
    }
    AddItem();
    // Selecting the new row moves the list from no selection to its last row, so Change fires and
    // ButtonStat(1) shows the row.
    ListBox1->setListIndex(ListBox1->LastIndex());
    GroupBox1->setEnabled(true);
}

void AnnDlg::BevelButton2_Action()
{
    const int row = ListBox1->ListIndex();
    if (row < 0)
        return;
    platform::AlertRequest r;
    r.parent = this;
    r.buttons = 2;
    r.cancelCaption = QStringLiteral("キャンセル");
    r.actionCaption = QStringLiteral("削除");
    r.message = QStringLiteral("本当に削除しますか？");
    r.explanation = QStringLiteral("この操作は取り消しできません。");
    // Any answer but the action button, cancel included, leaves the row in place.
    if (alert(r) != platform::AlertAction)
        return;
    ListBox1->RemoveRow(row);
    // Nothing stays selected, whatever row the list made current.
    ListBox1->setListIndex(-1);
    pReturn = true;
}

void AnnDlg::PopupMenu1_Change()
{
    if (pEnblPop)
        return;
    const int row = ListBox1->ListIndex();
    if (row < 0)
        return;
    // From the activated handler this always holds, so the branch runs on the user's pick of
    // "指定..." or "編集...".
    if (PopupMenu1->currentIndex() == PopupMenu1->count() - 1) {
        // A new text-input sheet each time; its pReturn tells whether the user confirmed a text.
        TextInputDlg sheet(this);
        platform::dialogs().runDialog(sheet);
        // Either way PopupStat rebuilds the popup with that text as row 0 and selects it, so the
        // next line writes the confirmed text, or the row's own year unchanged, into column 0.
        if (sheet.pReturn)
            PopupStat(1, sheet.EditField1->text(), QStringLiteral("編集..."));
        else
            PopupStat(1, ListBox1->Cell(row, 0), QStringLiteral("編集..."));
    }
    ListBox1->setCell(row, 0, PopupMenu1->currentText());
    // pReturn is set whichever way the sheet ended.
    pReturn = true;
}

void AnnDlg::writeSelectedCell(int column, const QString& text)
{
    const int row = ListBox1->ListIndex();
    // With no selected row the edit goes nowhere and pReturn keeps its value.
    if (row < 0)
        return;
    ListBox1->setCell(row, column, text);
    pReturn = true;
}

void AnnDlg::PopupMenu2_Change()
{
    if (!pEnblPop)
        writeSelectedCell(1, PopupMenu2->currentText());
}

void AnnDlg::PopupMenu3_Change()
{
    if (!pEnblPop)
        writeSelectedCell(2, PopupMenu3->currentText());
}

void AnnDlg::EditField1_TextChange()
{
    if (!pEnblPop)
        writeSelectedCell(3, EditField1->text());
}

void AnnDlg::notice(const QString& message, const QString& explanation)
{
    platform::AlertRequest r;
    r.parent = this;
    r.buttons = 1;
    r.actionCaption = QStringLiteral("OK");
    r.message = message;
    r.explanation = explanation;
    alert(r);
}

bool AnnDlg::ListBox1_HeaderPressed(int)
{
    // A header click never reorders the rows; the user gets this notice instead.
    notice(QStringLiteral("ヘッダプレスによる並べ替えには対応していません。"), QString());
    return true;
}

bool AnnDlg::ListBox1_DragReorderRows(int, int)
{
    // The list has already moved the row and kept it selected; the dialog only records that the
    // rows changed.
    pReturn = true;
    return false;
}

void AnnDlg::PushButton1_Action()
{
    // The dialog always finishes Accepted; whether anything changed is told by pReturn, not by the
    // result code.
    done(QDialog::Accepted);
}

void AnnDlg::reject()
{
    // Routing through the same action keeps every edit made so far, since the rows are never
    // reverted.
    PushButton1_Action();
}
