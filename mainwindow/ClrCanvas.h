#pragma once
// The colour swatch of the settings panel: one colour inside a thin black
// frame. A click opens the colour picker; a confirmed pick is stored and
// announced by ClrChanged. Setting Clr in code announces nothing and shows
// only after the next repaint.

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>

class ClrCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ClrCanvas(QWidget* parent = nullptr);

    // The colour shown, red * 65536 + green * 256 + blue.
    int64_t Clr = 0;
    // The colour picker's prompt; given when the swatch opens.
    QString Caption;

    // Run once by the window when every control exists (Window1::
    // OpenControls): gives the colour picker its prompt.
    void OpenControl();

    static int64_t ClrCtoI(const QColor& c);
    static QColor ClrItoC(int64_t value);

signals:
    void ClrChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
