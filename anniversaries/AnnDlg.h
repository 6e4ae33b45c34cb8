#pragma once
// The anniversary dialog: the user's anniversaries as rows of a list, with
// "＋" to add a row, "ー" to delete the selected one, the editing group for
// the selected row's year, month, day and text, and rows reordered by
// dragging. It works on its rows only: the caller fills them, shows the
// dialog, and reads pReturn and the rows back before destroying it. There
// is no cancel: "閉じる" (Return, Esc) only hides the dialog.
//
// States: 0, no row selected: "＋" on, "ー" and the editing group off, the
// year popup "毎年" / "-" / "指定..."; 1, a row selected: "＋" off, "ー" and
// the group on, the year popup the row's year / "-" / "編集...", and the
// month, day and text controls showing the row.

#include "platform/DialogService.h"

#include <QDialog>

#include <functional>

class AnnListBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class AnnDlg : public QDialog {
    Q_OBJECT
public:
    explicit AnnDlg(QWidget* parent = nullptr);

    // The rows were changed: added, deleted, dragged, or a year, month, day
    // or text edited through the editing controls.
    bool pReturn = false;
    // While set, a change of the list's selection does nothing (the caller
    // filling the rows, AddItem appending one).
    bool pEnblLB1 = false;
    // While set, the editing controls' handlers do nothing (PopupStat
    // loading them).
    bool pEnblPop = false;

    // Shows the caution alert for the dialog's question and notice and gives
    // its answer (platform::AlertResult). The caller hands in the program's
    // alert helper; without one the dialog service is asked directly.
    std::function<int(const platform::AlertRequest&)> caution;

    AnnListBox* ListBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;  // year
    QComboBox* PopupMenu2 = nullptr;  // month "1".."12"
    QComboBox* PopupMenu3 = nullptr;  // day "1".."31"
    QLineEdit* EditField1 = nullptr;  // text
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText6 = nullptr;
    QPushButton* BevelButton1 = nullptr;  // "＋"
    QPushButton* BevelButton2 = nullptr;  // "ー"
    QPushButton* PushButton1 = nullptr;   // "閉じる"
    QLabel* StaticText5 = nullptr;

    bool ListBox1_HeaderPressed(int column);
    bool ListBox1_DragReorderRows(int newPosition, int parentRow);
    void ListBox1_Change();
    void PopupMenu1_Change();
    void PopupMenu2_Change();
    void PopupMenu3_Change();
    void EditField1_TextChange();
    // "＋": AddItem and select the new row; at kMaxAnniversaries rows a
    // notice instead, and nothing changes.
    void BevelButton1_Action();
    void BevelButton2_Action();
    void PushButton1_Action();
    void Event_Open();
    void ButtonStat(int state);
    void PopupStat(int state, const QString& first, const QString& last);
    void AddItem();

    void reject() override; // Esc and the window's close button press "閉じる"

private:
    int alert(const platform::AlertRequest& request);
    // The one-button notice ("OK"), as sheet on this dialog.
    void notice(const QString& message, const QString& explanation);
    void writeSelectedCell(int column, const QString& text);
};
