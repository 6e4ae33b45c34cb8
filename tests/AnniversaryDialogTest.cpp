// The anniversary dialog, the year-input sheet and the editing command,
// driven through the scripted dialog service as a user would drive them.
#include "PopupInputSupport.h"
#include "WindowFixture.h"

#include "anniversaries/AnnDlg.h"
#include "anniversaries/AnnEditing.h"
#include "anniversaries/AnnListBox.h"
#include "anniversaries/TextInputDlg.h"
#include "app/MenuBar1.h"
#include "platform/DialogService.h"
#include "rules/CellResolver.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using documents::DesignKey;

using anniversaries::Anniversary;
using anniversaries::AnniversaryList;
using platform::ShownDialog;
using platform::Value;
using testsupport::listOpen;
using testsupport::pickRow;
using testsupport::steppingInputs;

namespace {

// Reads a row's four cells (year, month, day and text) in column order, so that one expectation
// compares the whole row.
QStringList rowOf(const AnnDlg& d, int row)
{
    QStringList cells;
    for (int c = 0; c < 4; ++c)
        cells << d.ListBox1->Cell(row, c);
    return cells;
}

// Collects a combo box's item texts in order, with the empty text of a separator item included, so
// that one expectation compares the popup's whole content.
QStringList itemsOf(const QComboBox* popup)
{
    QStringList items;
    for (int i = 0; i < popup->count(); ++i)
        items << popup->itemText(i);
    return items;
}

// The state the dialog shows: 0 with no row selected, 1 with one.
void expectState(const AnnDlg& d, int state)
{
    // Add is enabled only with no row selected. Delete, the editing group and the month popup are
    // enabled only with one. In both states the year popup must be back on its first item.
    EXPECT_EQ(d.BevelButton1->isEnabled(), state == 0);
    EXPECT_EQ(d.BevelButton2->isEnabled(), state == 1);
    EXPECT_EQ(d.GroupBox1->isEnabled(), state == 1);
    EXPECT_EQ(d.PopupMenu2->isEnabled(), state == 1);
    EXPECT_EQ(d.PopupMenu1->currentIndex(), 0);
}

// Three rows: one with the year as the text "0", one with a dated year, and one with the year as
// the number 0. Reading and rebuilding are thus checked for both forms of year 0.
const AnniversaryList kThree{
    {Value("0"), Value("5"), Value("3"), QStringLiteral("憲法記念日")},
    {Value("2025"), Value("12"), Value("24"), QStringLiteral("イブ")},
    {Value(int64_t(0)), Value("7"), Value("7"), QStringLiteral("七夕")},
};

// A dialog filled with kThree, as the editing command fills it.
struct Filled {
    // The member d is built before this body runs, so it can be shown here and then filled, and
    // later clicks, typing and row rectangles act on a shown widget.
    Filled()
    {
        d.show();
        anniversaries::fillAnnDlg(d, kThree);
    }
    AnnDlg d;
};

} // namespace

