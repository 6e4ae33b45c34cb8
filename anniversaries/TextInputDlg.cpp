/*
 * Builds the year-entry sheet: one line field and two buttons at fixed positions, with "実行" as the
 * default button so Return accepts. Each button sets pReturn before ending the dialog with done(),
 * and reject() sends Esc and the close button through the cancel path, so pReturn stays false
 * whenever the dialog ends without "実行".
 */
#include "anniversaries/TextInputDlg.h"

#include "anniversaries/DialogLayout.h"
#include "platform/StoredTextLimit.h"

#include <QLineEdit>
#include <QPushButton>

using anniversaries::placed;

TextInputDlg::TextInputDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TextInputDlg"));
    setWindowTitle(QStringLiteral("年を入力"));
    // A sheet on its parent; unlike the anniversary dialog it may be resized.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(300, 110);
    // Only the maximize button is taken away; the sheet can still be resized from its 300 by 110
    // start.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);

    EditField1 = placed(new QLineEdit(this), "EditField1", 20, 20, 260, 22);
    // The year is kept as typed in the anniversary file, 255 bytes at most.
    platform::limitToStoredString(EditField1);
    PushButton1 = placed(new QPushButton(QStringLiteral("キャンセル"), this), "PushButton1", 109, 70, 82, 20);
    PushButton2 = placed(new QPushButton(QStringLiteral("実行"), this), "PushButton2", 206, 70, 70, 20);
    // A focused auto-default button would take the default role, so Return in any state still goes
    // to "実行".
    PushButton1->setAutoDefault(false);
    PushButton2->setDefault(true);
    setTabOrder(EditField1, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    EditField1->setFocus(Qt::OtherFocusReason);

    connect(PushButton1, &QPushButton::clicked, this, &TextInputDlg::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &TextInputDlg::PushButton2_Action);
}

void TextInputDlg::PushButton1_Action()
{
    pReturn = false;
    done(QDialog::Rejected);
}

void TextInputDlg::PushButton2_Action()
{
    pReturn = true;
    done(QDialog::Accepted);
}

void TextInputDlg::reject()
{
    PushButton1_Action();
}
