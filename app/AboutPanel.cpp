/*
 * Builds the About panel from four labels at fixed positions, each given its own pixel size,
 * italic flag and colour by panelLabel; the constructor sets only the product name's text. A press
 * anywhere reaches mousePressEvent, which passes the position to Event_MouseDown; hiding the
 * dialog ends its modal run. aboutCredits supplies the credits text.
 */
#include "app/AboutPanel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace {

QLabel* panelLabel(QWidget* parent, const char* name, int x, int y, int w, int h, double points,
                   bool italic, const QColor& colour, bool multiline)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    l->setAlignment(Qt::AlignHCenter | (multiline ? Qt::AlignTop : Qt::AlignVCenter));
    l->setWordWrap(multiline);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    // Clicks on the labels belong to the panel.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Layout sizes are screen points of one pixel each.
    QFont f = QApplication::font();
    // The size is truncated to whole pixels; every size passed here is whole, so 32 gives 32
    // pixels.
    f.setPixelSize(int(points));
    f.setItalic(italic);
    f.setBold(false);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    // The disabled colour is set as well, so a disabled label such as Label1 keeps its given
    // colour instead of the greyed one.
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

} // namespace

AboutPanel::AboutPanel(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutPanel"));
    setWindowTitle(QString());
    // A title bar and a close button only, and setFixedSize below keeps the panel from being
    // resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(420, 260);

    StaticText1 = panelLabel(this, "StaticText1", 80, 22, 260, 50, 32, true, QColor(0, 0, 255), false);
    StaticText1->setText(QStringLiteral("Vellorin"));
    Label1 = panelLabel(this, "Label1", 140, 65, 140, 20, 10, true, QColor(0, 51, 102), false);
    Label1->setEnabled(false);
    StaticText3 = panelLabel(this, "StaticText3", 160, 102, 100, 14, 12, false, QColor(0, 51, 102), true);
    StaticText2 = panelLabel(this, "StaticText2", 40, 142, 340, 110, 10, false, QColor(51, 0, 0), true);

    // Over the main window when there is one (the dialog centres itself on
    // its parent when shown); without one, centred on the screen that shows
    // the frontmost window.
    if (!parent) {
        QWidget* front = QApplication::activeWindow();
        QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            // Example: an area at (0,0) of 1920 by 1080 has centre (959,539), so the 420 by 260
            // panel's top-left goes to (749,409).
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
}

bool AboutPanel::Event_MouseDown(int, int)
{
    hide();
    return false;
}

void AboutPanel::mousePressEvent(QMouseEvent* event)
{
    // The position is truncated to whole pixels; accepting keeps the press from reaching the
    // parent.
    Event_MouseDown(int(event->position().x()), int(event->position().y()));
    event->accept();
}

QString aboutCredits()
{
    return QStringLiteral(
        "月めくりカレンダーをフロッピーディスクのラベルとCDジャケットに。\n"
        "\n"
        "祝日は「国民の祝日に関する法律」に基づいて計算しています。\n"
        "\n"
        "Qt と IPA フォントを使用しています。\n");
}
