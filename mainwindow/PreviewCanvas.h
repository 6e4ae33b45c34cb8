#pragma once
// A canvas whose paint event hands its painter to a handler, as the
// window's preview does.

#include <QWidget>

#include <functional>

class QPainter;

class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr) : QWidget(parent) {}

    std::function<void(QPainter&)> paintHandler;

protected:
    void paintEvent(QPaintEvent* event) override;
};
