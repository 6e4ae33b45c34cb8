// Showing the design in the settings controls.
#include "mainwindow/Window1.h"

void Window1::InitControl()
{
    // The settings panel fills the rest of its controls here; the page grid
    // follows the design in any case.
    InitDOWLine();
    InitWeekLine();
}
