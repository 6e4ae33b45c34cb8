#include "mainwindow/Window1.h"

#include "app/MenuBar1.h"

Window1::Window1(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Window1"));
    BuildLayout();
    ConnectHandlers();
    AddMenuHandlers();
    OpenControls();
}

Window1::~Window1() = default;

void Window1::ConnectHandlers()
{
    // Each subsystem connects its controls' events here, one call each; the
    // settings panel's controls are connected from its table
    // (ConnectSettingsHandlers).
    connect(ListBox1, &ListBox::Change, this, &Window1::ListBox1_Change);
    connect(PushButton1, &QPushButton::clicked, this, &Window1::PushButton1_Action);
    // The window's share of the menu enabling runs in every enabling pass.
    connect(MenuBar1::instance(), &MenuBar1::enableMenuItems, this, &Window1::Event_EnableMenuItems);
    ConnectSettingsHandlers();
}