TEST(AnniversaryDialog, LayoutAndTheStateItOpensIn)
{
    AnnDlg d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("記念日の設定"));
    // The size is fixed at 560 by 370, and the equal minimum and maximum sizes keep it from being
    // resized.
    EXPECT_EQ(d.size(), QSize(560, 370));
    EXPECT_EQ(d.minimumSize(), d.maximumSize()); // not resizable
    EXPECT_EQ(d.ListBox1->geometry(), QRect(10, 10, 380, 310));
    EXPECT_EQ(d.GroupBox1->geometry(), QRect(392, 11, 158, 310));
    // mapTo gives each position in the dialog's coordinates, whichever widget the popup and the
    // field are placed in.
    EXPECT_EQ(d.PopupMenu1->mapTo(&d, QPoint(0, 0)), QPoint(438, 38));
    EXPECT_EQ(d.EditField1->mapTo(&d, QPoint(0, 0)), QPoint(398, 148));
    const QTreeWidgetItem* header = d.ListBox1->headerItem();
    EXPECT_EQ(header->text(0), QStringLiteral("年"));
    EXPECT_EQ(header->text(1), QStringLiteral("月"));
    EXPECT_EQ(header->text(2), QStringLiteral("日"));
    EXPECT_EQ(header->text(3), QStringLiteral("内容"));
    EXPECT_EQ(itemsOf(d.PopupMenu1), (QStringList{QStringLiteral("毎年"), QString(), QStringLiteral("指定...")}));
    // The second item is a separator nobody can choose.
    const auto* model = qobject_cast<QStandardItemModel*>(d.PopupMenu1->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(1)->isEnabled());
    // There are twelve months and 31 days, the last day's text being "31", so a day's index is the
    // day minus one; 30 selects the 31st.
    EXPECT_EQ(d.PopupMenu2->count(), 12);
    EXPECT_EQ(d.PopupMenu3->count(), 31);
    EXPECT_EQ(d.PopupMenu3->itemText(30), QStringLiteral("31"));
    EXPECT_EQ(d.BevelButton1->text(), QStringLiteral("＋"));
    EXPECT_EQ(d.BevelButton2->text(), QStringLiteral("ー"));
    EXPECT_EQ(d.PushButton1->text(), QStringLiteral("閉じる"));
    EXPECT_TRUE(d.PushButton1->isDefault());
    EXPECT_TRUE(d.StaticText5->text().contains(QStringLiteral("同一月日は、最も上部の１項目のみ有効。")));
    EXPECT_EQ(d.StaticText6->text(), QStringLiteral("複数行は不可"));
    expectState(d, 0);
    EXPECT_EQ(d.ListBox1->ListCount(), 0);
    // pReturn stays false until the list is changed; the later tests check it to tell an edit from
    // a mere look at a row.
    EXPECT_FALSE(d.pReturn);

    // Column widths: 17 %, 10 %, 10 % of the list, the text column the rest.
    d.show();
    const int w = d.ListBox1->viewport()->width();
    // The widths are integer percentages of the viewport width: with a viewport 500 pixels wide,
    // the year column is 500 * 17 / 100 = 85 and the month column 50.
    EXPECT_EQ(d.ListBox1->header()->sectionSize(0), w * 17 / 100);
    EXPECT_EQ(d.ListBox1->header()->sectionSize(1), w * 10 / 100);
    // The text column takes what is left (100 − 17 − 10 − 10 leaves 63 %), so the test only checks
    // that it is more than half.
    EXPECT_GT(d.ListBox1->header()->sectionSize(3), w / 2);
}

TEST(AnniversaryDialog, YearSheetLayout)
{
    TextInputDlg sheet;
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("年を入力"));
    EXPECT_EQ(sheet.size(), QSize(300, 110));
    EXPECT_EQ(sheet.EditField1->geometry(), QRect(20, 20, 260, 22));
    EXPECT_EQ(sheet.PushButton1->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(sheet.PushButton2->text(), QStringLiteral("実行"));
    EXPECT_TRUE(sheet.PushButton2->isDefault());
    EXPECT_FALSE(sheet.pReturn);
    EXPECT_TRUE(sheet.EditField1->text().isEmpty());
    // Esc cancels; Return confirms, an empty field included.
    sheet.show();
    // Escape closes the sheet and leaves pReturn false.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.pReturn);
    EXPECT_FALSE(sheet.isVisible());
    // A second sheet is used because the first is already closed. Return in its empty field still
    // confirms, so an empty year is a valid answer.
    TextInputDlg again;
    again.show();
    QTest::keyClick(again.EditField1, Qt::Key_Return);
    EXPECT_TRUE(again.pReturn);
    EXPECT_EQ(again.EditField1->text(), QString());
}

TEST(AnniversaryDialog, SelectingRowsShowsThemAndChangesNothing)
{
    Filled f;
    ASSERT_EQ(f.d.ListBox1->ListCount(), 3);
    EXPECT_EQ(rowOf(f.d, 0), (QStringList{QStringLiteral("毎年"), "5", "3", QStringLiteral("憲法記念日")}));
    EXPECT_EQ(rowOf(f.d, 1), (QStringList{"2025", "12", "24", QStringLiteral("イブ")}));
    // Filling selects no row, so the dialog starts in state 0 with three rows.
    EXPECT_EQ(f.d.ListBox1->ListIndex(), -1);
    expectState(f.d, 0);

    f.d.ListBox1->setListIndex(1);
    expectState(f.d, 1);
    // With a row selected, the year popup's first item becomes the row's year and its last item
    // reads 編集... in place of 指定....
    EXPECT_EQ(itemsOf(f.d.PopupMenu1), (QStringList{"2025", QString(), QStringLiteral("編集...")}));
    EXPECT_EQ(f.d.PopupMenu2->currentText(), QStringLiteral("12"));
    EXPECT_EQ(f.d.PopupMenu3->currentText(), QStringLiteral("24"));
    EXPECT_EQ(f.d.EditField1->text(), QStringLiteral("イブ"));
    f.d.ListBox1->setListIndex(0);
    EXPECT_EQ(itemsOf(f.d.PopupMenu1).first(), QStringLiteral("毎年"));
    // Deselecting clears the text field and goes back to state 0. Moving between rows has set no
    // change.
    f.d.ListBox1->setListIndex(-1);
    expectState(f.d, 0);
    EXPECT_TRUE(f.d.EditField1->text().isEmpty());
    EXPECT_FALSE(f.d.pReturn);
}

