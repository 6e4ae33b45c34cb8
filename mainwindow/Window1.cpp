#include "mainwindow/Window1.h"

Window1::Window1(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Window1"));
    setWindowTitle(QStringLiteral("Vellorin"));
    CreatePreview();
}

Window1::~Window1() = default;
