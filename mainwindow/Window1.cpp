#include "mainwindow/Window1.h"

Window1::Window1(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Window1"));
    BuildLayout();
    ConnectHandlers();
    OpenControls();
}

Window1::~Window1() = default;

void Window1::ConnectHandlers()
{
    // Each subsystem connects its controls' events here, one call each, e.g.
    //   connect(PopupMenu4, &PopupCocoa::Change, this, &Window1::PopupMenu4_Change);
}