TEST(AnniversaryDialog, DamagedMonthAndDayCellsAreShownWithoutBeingChanged)
{
    AnnDlg d;
    anniversaries::fillAnnDlg(d, {{Value("0"), Value("abc"), Value("99"), QStringLiteral("x")},
                                  {Value("0"), Value("-4"), Value("2.9"), QStringLiteral("y")}});
    d.ListBox1->setListIndex(0);
    // The month "abc" leaves the month popup on its first item, and the day "99" puts the day
    // popup on its last day, 31.
    EXPECT_EQ(d.PopupMenu2->currentIndex(), 0);
    EXPECT_EQ(d.PopupMenu3->currentText(), QStringLiteral("31"));
    d.ListBox1->setListIndex(1);
    EXPECT_EQ(d.PopupMenu2->currentIndex(), 0);
    // The day "2.9" shows as 2 and the month "-4" on the first item.
    EXPECT_EQ(d.PopupMenu3->currentText(), QStringLiteral("2"));
    // The cells still hold their text as filled: the choices the popups show are not written back
    // when a row is only selected.
    EXPECT_EQ(rowOf(d, 0), (QStringList{QStringLiteral("毎年"), "abc", "99", "x"}));
    EXPECT_EQ(rowOf(d, 1), (QStringList{QStringLiteral("毎年"), "-4", "2.9", "y"}));
    EXPECT_FALSE(d.pReturn);
}

TEST(AnniversaryDialog, AddAppendsAnEveryYearRowAndSelectsIt)
{
    Filled f;
    f.d.BevelButton1->click();
    ASSERT_EQ(f.d.ListBox1->ListCount(), 4);
    // The added row is appended after the last row: every year, 1 January, with empty text.
    EXPECT_EQ(rowOf(f.d, 3), (QStringList{QStringLiteral("毎年"), "1", "1", QString()}));
    EXPECT_EQ(f.d.ListBox1->ListIndex(), 3);
    EXPECT_TRUE(f.d.pReturn);
    expectState(f.d, 1);
    // The new row is edited in place: month, day and text follow at once.
    f.d.PopupMenu2->setCurrentIndex(1);
    f.d.PopupMenu3->setCurrentIndex(30); // 31 February is taken as it is
    QTest::keyClicks(f.d.EditField1, QStringLiteral("abc"));
    EXPECT_EQ(rowOf(f.d, 3), (QStringList{QStringLiteral("毎年"), "2", "31", "abc"}));
    // Only the selected row follows the edits; row 0 keeps its text.
    EXPECT_EQ(rowOf(f.d, 0).at(3), QStringLiteral("憲法記念日"));
}

