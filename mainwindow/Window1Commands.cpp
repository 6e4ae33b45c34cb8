// The main window's ten menu commands, bound to the menu bar's items by
// item name. Each returns whether it handled the command.
#include "mainwindow/Window1.h"

#include "app/MenuBar1.h"
#include "platform/ObjcRuntime.h"

namespace objc = platform::objc;

void Window1::AddMenuHandlers()
{
    MenuBar1* bar = MenuBar1::instance();
    bar->bind(QStringLiteral("FilePrint"), [this] { return _FilePrint_Action(); });
    bar->bind(QStringLiteral("FileSave"), [this] { return _FileSave_Action(); });
    bar->bind(QStringLiteral("FileSaveAs"), [this] { return _FileSaveAs_Action(); });
    bar->bind(QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    bar->bind(QStringLiteral("FileExport"), [this] { return _FileExport_Action(); });
    bar->bind(QStringLiteral("OpAnn"), [this] { return _OpAnn_Action(); });
    bar->bind(QStringLiteral("WinBringAllFront"), [this] { return _WinBringAllFront_Action(); });
    bar->bind(QStringLiteral("WinCollapse"), [this] { return _WinCollapse_Action(); });
    bar->bind(QStringLiteral("ViewAppear"), [this] { return _ViewAppear_Action(); });
    bar->bind(QStringLiteral("ViewCustomize"), [this] { return _ViewCustomize_Action(); });
}

bool Window1::_FilePrint_Action()
{
    PrintSheet();
    return false;
}

bool Window1::_FileSave_Action()
{
    SaveFile(false);
    return false;
}

bool Window1::_FileSaveAs_Action()
{
    SaveFile(true);
    return false;
}

bool Window1::_FileOpen_Action()
{
    // Opens a chosen file; a changed design is asked about first.
    LoadFile(false);
    return false;
}

bool Window1::_FileExport_Action()
{
    ExportCanvas1();
    return false;
}

bool Window1::_OpAnn_Action()
{
    // The anniversary dialog is connected here when it is built.
    return false;
}

bool Window1::_WinBringAllFront_Action()
{
    const objc::Id app = objc::toId(objc::send(objc::objc_getClass(QStringLiteral("NSApplication")),
                                               QStringLiteral("sharedApplication")));
    objc::send(app, QStringLiteral("arrangeInFront:"), {objc::Value()});
    return true;
}

bool Window1::_WinCollapse_Action()
{
    showMinimized();
    return true;
}

bool Window1::_ViewAppear_Action()
{
    objc::send(nativeWindow(), QStringLiteral("toggleToolbarShown:"), {objc::Value()});
    const bool shown = GetWindowToolbarVisible();
    if (QAction* item = MenuBar1::instance()->item(QStringLiteral("ViewAppear")))
        item->setText(shown ? QStringLiteral("ツールバーを隠す") : QStringLiteral("ツールバーを表示"));
    return true;
}

bool Window1::_ViewCustomize_Action()
{
    objc::send(nativeWindow(), QStringLiteral("runToolbarCustomizationPalette:"), {objc::Value()});
    return true;
}
