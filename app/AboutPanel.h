#pragma once
// The About panel: product name, platform line, version and credits on a
// small fixed window. A click anywhere on it hides it, which ends its modal
// run.

#include <QDialog>

class QLabel;

class AboutPanel : public QDialog {
    Q_OBJECT
public:
    explicit AboutPanel(QWidget* parent = nullptr);

    QLabel* StaticText1 = nullptr; // "Vellorin"
    QLabel* Label1 = nullptr;      // platform line
    QLabel* StaticText3 = nullptr; // version line
    QLabel* StaticText2 = nullptr; // credits

    // Hides the panel, wherever the click is. Returns false: the panel asks
    // for no further events of the click.
    bool Event_MouseDown(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The credits text: a few lines separated by empty lines, each ended by a
// line feed.
QString aboutCredits();
