#pragma once
// Up-down arrows: a small control of two halves that reports a press on its
// upper half as Up and on its lower half as Down. It holds no value and
// takes no focus.

#include <QWidget>

class LittleArrows : public QWidget {
    Q_OBJECT
public:
    explicit LittleArrows(QWidget* parent = nullptr);

signals:
    void Up();
    void Down();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_pressed = 0; // 1 upper half, -1 lower half, 0 none
};
