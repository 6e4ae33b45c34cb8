#pragma once
// What the application object needs of its main window. The window lives
// above the application in the folder order and implements this; the
// application only ever holds it through this interface.

#include <QString>

class QMainWindow;

class AppWindow {
public:
    virtual ~AppWindow() = default;

    // The window itself: the shared menu bar goes on it, and closing it ends
    // the program.
    virtual QMainWindow* appWidget() = 0;
    // Whether the design has changes no save has written.
    virtual bool hasUnsavedChanges() const = 0;
    // Asks about a changed design before the window closes or the program
    // quits. False when the user keeps it ("キャンセル", or the save it asked
    // for was cancelled or failed).
    virtual bool SaveCheck() = 0;
    // The shutdown's anniversary save, from the list the window holds (no
    // control is read: it also runs once the display is gone). Empty when
    // the file was written or nothing needed writing; otherwise why nothing
    // was written, for the application to tell the user or to log.
    virtual QString SaveAnvsy() = 0;
};