TEST(AnniversaryDialog, YearSheetSetsTheYearCellAndThePopup)
{
    platform::ScopedScriptedDialogs dialogs;
    Filled f;
    f.d.ListBox1->setListIndex(0);
    // The scripted dialog service runs this script in place of a modal sheet; it types the year
    // and presses 実行 (PushButton2).
    dialogs->dialogScripts.push_back([](QDialog& d) {
        auto& sheet = static_cast<TextInputDlg&>(d);
        EXPECT_TRUE(sheet.EditField1->text().isEmpty());
        QTest::keyClicks(sheet.EditField1, QStringLiteral("2030"));
        sheet.PushButton2->click();
        return int(QDialog::Accepted);
    });
    pickRow(f.d.PopupMenu1, 2); // "編集..."
    // Exactly one dialog was shown, known by its class name and parented to the anniversary
    // dialog.
    ASSERT_EQ(dialogs->shownOf(ShownDialog::Dialog).size(), 1u);
    EXPECT_EQ(dialogs->shownOf(ShownDialog::Dialog)[0].text, QStringLiteral("TextInputDlg"));
    EXPECT_EQ(dialogs->shownOf(ShownDialog::Dialog)[0].parent, &f.d);
    EXPECT_EQ(f.d.ListBox1->Cell(0, 0), QStringLiteral("2030"));
    EXPECT_EQ(itemsOf(f.d.PopupMenu1), (QStringList{"2030", QString(), QStringLiteral("編集...")}));
    // After the sheet closes, the popup is back on its first item, now the new year, so the 編集...
    // item is not left selected.
    EXPECT_EQ(f.d.PopupMenu1->currentIndex(), 0);
    EXPECT_EQ(f.d.EditField1->text(), QStringLiteral("憲法記念日"));
    EXPECT_TRUE(f.d.pReturn);

    // Cancelled: the cell keeps its year, and the popup shows it again.
    f.d.pReturn = false;
    dialogs->dialogScripts.push_back([](QDialog& d) {
        auto& sheet = static_cast<TextInputDlg&>(d);
        QTest::keyClicks(sheet.EditField1, QStringLiteral("1999"));
        // PushButton1 is キャンセル, so the typed 1999 must not reach the cell.
        sheet.PushButton1->click();
        return int(QDialog::Rejected);
    });
    pickRow(f.d.PopupMenu1, 2);
    EXPECT_EQ(f.d.ListBox1->Cell(0, 0), QStringLiteral("2030"));
    EXPECT_EQ(itemsOf(f.d.PopupMenu1).first(), QStringLiteral("2030"));
    EXPECT_TRUE(f.d.pReturn);

    // An empty year is taken as typed.
    dialogs->dialogScripts.push_back([](QDialog& d) {
        // Confirmed without typing: the year cell becomes the empty text, not every year.
        static_cast<TextInputDlg&>(d).PushButton2->click();
        return int(QDialog::Accepted);
    });
    pickRow(f.d.PopupMenu1, 2);
    EXPECT_EQ(f.d.ListBox1->Cell(0, 0), QString());
}

// A closed popup of the editing group steps on nothing: a wheel notch or a
// key over it leaves the selected row as it was, and the year popup opens no
// sheet. Up and Down only open the list.
TEST(AnniversaryDialog, WheelAndKeysOverAClosedPopupChangeNothing)
{
    platform::ScopedScriptedDialogs dialogs;
    Filled f;
    f.d.ListBox1->setListIndex(1);
    const QStringList row = rowOf(f.d, 1);
    ASSERT_EQ(row, (QStringList{"2025", "12", "24", QStringLiteral("イブ")}));
    for (QComboBox* popup : {f.d.PopupMenu1, f.d.PopupMenu2, f.d.PopupMenu3}) {
        SCOPED_TRACE(popup->objectName().toStdString());
        ASSERT_TRUE(popup->isEnabled());
        const int shown = popup->currentIndex();
        // Each input from steppingInputs is sent to the closed popup, and its what field names it
        // in a failure message.
        for (const auto& input : steppingInputs()) {
            input.send(popup);
            EXPECT_EQ(popup->currentIndex(), shown) << input.what;
        }
        // Down and Up open the list without stepping the index. Escape on the list's view closes
        // it again without a pick.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(popup, key);
            EXPECT_TRUE(listOpen(popup)) << key;
            EXPECT_EQ(popup->currentIndex(), shown) << key;
            QTest::keyClick(popup->view(), Qt::Key_Escape);
            EXPECT_FALSE(listOpen(popup)) << key;
        }
    }
    // After every popup was tried, the row's cells are unchanged, pReturn is still false and no
    // year sheet was shown.
    EXPECT_EQ(rowOf(f.d, 1), row);
    EXPECT_FALSE(f.d.pReturn);
    EXPECT_TRUE(dialogs->shownOf(ShownDialog::Dialog).empty());
}

// The year sheet opens only for a pick of the popup's last row: never for a
// selection code makes, nor for a pick of the row's own year.
TEST(AnniversaryDialog, YearSheetOpensOnlyWhenTheLastRowIsPicked)
{
    platform::ScopedScriptedDialogs dialogs;
    Filled f;
    f.d.ListBox1->setListIndex(1);
    // Selections made by code, the last item included, open no sheet.
    f.d.PopupMenu1->setCurrentIndex(2);
    f.d.PopupMenu1->setCurrentIndex(0);
    // A user's pick of the first item, the row's own year, leaves the year cell alone and sets no
    // change.
    pickRow(f.d.PopupMenu1, 0);
    EXPECT_TRUE(dialogs->shownOf(ShownDialog::Dialog).empty());
    EXPECT_EQ(f.d.ListBox1->Cell(1, 0), QStringLiteral("2025"));
    EXPECT_FALSE(f.d.pReturn);

    // A month picked from the list is written at once.
    pickRow(f.d.PopupMenu2, 2);
    EXPECT_EQ(f.d.ListBox1->Cell(1, 1), QStringLiteral("3"));
    EXPECT_TRUE(f.d.pReturn);
}

