#pragma once
// The sheet that asks for the year of an anniversary as free text. Its
// caller shows it, reads pReturn and the typed text, and destroys it, so
// every showing starts with an empty field.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TextInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit TextInputDlg(QWidget* parent = nullptr);

    // True when ended with "実行", false when ended with "キャンセル" (or Esc).
    bool pReturn = false;

    QLineEdit* EditField1 = nullptr;     // the year, taken as typed
    QPushButton* PushButton1 = nullptr;  // "キャンセル", the cancel button
    QPushButton* PushButton2 = nullptr;  // "実行", the default button

    void PushButton1_Action();
    void PushButton2_Action();

    void reject() override; // Esc and the window's close button cancel
};
