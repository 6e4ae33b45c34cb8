// The window's toolbar: building it, the commands its items run and their
// enabling. The toolbar itself is toolbar::CocoaToolBar; the reading of a
// click and the enabled states are toolbar/ToolbarCommands.
#include "mainwindow/Window1.h"

#include "app/App.h"
#include "app/Globals.h"
#include "platform/DialogService.h"
#include "platform/ToolbarStandIns.h"
#include "toolbar/CocoaToolBar.h"
#include "toolbar/ToolbarCommands.h"
#include "toolbar/ToolbarTags.h"

#include <QPointer>

namespace objc = platform::objc;

void Window1::InitToolbar()
{
    toolbar::CocoaToolBar::SymbolImages = Globals::gBigSur;
    // A hidden toolbar or a new arrangement that could not be kept is told
    // as every other file the program fails to write.
    objc::setToolbarNotSavedHandler([](QWidget* window) { Globals::gNotSavedNotice(window); });
    // The toolbar keeps what it needs in shared state: no reference is kept.
    QPointer<Window1> self(this);
    toolbar::CocoaToolBar(this, nativeWindow(), [self](const objc::Id& sender) {
        if (self)
            self->ToolbarItemClicked(sender);
    });
}

void Window1::ToolbarItemClicked(const objc::Id& sender)
{
    const toolbar::ToolbarClick click = toolbar::readToolbarClick(sender);
    if (click.kind == toolbar::ToolbarClick::NoDefine) {
        platform::dialogs().message(this, QStringLiteral("No Define"));
        return;
    }
    if (click.kind != toolbar::ToolbarClick::Command)
        return;
    // The same operations the menus run; a click does not look at the
    // enabled states.
    switch (click.tag) {
    case toolbar::kOpenTag:
        LoadFile(false);
        break;
    case toolbar::kSaveTag:
        SaveFile(false);
        break;
    case toolbar::kSaveAsTag:
        SaveFile(true);
        break;
    case toolbar::kExportTag:
        ExportCanvas1();
        break;
    case toolbar::kAnniversariesTag:
        ShowAnnDlg();
        break;
    case toolbar::kPageSetupTag:
        if (App* app = App::instance())
            app->PrintSetup();
        break;
    case toolbar::kPrintTag:
        PrintSheet();
        break;
    case toolbar::kPreferencesTag:
        if (App* app = App::instance())
            app->GenPrefDlg();
        break;
    default:
        break;
    }
}

void Window1::ToolbarItemEnable()
{
    for (const auto& [tag, enabled] : toolbar::toolbarEnabling(pChanged))
        ToolbarItemEnableSet(tag, enabled);
}

void Window1::ToolbarItemEnableSet(int64_t tag, bool enabled)
{
    const objc::Id control = ToolbarItemGetButton(tag);
    if (control)
        objc::send(control, QStringLiteral("setEnabled:forSegment:"), {int64_t(enabled ? 1 : 0), int64_t(0)});
}

objc::Id Window1::ToolbarItemGetButton(int64_t tag)
{
    return toolbar::findToolbarControl(nativeWindow(), tag);
}

bool Window1::GetWindowToolbarVisible()
{
    const objc::Id bar = objc::toId(objc::send(nativeWindow(), QStringLiteral("toolbar")));
    return objc::toInteger(objc::send(bar, QStringLiteral("isVisible"))) != 0;
}