TEST(AnniversaryDialog, DeleteAsksFirst)
{
    platform::ScopedScriptedDialogs dialogs;
    Filled f;
    f.d.ListBox1->setListIndex(1);
    // The first answer cancels: the alert's parent, buttons and captions are checked, and no row
    // is deleted or deselected.
    dialogs->alertAnswers.push_back(platform::AlertCancel);
    f.d.BevelButton2->click();
    const auto asked = dialogs->shownOf(ShownDialog::Alert);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].parent, &f.d);
    EXPECT_EQ(asked[0].alert.buttons, 2);
    EXPECT_EQ(asked[0].alert.message, QStringLiteral("本当に削除しますか？"));
    EXPECT_EQ(asked[0].alert.explanation, QStringLiteral("この操作は取り消しできません。"));
    EXPECT_EQ(asked[0].alert.actionCaption, QStringLiteral("削除"));
    EXPECT_EQ(asked[0].alert.cancelCaption, QStringLiteral("キャンセル"));
    EXPECT_EQ(f.d.ListBox1->ListCount(), 3);
    EXPECT_EQ(f.d.ListBox1->ListIndex(), 1);
    EXPECT_FALSE(f.d.pReturn);

    // Confirmed: row 1 is removed, 七夕 moves up to index 1, and no row stays selected.
    dialogs->alertAnswers.push_back(platform::AlertAction);
    f.d.BevelButton2->click();
    ASSERT_EQ(f.d.ListBox1->ListCount(), 2);
    EXPECT_EQ(f.d.ListBox1->Cell(1, 3), QStringLiteral("七夕"));
    EXPECT_EQ(f.d.ListBox1->ListIndex(), -1);
    expectState(f.d, 0);
    EXPECT_TRUE(f.d.pReturn);
}

TEST(AnniversaryDialog, HeaderClickSaysSoAndSortsNothing)
{
    platform::ScopedScriptedDialogs dialogs;
    Filled f;
    QHeaderView* header = f.d.ListBox1->header();
    for (int column : {0, 3}) {
        // A point 5 pixels into the header section and halfway down the header, clicked in the
        // header's viewport; columns 0 and 3 each raise one notice.
        const QPoint p(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, p);
    }
    const auto notices = dialogs->shownOf(ShownDialog::Alert);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].alert.message, QStringLiteral("ヘッダプレスによる並べ替えには対応していません。"));
    EXPECT_EQ(notices[0].alert.explanation, QString());
    EXPECT_EQ(notices[0].alert.buttons, 1);
    EXPECT_EQ(notices[0].parent, &f.d);
    // The rows keep their kThree order, compared by the text column.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(f.d.ListBox1->Cell(row, 3), kThree[row].tt.text());
    EXPECT_FALSE(f.d.pReturn);
}

TEST(AnniversaryDialog, DraggingMovesARowBetweenRowsAndNeverIntoOne)
{
    Filled f;
    AnnListBox* list = f.d.ListBox1;
    // The middle of a row's visual rectangle, just below its top and just above its bottom: the
    // places where a drop position is judged.
    const auto middleOf = [list](int row) { return list->visualItemRect(list->topLevelItem(row)).center(); };
    const auto topOf = [list](int row) { return list->visualItemRect(list->topLevelItem(row)).topLeft() + QPoint(5, 1); };
    const auto bottomOf = [list](int row) {
        return list->visualItemRect(list->topLevelItem(row)).bottomLeft() + QPoint(5, -1);
    };
    // dropRowAt gives the index to insert at. The top of row 1 inserts before it and the bottom
    // after it, and a point below every row gives the row count, 3.
    EXPECT_EQ(list->dropRowAt(topOf(1)), 1);
    EXPECT_EQ(list->dropRowAt(bottomOf(1)), 2);
    EXPECT_EQ(list->dropRowAt(QPoint(5, list->viewport()->height() - 2)), 3); // below the last row

    // The first row dropped right on the middle of the last: it goes
    // between rows, and every row is still a row of the list.
    list->setListIndex(0);
    // One pixel below the middle of the last row counts as after it. Row 0 moves to the end, the
    // others move up, and the moved row stays selected with its text in the field.
    EXPECT_TRUE(list->dropSelectedRowAt(middleOf(2) + QPoint(0, 1)));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->topLevelItem(row)->childCount(), 0);
    EXPECT_EQ(list->Cell(0, 3), QStringLiteral("イブ"));
    EXPECT_EQ(list->Cell(1, 3), QStringLiteral("七夕"));
    EXPECT_EQ(list->Cell(2, 3), QStringLiteral("憲法記念日"));
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_TRUE(f.d.pReturn);
    EXPECT_EQ(f.d.EditField1->text(), QStringLiteral("憲法記念日"));

    // Dropped where it already is: no change.
    f.d.pReturn = false;
    // Both points resolve to the moved row's own place, so dropSelectedRowAt returns false and
    // pReturn stays false.
    EXPECT_FALSE(list->dropSelectedRowAt(middleOf(2)));
    EXPECT_FALSE(list->dropSelectedRowAt(topOf(2)));
    EXPECT_FALSE(f.d.pReturn);
    // Every row is never a drop target of its own.
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(list->topLevelItem(row)->flags() & Qt::ItemIsDropEnabled);
}

