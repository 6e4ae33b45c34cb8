/*
 * Builds the background-assignment sheet by hand at fixed pixel positions: a group box holding two
 * radio buttons, a grey explanation label under each, and two buttons. The first radio button
 * starts checked. Each button's click sets pReturn and then closes the dialog, キャンセル with reject
 * and 指定... with accept, so both pReturn and the exec result tell the caller which button was
 * used.
 */
#include "mainwindow/BGKindDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Names the widget, places it and gives it a 12-pixel font, then returns the same pointer so a
// widget can be created and placed in one expression.
template <typename W>
W* placed(W* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    // 12 points of the layout, one point to the pixel like the main window,
    // so the three lines of the folder label fit its box on every screen.
    QFont f = w->font();
    f.setPixelSize(12);
    w->setFont(f);
    return w;
}

// Grey, top-left aligned text that cannot be selected; it wraps only when multiLine is set.
QLabel* greyLabel(QWidget* parent, const QString& text, bool multiLine)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(multiLine);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(101, 101, 101));
    label->setPalette(p);
    return label;
}

} // namespace

BGKindDlg::BGKindDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BGKindDlg"));
    // A sheet names nothing: no title of its own.
    setWindowTitle(QString());
    resize(440, 230);
    setMinimumSize(64, 64);
    // Only the maximize button is removed; the size can still be changed by hand down to the 64 by
    // 64 minimum.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);

    GroupBox1 = placed(new QGroupBox(QStringLiteral("背景画像の割り当て方法"), this), "GroupBox1", 20, 20, 400, 158);
    // Children of the group box are placed in window coordinates minus the box's origin.
    RadioButton1 = placed(new QRadioButton(QStringLiteral("全ての月に同じ画像"), GroupBox1), "RadioButton1",
                          40 - 20, 45 - 20, 222, 20);
    RadioButton2 = placed(new QRadioButton(QStringLiteral("月ごとに異なる画像"), GroupBox1), "RadioButton2",
                          40 - 20, 95 - 20, 272, 20);
    RadioButton1->setChecked(true);
    // The labels are children of the dialog, not of the group box, so their coordinates are window
    // ones, unlike the radio buttons' coordinates above.
    Label1 = placed(greyLabel(this, QStringLiteral("画像ファイルを指定します。"), false), "Label1", 55, 72, 300, 20);
    // The \r breaks become \n, which QLabel breaks on; with word wrap on, the three lines fit the
    // 52-pixel height.
    Label2 = placed(greyLabel(this,
                              QStringLiteral("画像ファイルを収めたフォルダを指定します。\r"
                                             "（ファイル名が「1」なら1月、という具合に割り当てられます。\r"
                                             "\u3000欠番には、直前の画像が適用されます。）")
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n')),
                              true),
                    "Label2", 55, 122, 352, 52);
    PushButton1 = placed(new QPushButton(QStringLiteral("キャンセル"), this), "PushButton1", 249, 190, 82, 20);
    PushButton2 = placed(new QPushButton(QStringLiteral("指定..."), this), "PushButton2", 346, 190, 70, 20);
    // Focus on キャンセル does not make it the default, so Return presses 指定... unless another button
    // is clicked.
    PushButton1->setAutoDefault(false);
    PushButton2->setDefault(true);
    // Keeps the labels stacked above the group box, which covers the area they sit in.
    Label1->raise();
    Label2->raise();

    connect(PushButton1, &QPushButton::clicked, this, &BGKindDlg::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &BGKindDlg::PushButton2_Action);
}

void BGKindDlg::PushButton1_Action()
{
    // Set before reject so the value is already there when exec returns.
    pReturn = false;
    reject();
}

void BGKindDlg::PushButton2_Action()
{
    pReturn = true;
    accept();
}
