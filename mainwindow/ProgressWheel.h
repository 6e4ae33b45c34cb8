#pragma once
// The progress wheel shown while the font list is being gathered: a ring of
// spokes. It runs no timer of its own; the one window timer is the font
// poll, which advances the wheel with step().

#include <QWidget>

class ProgressWheel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget* parent = nullptr);
    void step();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_phase = 0;
};