// A list holds 10000 anniversaries: at that many rows "＋" tells so and adds
// nothing, and once a row is deleted it adds again.
TEST(AnniversaryDialog, AddIsRefusedWithANoticeAtTheBound)
{
    // fillAnnDlg takes all 10000 rows; the bound is checked only when ＋ is pressed, which is still
    // enabled at that count.
    const int bound = 10000;
    platform::ScopedScriptedDialogs dialogs;
    AnniversaryList full;
    for (int i = 0; i < bound; ++i)
        full.append({Value("0"), Value("1"), Value("1"), QString::number(i)});
    AnnDlg d;
    d.show();
    anniversaries::fillAnnDlg(d, full);
    ASSERT_EQ(d.ListBox1->ListCount(), bound);
    ASSERT_TRUE(d.BevelButton1->isEnabled());
    d.BevelButton1->click();
    const auto notices = dialogs->shownOf(ShownDialog::Alert);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parent, &d);
    EXPECT_EQ(notices[0].alert.buttons, 1);
    EXPECT_EQ(notices[0].alert.actionCaption, QStringLiteral("OK"));
    EXPECT_EQ(notices[0].alert.message, QStringLiteral("記念日はこれ以上登録できません。"));
    EXPECT_EQ(notices[0].alert.explanation, QStringLiteral("記念日は10000件まで登録できます。"));
    EXPECT_EQ(d.ListBox1->ListCount(), bound);
    // The refused add selects nothing and sets no change; the last row is still the one that was
    // filled.
    EXPECT_EQ(d.ListBox1->ListIndex(), -1);
    expectState(d, 0);
    EXPECT_FALSE(d.pReturn);
    EXPECT_EQ(d.ListBox1->Cell(bound - 1, 3), QString::number(bound - 1));

    // One row fewer: "＋" adds the new row as ever.
    dialogs->alertAnswers.push_back(platform::AlertAction);
    d.ListBox1->setListIndex(0);
    d.BevelButton2->click();
    ASSERT_EQ(d.ListBox1->ListCount(), bound - 1);
    // The record of shown dialogs is cleared so that only alerts from the next add are counted.
    dialogs->shown.clear();
    d.BevelButton1->click();
    EXPECT_TRUE(dialogs->shownOf(ShownDialog::Alert).empty());
    ASSERT_EQ(d.ListBox1->ListCount(), bound);
    EXPECT_EQ(rowOf(d, bound - 1), (QStringList{QStringLiteral("毎年"), "1", "1", QString()}));
    EXPECT_TRUE(d.pReturn);
}

TEST(AnniversaryDialog, ReturnAndEscapeClose)
{
    // Each key gets a new dialog, because the first key closes it.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        Filled f;
        f.d.ListBox1->setListIndex(0);
        // Typing into the field of row 0 writes to the cell at once, before the key closes the
        // dialog.
        QTest::keyClicks(f.d.EditField1, QStringLiteral("!"));
        QTest::keyClick(f.d.EditField1, Qt::Key(key));
        EXPECT_FALSE(f.d.isVisible()) << key;
        // The text typed so far is already in the row; nothing is undone.
        EXPECT_EQ(f.d.ListBox1->Cell(0, 3), QStringLiteral("憲法記念日!")) << key;
        EXPECT_TRUE(f.d.pReturn) << key;
    }
}

