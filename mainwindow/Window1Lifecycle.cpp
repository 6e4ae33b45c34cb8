// The main window's life: its Open (the opening sequence and the placement
// on the screen) and the marks of its Window-menu entry while minimised.
// Closing the window ends the program through the application's shutdown
// (App), which runs the saves once.
#include "mainwindow/Window1.h"

#include "app/App.h"
#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "mainwindow/WindowPlacement.h"
#include "platform/CocoaStandIns.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindowStateChangeEvent>

namespace objc = platform::objc;

namespace {

NSGlobals::NSRect toNSRect(const objc::Value& v)
{
    const objc::Rect r = objc::toRect(v);
    return NSGlobals::NSMakeRect(r.x, r.y, r.width, r.height);
}

} // namespace

objc::Id Window1::nativeWindow()
{
    if (!m_nativeWindow)
        m_nativeWindow = objc::makeWindow(this, content);
    return m_nativeWindow;
}

void Window1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_opened && !event->spontaneous()) {
        m_opened = true;
        Event_Open();
    }
}

void Window1::Event_Open()
{
    InitApp();
    ListBox1->setFocus(Qt::OtherFocusReason);
}

void Window1::InitApp()
{
    // Each step runs to its end and handles its own failures; the ones
    // after it still run. The page sizes (InitVal) come before the new
    // design sizes the preview and before the list reads the data-set folder.
    // The toolbar comes after InitVal and its enabling last; the anniversary
    // list is read between the data-set list and the font list.
    InitWindowGeo();
    InitVal();
    InitToolbar();
    InitDefault();
    MakeDatasetList();
    LoadAnvsy();
    // A stop signal that came while the anniversary file's notice waited has
    // run the program's shutdown: the program ends as soon as this show
    // returns, so nothing more of the window is started.
    if (App* app = App::instance(); app && app->hasClosed())
        return;
    InitFontList();
    ToolbarItemEnable();
}

void Window1::InitWindowGeo()
{
    const objc::Id window = nativeWindow();
    const objc::Id screen = objc::toId(objc::send(objc::objc_getClass(QStringLiteral("NSScreen")), QStringLiteral("mainScreen")));
    if (!window || !screen)
        return;
    const NSGlobals::NSRect frame = toNSRect(objc::send(window, QStringLiteral("frame")));
    const NSGlobals::NSRect contentFrame =
        toNSRect(objc::send(objc::toId(objc::send(window, QStringLiteral("contentView"))), QStringLiteral("frame")));
    const NSGlobals::NSRect screenFrame = toNSRect(objc::send(screen, QStringLiteral("frame")));
    const NSGlobals::NSRect visibleFrame = toNSRect(objc::send(screen, QStringLiteral("visibleFrame")));
    const mainwindow::WindowPlacement place =
        mainwindow::placeWindow(frame, contentFrame, screenFrame, visibleFrame, content->height());

    // Qt places a window by its frame, whose top lies the chrome's height
    // above the content's top. The content area keeps its fixed 780 x 660:
    // here the menu bar and the toolbar sit inside the window, above the
    // content, so taking their height off the content would cut off the
    // bottom of the settings panel.
    const int chrome = int(frame.height - contentFrame.height);
    const int screenTop = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().top() : 0;
    move(pos().x(), screenTop + int(place.top) - chrome);
}

void Window1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* e = static_cast<QWindowStateChangeEvent*>(event);
        const bool was = e->oldState() & Qt::WindowMinimized;
        const bool now = windowState() & Qt::WindowMinimized;
        if (now && !was)
            Event_Minimize();
        else if (!now && was)
            Event_Restore();
    }
    QMainWindow::changeEvent(event);
}

void Window1::Event_Minimize()
{
    pMinimize = true;
    Globals::gSetMenuOnStateImage(MenuBar1::instance()->item(QStringLiteral("WinWindow1")), true);
}

void Window1::Event_Restore()
{
    if (!pMinimize)
        return;
    pMinimize = false;
    Globals::gSetMenuOnStateImage(MenuBar1::instance()->item(QStringLiteral("WinWindow1")), false);
}
