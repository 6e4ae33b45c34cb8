// The main window's ten menu commands, bound to the menu bar's items by
// item name. Each returns whether it handled the command.
#include "mainwindow/Window1.h"

#include "app/MenuBar1.h"
#include "platform/ObjcRuntime.h"

namespace objc = platform::objc;

// Each lambda captures this, so these bindings rely on the window outliving the menu bar's use of
// them.
void Window1::AddMenuHandlers()
{
    MenuBar1* bar = MenuBar1::instance();
    bar->bind(QStringLiteral("FilePrint"), [this] { return FilePrint_Action(); });
    bar->bind(QStringLiteral("FileSave"), [this] { return FileSave_Action(); });
    bar->bind(QStringLiteral("FileSaveAs"), [this] { return FileSaveAs_Action(); });
    bar->bind(QStringLiteral("FileOpen"), [this] { return FileOpen_Action(); });
    bar->bind(QStringLiteral("FileExport"), [this] { return FileExport_Action(); });
    bar->bind(QStringLiteral("OpAnn"), [this] { return OpAnn_Action(); });
    bar->bind(QStringLiteral("WinBringAllFront"), [this] { return WinBringAllFront_Action(); });
    bar->bind(QStringLiteral("WinCollapse"), [this] { return WinCollapse_Action(); });
    bar->bind(QStringLiteral("ViewAppear"), [this] { return ViewAppear_Action(); });
    bar->bind(QStringLiteral("ViewCustomize"), [this] { return ViewCustomize_Action(); });
}

bool Window1::FilePrint_Action()
{
    PrintSheet();
    // The returned flag is the command's handled result: print, save, save-as, open and export
    // return false even after acting, while the other five return true.
    return false;
}

bool Window1::FileSave_Action()
{
    SaveFile(false);
    return false;
}

bool Window1::FileSaveAs_Action()
{
    SaveFile(true);
    return false;
}

bool Window1::FileOpen_Action()
{
    // Opens a chosen file; a changed design is asked about first.
    LoadFile(false);
    return false;
}

bool Window1::FileExport_Action()
{
    ExportCanvas1();
    return false;
}

bool Window1::OpAnn_Action()
{
    ShowAnnDlg();
    return true;
}

bool Window1::WinBringAllFront_Action()
{
    // Looks up NSApplication's shared instance through the runtime, then asks it to bring all of
    // the application's windows to the front.
    const objc::Id app = objc::toId(objc::send(objc::objc_getClass(QStringLiteral("NSApplication")),
                                               QStringLiteral("sharedApplication")));
    // The empty Value fills the selector's single sender argument.
    objc::send(app, QStringLiteral("arrangeInFront:"), {objc::Value()});
    return true;
}

bool Window1::WinCollapse_Action()
{
    // Uses Qt's own minimise rather than a native message.
    showMinimized();
    return true;
}

bool Window1::ViewAppear_Action()
{
    objc::send(nativeWindow(), QStringLiteral("toggleToolbarShown:"), {objc::Value()});
    // The state is read back after the toggle, so the label names the next action: hide while
    // shown, show while hidden.
    const bool shown = GetWindowToolbarVisible();
    // When the ViewAppear item is missing, only the relabel is skipped, because the toolbar has
    // already been toggled.
    if (QAction* item = MenuBar1::instance()->item(QStringLiteral("ViewAppear")))
        item->setText(shown ? QStringLiteral("ツールバーを隠す") : QStringLiteral("ツールバーを表示"));
    return true;
}

bool Window1::ViewCustomize_Action()
{
    objc::send(nativeWindow(), QStringLiteral("runToolbarCustomizationPalette:"), {objc::Value()});
    return true;
}