// ---- the editing command --------------------------------------------------

class AnniversaryCommand : public testsupport::OpenedWindowTest {
protected:
    // Every test of this fixture runs with scripted dialogs, so ShowAnnDlg runs the script queued
    // before it in place of waiting for a user.
    platform::ScopedScriptedDialogs dialogs;
};

TEST_F(AnniversaryCommand, ClosedAtOnceLeavesTheListAsItWas)
{
    w->pAnvsy = kThree;
    dialogs->dialogScripts.push_back([](QDialog& d) {
        auto& dlg = static_cast<AnnDlg&>(d);
        EXPECT_EQ(dlg.ListBox1->ListCount(), 3);
        EXPECT_EQ(dlg.ListBox1->Cell(0, 0), QStringLiteral("毎年"));
        EXPECT_EQ(dlg.ListBox1->Cell(1, 0), QStringLiteral("2025"));
        dlg.ListBox1->setListIndex(1); // looking changes nothing
        dlg.PushButton1->click();
        return int(QDialog::Accepted);
    });
    w->ShowAnnDlg();
    const auto shown = dialogs->shownOf(ShownDialog::Dialog);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("AnnDlg"));
    EXPECT_EQ(shown[0].parent, w.get());
    // The list compares equal, and pChanged stays false after a dialog in which nothing was
    // changed.
    EXPECT_EQ(w->pAnvsy, kThree);
    EXPECT_TRUE(w->pAnvsy[0].YY.isText()); // not even rebuilt
    EXPECT_FALSE(w->pChanged);
}

TEST_F(AnniversaryCommand, ChangedRowsReplaceTheListAndTheChangeFlagIsLeftAlone)
{
    w->pAnvsy = kThree;
    // Set beforehand, so the check at the end shows that the command does not clear it.
    w->wChanged(true);
    dialogs->dialogScripts.push_back([](QDialog& d) {
        auto& dlg = static_cast<AnnDlg&>(d);
        dlg.ListBox1->setListIndex(2);
        dlg.EditField1->setText(QStringLiteral("星祭り"));
        // Row 2's text edit is kept after the row is deselected; ＋ then appends a fourth row.
        dlg.ListBox1->setListIndex(-1);
        dlg.BevelButton1->click();
        return int(QDialog::Accepted);
    });
    w->ShowAnnDlg();
    ASSERT_EQ(w->pAnvsy.size(), 4);
    // "毎年" became the number 0, every other year stays its text.
    EXPECT_EQ(w->pAnvsy[0].YY, Value(int64_t(0)));
    EXPECT_EQ(w->pAnvsy[1].YY, Value("2025"));
    EXPECT_EQ(w->pAnvsy[1].MM, Value("12"));
    EXPECT_EQ(w->pAnvsy[2].tt.text(), QStringLiteral("星祭り"));
    // The added row comes back with the number 0 as its year and the texts "1" as its month and
    // day.
    EXPECT_EQ(w->pAnvsy[3], (Anniversary{Value(int64_t(0)), Value("1"), Value("1"), QString()}));
    EXPECT_TRUE(w->pChanged);
    // The calendar reads the new list at once.
    w->pDataset.set(DesignKey::annName, int64_t(2));
    EXPECT_EQ(rules::anniversaryTextOf(2040, 7, 7, w->pAnvsy), QStringLiteral("星祭り"));
}

TEST_F(AnniversaryCommand, EmptiedDialogEmptiesTheList)
{
    w->pAnvsy = {kThree[0]};
    // The answer is queued before the script runs, because deleting the only row asks first.
    dialogs->alertAnswers.push_back(platform::AlertAction);
    dialogs->dialogScripts.push_back([](QDialog& d) {
        auto& dlg = static_cast<AnnDlg&>(d);
        dlg.ListBox1->setListIndex(0);
        dlg.BevelButton2->click();
        return int(QDialog::Accepted);
    });
    w->ShowAnnDlg();
    EXPECT_TRUE(w->pAnvsy.isEmpty());
}

