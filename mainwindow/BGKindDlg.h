#pragma once
// The sheet that asks how a background picture is assigned: one picture
// for every month, or a folder with one picture per month.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class BGKindDlg : public QDialog {
    Q_OBJECT
public:
    explicit BGKindDlg(QWidget* parent = nullptr);

    // True when closed with "指定...", false when closed with "キャンセル".
    bool pReturn = false;

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "全ての月に同じ画像", on when the sheet opens
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;  // "月ごとに異なる画像"
    QLabel* Label2 = nullptr;
    QPushButton* PushButton1 = nullptr;    // "キャンセル"
    QPushButton* PushButton2 = nullptr;    // "指定...", the default button

    void PushButton1_Action();
    void PushButton2_Action();
};