TEST_F(AnniversaryCommand, ATextThatIsNotUtf8SurvivesAnEditOfAnotherRow)
{
    // The bytes are kept raw through fromBytes. Only row 1 is edited, and row 0 must come back
    // byte for byte.
    const QByteArray sjis("\x8B\x4C\x94\x4F\x93\xFA", 6);
    w->pAnvsy = {{Value("0"), Value("1"), Value("1"), anniversaries::AnniversaryText::fromBytes(sjis)},
                 {Value("0"), Value("2"), Value("2"), QStringLiteral("b")}};
    dialogs->dialogScripts.push_back([](QDialog& d) {
        auto& dlg = static_cast<AnnDlg&>(d);
        dlg.ListBox1->setListIndex(1);
        dlg.EditField1->setText(QStringLiteral("bb"));
        return int(QDialog::Accepted);
    });
    w->ShowAnnDlg();
    ASSERT_EQ(w->pAnvsy.size(), 2);
    // Compared as bytes and not as text, so any conversion on the way back would show.
    EXPECT_EQ(w->pAnvsy[0].tt.bytes(), sjis);
    EXPECT_EQ(w->pAnvsy[1].tt.text(), QStringLiteral("bb"));
}

TEST_F(AnniversaryCommand, AYearTypedInFullWidthDigitsIsThatYearAndKeepsItsText)
{
    // A Japanese input method gives "２０３０": the year sheet takes it as
    // typed, and every reader reads it as 2030, never as every year.
    w->pAnvsy = {{Value("0"), Value("1"), Value("1"), QStringLiteral("元日")},
                 {Value("0"), Value("5"), Value("3"), QStringLiteral("記念")}};
    // The script captures this so that it can queue the sheet's script while the dialog is open;
    // push_front puts that script ahead of any other.
    dialogs->dialogScripts.push_back([this](QDialog& d) {
        auto& dlg = static_cast<AnnDlg&>(d);
        dlg.ListBox1->setListIndex(1);
        dialogs->dialogScripts.push_front([](QDialog& s) {
            auto& sheet = static_cast<TextInputDlg&>(s);
            sheet.EditField1->setText(QStringLiteral("２０３０"));
            sheet.PushButton2->click();
            return int(QDialog::Accepted);
        });
        pickRow(dlg.PopupMenu1, 2); // "編集..."
        // The cell shows the full-width digits as they were typed.
        EXPECT_EQ(dlg.ListBox1->Cell(1, 0), QStringLiteral("２０３０"));
        return int(QDialog::Accepted);
    });
    w->ShowAnnDlg();
    ASSERT_EQ(w->pAnvsy.size(), 2);
    EXPECT_EQ(w->pAnvsy[1].YY, Value("２０３０"));
    // The row is read as year 2030: it matches 3 May 2030 and not 3 May 2031.
    EXPECT_EQ(rules::anniversaryTextOf(2030, 5, 3, w->pAnvsy), QStringLiteral("記念"));
    EXPECT_EQ(rules::anniversaryTextOf(2031, 5, 3, w->pAnvsy), QString());

    // The next showing shows the year, not "毎年", and an edit of another
    // row hands the year back as it was typed.
    dialogs->dialogScripts.push_back([](QDialog& d) {
        auto& dlg = static_cast<AnnDlg&>(d);
        EXPECT_EQ(dlg.ListBox1->Cell(1, 0), QStringLiteral("２０３０"));
        dlg.ListBox1->setListIndex(0);
        dlg.EditField1->setText(QStringLiteral("元旦"));
        return int(QDialog::Accepted);
    });
    w->ShowAnnDlg();
    ASSERT_EQ(w->pAnvsy.size(), 2);
    EXPECT_EQ(w->pAnvsy[0].tt.text(), QStringLiteral("元旦"));
    EXPECT_EQ(w->pAnvsy[1].YY, Value("２０３０"));
    // The value keeps its full-width text, and toInteger still reads it as 2030.
    EXPECT_EQ(w->pAnvsy[1].YY.toInteger(), 2030);
    EXPECT_EQ(rules::anniversaryTextOf(2031, 5, 3, w->pAnvsy), QString());
}

TEST_F(AnniversaryCommand, EditMenuItemRunsTheCommand)
{
    MenuBar1* bar = MenuBar1::instance();
    // Handlers are attached before the item is chosen, so the OpAnn item reaches the command.
    w->AddMenuHandlers();
    QAction* item = bar->item(QStringLiteral("OpAnn"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("記念日の編集..."));
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    // choose returns true, and the command shows exactly one AnnDlg.
    EXPECT_TRUE(bar->choose(QStringLiteral("OpAnn")));
    const auto shown = dialogs->shownOf(ShownDialog::Dialog);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("AnnDlg"));
}
