/*
 * Builds a window toolbar for macOS through an Objective-C runtime bridge. The constructor stores
 * the action handler, window widget and native window in static members, so every CocoaToolBar
 * shares them. SetToolbar then makes an NSToolbar whose delegate is an instance of a class made at
 * run time. That delegate answers from items(), allowedIdentifiers and defaultIdentifiers. Each
 * item's view is a one-segment NSSegmentedControl that carries the command's tag, and its target
 * is one shared run-time object whose action: passes the sender to ActionHandler. Hover handlers
 * look controls up by tag among the visible items, and ForgetRunTimeClasses drops the classes and
 * the cached instances so that later calls build them again.
 */
#include "toolbar/CocoaToolBar.h"

#include "platform/NSGlobals.h"
#include "platform/DialogService.h"
#include "toolbar/ToolbarTags.h"

#include <QWidget>

namespace toolbar {

using namespace platform::objc;

// The delegate compares these strings against the identifiers the toolbar asks for, so items() and
// defaultIdentifiers must use these same values.
const QString CocoaToolBar::OpenDSToolbarItemIdentifier = QStringLiteral("My Open Toolbar Item");
const QString CocoaToolBar::SaveDSToolbarItemIdentifier = QStringLiteral("My Save Toolbar Item");
const QString CocoaToolBar::SaveAsDSToolbarItemIdentifier = QStringLiteral("My Save As Toolbar Item");
const QString CocoaToolBar::ExportToolbarItemIdentifier = QStringLiteral("My Export Toolbar Item");
const QString CocoaToolBar::AnvsyToolbarItemIdentifier = QStringLiteral("My Anvsy Toolbar Item");
const QString CocoaToolBar::PagesetToolbarItemIdentifier = QStringLiteral("My Page Setup Toolbar Item");
const QString CocoaToolBar::PrintToolbarItemIdentifier = QStringLiteral("My Print Toolbar Item");
const QString CocoaToolBar::PrefToolbarItemIdentifier = QStringLiteral("My Pref Toolbar Item");

// Static state: a second CocoaToolBar overwrites the handler, the windows and the timer of the
// first.
CocoaToolBar::ActionDelegate CocoaToolBar::ActionHandler;
Id CocoaToolBar::TargetInstance;
Id CocoaToolBar::DelegateInstance;
QPointer<QTimer> CocoaToolBar::MouseExitTimer;
Id CocoaToolBar::btnListSelect;
Id CocoaToolBar::DelegateInstanceSC;
bool CocoaToolBar::SymbolImages = false;
QPointer<QWidget> CocoaToolBar::WindowWidget;
std::weak_ptr<Object> CocoaToolBar::NativeWindow;

namespace {

// These are passed on in the identifier lists. The lookup over items() finds no row for them and
// answers an empty Id.
const QString kSpace = QStringLiteral("NSToolbarSpaceItem");
const QString kFlexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItem");

// The run-time classes this run has made, so they can be forgotten (tests).
std::vector<Class*>& madeClasses()
{
    static std::vector<Class*> classes;
    return classes;
}

Class* newClass(const QString& name)
{
    Class* cls = objc_allocateClassPair(objc_lookUpClass(QStringLiteral("NSObject")), name);
    objc_registerClassPair(cls);
    // Only classes that were made are recorded, so ForgetRunTimeClasses never gets a null class.
    if (cls)
        madeClasses().push_back(cls);
    return cls;
}

Id newInstance(Class* cls)
{
    // The object kept is the one init returns, not the one alloc returned.
    return toId(send(toId(send(cls->object, QStringLiteral("alloc"))), QStringLiteral("init")));
}

Id arg(const std::vector<Value>& args, size_t i)
{
    // A missing argument gives an empty Id instead of reading past the end; for example, a size of
    // 1 with i = 1 gives Id().
    return args.size() > i ? toId(args[i]) : Id();
}

Value rectValue(const NSGlobals::NSRect& r)
{
    return Rect{r.x, r.y, r.width, r.height};
}

} // namespace

const std::vector<ToolbarCommandItem>& CocoaToolBar::items()
{
    // Each row holds the identifier, the command tag, the label, the tool tip and the image name.
    // The table is built once, on the first call.
    static const std::vector<ToolbarCommandItem> table = {
        {OpenDSToolbarItemIdentifier, kOpenTag, QStringLiteral("開く"), QStringLiteral("データセットを開きます"), QStringLiteral("square.and.arrow.up")},
        {SaveDSToolbarItemIdentifier, kSaveTag, QStringLiteral("保存"), QStringLiteral("データセットを保存します"), QStringLiteral("square.and.arrow.down")},
        {SaveAsDSToolbarItemIdentifier, kSaveAsTag, QStringLiteral("別名で保存"), QStringLiteral("データセットを別名で保存します"), QStringLiteral("square.and.arrow.down_.fill")},
        {ExportToolbarItemIdentifier, kExportTag, QStringLiteral("書き出し"), QStringLiteral("一枚分を画像として書き出します"), QStringLiteral("photo")},
        {AnvsyToolbarItemIdentifier, kAnniversariesTag, QStringLiteral("記念日"), QStringLiteral("記念日を設定します"), QStringLiteral("gift")},
        {PagesetToolbarItemIdentifier, kPageSetupTag, QStringLiteral("ページ設定"), QStringLiteral("印刷設定を行います"), QStringLiteral("printer.dotmatrix")},
        {PrintToolbarItemIdentifier, kPrintTag, QStringLiteral("プリント"), QStringLiteral("書類を印刷します"), QStringLiteral("printer")},
        {PrefToolbarItemIdentifier, kPreferencesTag, QStringLiteral("環境設定"), QStringLiteral("環境設定を行います"), QStringLiteral("gearshape")},
    };
    return table;
}

QStringList CocoaToolBar::allowedIdentifiers()
{
    QStringList ids;
    for (const ToolbarCommandItem& s : items())
        ids << s.identifier;
    // Gives the eight command identifiers, then the space and the flexible space: ten in all.
    return ids << kSpace << kFlexibleSpace;
}

QStringList CocoaToolBar::defaultIdentifiers()
{
    // Nine entries with the space used twice. The open item is allowed but is not shown by
    // default.
    return {SaveDSToolbarItemIdentifier, ExportToolbarItemIdentifier, kSpace, AnvsyToolbarItemIdentifier, kSpace,
            PagesetToolbarItemIdentifier, PrintToolbarItemIdentifier, kFlexibleSpace, PrefToolbarItemIdentifier};
}

CocoaToolBar::CocoaToolBar(QWidget* window, const Id& nativeWindow, ActionDelegate handler)
{
    ActionHandler = std::move(handler);
    WindowWidget = window;
    NativeWindow = nativeWindow;
    // Must run before initTimer, which parents the timer to the WindowWidget set just above.
    SetToolbar(nativeWindow);
    initTimer();
}

void CocoaToolBar::SetToolbar(const Id& nativeWindow)
{
    const Id toolbar = toId(send(toId(send(objc_getClass(QStringLiteral("NSToolbar")), QStringLiteral("alloc"))),
                                 QStringLiteral("initWithIdentifier:"), {nsString(QStringLiteral("MySampleToolbar"))}));
    send(toolbar, QStringLiteral("setAllowsUserCustomization:"), {int64_t(1)});
    send(toolbar, QStringLiteral("setAutosavesConfiguration:"), {int64_t(1)});
    send(toolbar, QStringLiteral("setDisplayMode:"), {int64_t(1)});  // icon and label
    send(toolbar, QStringLiteral("setDelegate:"), {makeDelegate()});
    send(nativeWindow, QStringLiteral("setToolbar:"), {toolbar});
    // The reference from alloc is given up once the window has taken the toolbar.
    send(toolbar, QStringLiteral("release"));
}

void CocoaToolBar::showError()
{
    // The parent is null when the QPointer's widget has gone.
    platform::dialogs().message(WindowWidget.data(), QStringLiteral("error."));
}

Id CocoaToolBar::makeDelegate()
{
    // The class exists once per run; a later window shares its object.
    if (DelegateInstance)
        return DelegateInstance;
    // The class name is fixed, so the DelegateInstance cache and ForgetRunTimeClasses are what
    // keep it from being made twice in one run.
    Class* cls = newClass(QStringLiteral("myNSToolbarDelegate"));
    struct Method { const char* selector; const char* types; Imp imp; };
    // The type strings are Objective-C encodings: the return type, then self, _cmd and the
    // arguments; for example, "@@:@@c" is an object return, two object arguments and a char flag.
    const Method methods[] = {
        {"toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", "@@:@@c",
         [](const Id&, Sel, const std::vector<Value>& a) -> Value {
             // A missing identifier becomes an empty QString, and a missing flag becomes false.
             return toolbarItemForItemIdentifierWillBeInsertedIntoToolbar(
                 arg(a, 0), a.size() > 1 ? toQString(a[1]) : QString(), a.size() > 2 && toInteger(a[2]) != 0);
         }},
        {"toolbarAllowedItemIdentifiers:", "@@:@",
         [](const Id&, Sel, const std::vector<Value>& a) -> Value { return toolbarAllowedItemIdentifiers(arg(a, 0)); }},
        {"toolbarDefaultItemIdentifiers:", "@@:@",
         [](const Id&, Sel, const std::vector<Value>& a) -> Value { return toolbarDefaultItemIdentifiers(arg(a, 0)); }},
        {"toolbarSelectableItemIdentifiers:", "@@:@",
         [](const Id&, Sel, const std::vector<Value>& a) -> Value { return toolbarSelectableItemIdentifiers(arg(a, 0)); }},
    };
    for (const Method& m : methods) {
        // If any method cannot be added, the error is shown and no instance is cached, so
        // DelegateInstance stays empty.
        if (!class_addMethod(cls, sel_registerName(QLatin1String(m.selector)), m.imp, QLatin1String(m.types))) {
            showError();
            return Id();
        }
    }
    DelegateInstance = newInstance(cls);
    return DelegateInstance;
}

Id CocoaToolBar::makeTarget(const QString& identifier)
{
    if (TargetInstance)
        return TargetInstance;
    // The class is named after whichever item first asks for a target. Every later item reuses
    // that one instance.
    Class* cls = newClass(identifier);
    const bool added =
        class_addMethod(cls, sel_registerName(QStringLiteral("action:")),
                        [](const Id&, Sel, const std::vector<Value>& a) -> Value {
                            actionEvent(arg(a, 0));
                            return Value();
                        }, QStringLiteral("@@:@"))
        && class_addMethod(cls, sel_registerName(QStringLiteral("validateToolbarItem:")),
                           [](const Id&, Sel, const std::vector<Value>& a) -> Value {
                               // The bool is given as 0 or 1 to match the 'c' return encoding.
                               return int64_t(validateToolbarItem(arg(a, 0)) ? 1 : 0);
                           }, QStringLiteral("c@:@"));
    if (!added) {
        // The next item tries again, under its own identifier.
        showError();
        return Id();
    }
    TargetInstance = newInstance(cls);
    return TargetInstance;
}

Id CocoaToolBar::toolbarItemForItemIdentifierWillBeInsertedIntoToolbar(const Id&, const QString& identifier, bool)
{
    // A linear search over the eight rows. An identifier that is not there, the space items
    // included, gives an empty Id.
    for (const ToolbarCommandItem& s : items()) {
        if (s.identifier == identifier)
            return setToolItemSCbutton(s.identifier, s.label, s.label, s.toolTip, s.imageName, s.imageName,
                                       QStringLiteral("png"), s.tag);
    }
    return Id();
}

Id CocoaToolBar::toolbarAllowedItemIdentifiers(const Id&)
{
    std::vector<Value> ids;
    for (const QString& id : allowedIdentifiers())
        ids.push_back(nsString(id));
    return nsArray(ids);
}

Id CocoaToolBar::toolbarDefaultItemIdentifiers(const Id&)
{
    std::vector<Value> ids;
    for (const QString& id : defaultIdentifiers())
        ids.push_back(nsString(id));
    return nsArray(ids);
}

Id CocoaToolBar::toolbarSelectableItemIdentifiers(const Id&)
{
    // An empty Id is handed back as the answer, so no identifier is offered as selectable.
    return Id();  // no item is selectable
}

void CocoaToolBar::actionEvent(const Id& sender)
{
    // An empty handler swallows the action.
    if (ActionHandler)
        ActionHandler(sender);
}

bool CocoaToolBar::validateToolbarItem(const Id&)
{
    // The items' controls carry their own enabled states (ToolbarItemEnable);
    // nothing consults this answer.
    return false;
}

Id CocoaToolBar::setToolItemSCbutton(const QString& identifier, const QString& paletteLabel, const QString& label,
                                     const QString& toolTip, const QString& imageName, const QString& fallbackName,
                                     const QString& extension, int64_t tag)
{
    // The 40×24 control holds a single segment 36 wide.
    const Id control = toId(send(toId(send(objc_getClass(QStringLiteral("NSSegmentedControl")), QStringLiteral("alloc"))),
                                 QStringLiteral("initWithFrame:"), {rectValue(NSGlobals::NSMakeRect(0, 0, 40, 24))}));
    send(control, QStringLiteral("setSegmentCount:"), {int64_t(1)});
    send(control, QStringLiteral("setImage:forSegment:"), {iconImage(imageName, fallbackName, extension), int64_t(0)});
    send(control, QStringLiteral("setWidth:forSegment:"), {36.0, int64_t(0)});
    // The segment starts unselected; mouseEnterd and mouseExited select it and clear it on hover.
    send(control, QStringLiteral("setSelected:forSegment:"), {int64_t(0), int64_t(0)});
    const Id cell = toId(send(control, QStringLiteral("cell")));
    // The tag on segment 0 is the only thing findToolbarControl uses to tell the items apart.
    send(cell, QStringLiteral("setTag:forSegment:"), {tag, int64_t(0)});
    send(cell, QStringLiteral("setMenu:forSegment:"), {makeMenuDummy(identifier), int64_t(0)});

    const Id item = toId(send(toId(send(objc_getClass(QStringLiteral("NSToolbarItem")), QStringLiteral("alloc"))),
                              QStringLiteral("initWithItemIdentifier:"), {nsString(identifier)}));
    send(item, QStringLiteral("setLabel:"), {nsString(label)});
    send(item, QStringLiteral("setPaletteLabel:"), {nsString(paletteLabel)});
    send(item, QStringLiteral("setToolTip:"), {nsString(toolTip)});
    send(item, QStringLiteral("setView:"), {control});
    // makeTarget may return an empty Id after a failure. The item is still returned, just without
    // a working target.
    send(item, QStringLiteral("setTarget:"), {makeTarget(identifier)});
    send(item, QStringLiteral("setAction:"), {sel_registerName(QStringLiteral("action:"))});
    // The control's reference from alloc is given up once the item has it as its view.
    send(control, QStringLiteral("release"));
    return item;
}

Id CocoaToolBar::iconImage(const QString& imageName, const QString& fallbackName, const QString& extension)
{
    const Id imageClass = objc_getClass(QStringLiteral("NSImage"));
    // When SymbolImages is set, the system symbol is tried first, then a named image under the
    // same name. Only when both fail does it fall through to the file name.
    if (SymbolImages) {
        Id image = toId(send(imageClass, QStringLiteral("imageWithSystemSymbolName:accessibilityDescription:"),
                             {nsString(imageName), nsString(QString())}));
        if (!image)
            image = toId(send(imageClass, QStringLiteral("imageNamed:"), {nsString(imageName)}));
        if (image)
            return image;
    }
    // With no extension, the bare fallback name is used and the image is not made a template.
    if (extension.isEmpty())
        return toId(send(imageClass, QStringLiteral("imageNamed:"), {nsString(fallbackName)}));
    // For example, "printer" with "png" looks up "printer.png".
    const Id image = toId(send(imageClass, QStringLiteral("imageNamed:"), {nsString(fallbackName + QLatin1Char('.') + extension)}));
    // A template: drawn in the colour of the control's text, like a symbol.
    send(image, QStringLiteral("setTemplate:"), {int64_t(1)});
    return image;
}

Id CocoaToolBar::makeMenuDummy(const QString&)
{
    const Id menu = toId(send(toId(send(objc_getClass(QStringLiteral("NSMenu")), QStringLiteral("alloc"))), QStringLiteral("init")));
    send(menu, QStringLiteral("addItem:"), {send(objc_getClass(QStringLiteral("NSMenuItem")), QStringLiteral("separatorItem"))});
    return menu;
}

// ---- the operations no path calls ------------------------------------------------

Id CocoaToolBar::z_setToolItemSegment(const QString& identifier)
{
    const Id control = toId(send(toId(send(objc_getClass(QStringLiteral("NSSegmentedControl")), QStringLiteral("alloc"))),
                                 QStringLiteral("initWithFrame:"), {rectValue(NSGlobals::NSMakeRect(0, 0, 150, 24))}));
    // Three segments, each 46 wide, tagged kListSegmentTag, kListSegmentTag + 1 and
    // kListSegmentTag + 2. Only the first starts selected.
    send(control, QStringLiteral("setSegmentCount:"), {int64_t(3)});
    const Id bundle = toId(send(objc_getClass(QStringLiteral("NSBundle")), QStringLiteral("mainBundle")));
    auto bundleImage = [&](const QString& name) {
        const Value path = send(bundle, QStringLiteral("pathForResource:ofType:"), {nsString(name), nsString(QStringLiteral("png"))});
        const Id image = toId(send(toId(send(objc_getClass(QStringLiteral("NSImage")), QStringLiteral("alloc"))),
                                   QStringLiteral("initWithContentsOfFile:"), {path}));
        send(image, QStringLiteral("setTemplate:"), {int64_t(1)});
        return image;
    };
    // Two images come from PNG files in the main bundle; the third is a named system image.
    const Value images[3] = {
        bundleImage(QStringLiteral("folder")), bundleImage(QStringLiteral("documents")),
        send(objc_getClass(QStringLiteral("NSImage")), QStringLiteral("imageNamed:"), {nsString(QStringLiteral("NSExitFullScreenTemplate"))})};
    const QString tips[3] = {QStringLiteral("書類フォルダの内容を表示します"), QStringLiteral("よく使う書類を表示します"),
                             QStringLiteral("リスト領域を隠します")};
    const Id cell = toId(send(control, QStringLiteral("cell")));
    for (int64_t s = 0; s < 3; ++s) {
        send(control, QStringLiteral("setImage:forSegment:"), {images[s], s});
        send(control, QStringLiteral("setWidth:forSegment:"), {46.0, s});
        send(control, QStringLiteral("setSelected:forSegment:"), {int64_t(s == 0), s});
        send(cell, QStringLiteral("setTag:forSegment:"), {kListSegmentTag + s, s});
        send(control, QStringLiteral("setToolTip:forSegment:"), {nsString(tips[s]), s});
    }
    const Id item = toId(send(toId(send(objc_getClass(QStringLiteral("NSToolbarItem")), QStringLiteral("alloc"))),
                              QStringLiteral("initWithItemIdentifier:"), {nsString(identifier)}));
    send(item, QStringLiteral("setLabel:"), {nsString(QStringLiteral("リスト表示項目"))});
    send(item, QStringLiteral("setPaletteLabel:"), {nsString(QStringLiteral("リスト表示項目"))});
    send(item, QStringLiteral("setView:"), {control});
    send(item, QStringLiteral("setTarget:"), {makeTarget(identifier)});
    send(item, QStringLiteral("setAction:"), {sel_registerName(QStringLiteral("action:"))});
    // The control is kept in btnListSelect; ForgetRunTimeClasses resets it.
    btnListSelect = control;
    return item;
}

Id CocoaToolBar::makeDelegateSC()
{
    // Cached the same way as makeDelegate: one class and one instance per run.
    if (DelegateInstanceSC)
        return DelegateInstanceSC;
    Class* cls = newClass(QStringLiteral("myNSToolbarSCDelegate"));
    const bool added =
        class_addMethod(cls, sel_registerName(QStringLiteral("mouseEntered:")),
                        [](const Id&, Sel, const std::vector<Value>& a) -> Value {
                            mouseEnterd(arg(a, 0));
                            return Value();
                        }, QStringLiteral("@@:@"))
        && class_addMethod(cls, sel_registerName(QStringLiteral("mouseExited:")),
                           [](const Id&, Sel, const std::vector<Value>& a) -> Value {
                               mouseExited(arg(a, 0));
                               return Value();
                           }, QStringLiteral("@@:@"));
    if (!added) {
        showError();
        return Id();
    }
    DelegateInstanceSC = newInstance(cls);
    return DelegateInstanceSC;
}

void CocoaToolBar::addTrackingArea(const Id& view, int64_t tag)
{
    const Id info = toId(send(objc_getClass(QStringLiteral("NSMutableDictionary")), QStringLiteral("new")));
    // The tag is stored as text under "tag", and trackedTag reads it back with toLongLong; for
    // example, 5 is stored as "5" and read back as 5.
    send(info, QStringLiteral("setObject:forKey:"), {nsString(QString::number(tag)), nsString(QStringLiteral("tag"))});
    const Id area = toId(send(toId(send(objc_getClass(QStringLiteral("NSTrackingArea")), QStringLiteral("alloc"))),
                              QStringLiteral("initWithRect:options:owner:userInfo:"),
                              {send(view, QStringLiteral("bounds")), int64_t(129), makeDelegateSC(), info}));
    send(view, QStringLiteral("addTrackingArea:"), {area});
}

namespace {

// The tag a hover event's tracking area carries.
int64_t trackedTag(const Id& event)
{
    const Id area = toId(send(event, QStringLiteral("trackingArea")));
    const Id info = toId(send(area, QStringLiteral("userInfo")));
    // Text that is not a number reads as 0.
    return toQString(send(info, QStringLiteral("objectForKey:"), {nsString(QStringLiteral("tag"))})).toLongLong();
}

} // namespace

void CocoaToolBar::mouseEnterd(const Id& event)
{
    // Mode 0 only looks up the hovered control by tag.
    const Id control = toolbarItemProcessing(0, trackedTag(event));
    // Only an enabled segment is highlighted.
    if (control && toInteger(send(control, QStringLiteral("isEnabledForSegment:"), {int64_t(0)})))
        send(control, QStringLiteral("setSelected:forSegment:"), {int64_t(1), int64_t(0)});
}

void CocoaToolBar::mouseExited(const Id& event)
{
    const Id control = toolbarItemProcessing(0, trackedTag(event));
    if (control && toInteger(send(control, QStringLiteral("isEnabledForSegment:"), {int64_t(0)}))) {
        send(control, QStringLiteral("setSelected:forSegment:"), {int64_t(0), int64_t(0)});
        // Each exit restarts the single-shot timer, so the redraw in timerAction comes 100 ms
        // after the last exit.
        if (MouseExitTimer) {
            MouseExitTimer->setSingleShot(true);
            MouseExitTimer->start();
        }
    }
}

void CocoaToolBar::timerAction()
{
    // Mode 1 ignores the tag and asks every visible one-segment control to redraw.
    toolbarItemProcessing(1, 0);
    if (MouseExitTimer)
        MouseExitTimer->stop();
}

Id CocoaToolBar::toolbarItemProcessing(int64_t mode, int64_t tag)
{
    // The native window is reached through a weak pointer, so the CocoaToolBar never keeps the
    // window alive.
    const Id window = NativeWindow.lock();
    if (mode == 0)
        return findToolbarControl(window, tag);
    for (const Id& control : visibleToolbarControls(window)) {
        // Only one-segment controls, the kind setToolItemSCbutton makes, are redrawn; the
        // three-segment list control is left alone.
        if (toInteger(send(control, QStringLiteral("segmentCount"))) == 1)
            send(control, QStringLiteral("setNeedsDisplay:"), {int64_t(1)});
    }
    return Id();
}

void CocoaToolBar::controlTextViewDoCommandBySelector(const Id& control, const Id&, Sel commandSelector)
{
    // Only the Return key's insertNewline: reaches the handler, with the control as the sender;
    // other commands are ignored.
    if (NSStringFromSelector(commandSelector) == QLatin1String("insertNewline:") && ActionHandler)
        ActionHandler(control);
}

void CocoaToolBar::initTimer()
{
    // Any earlier timer is deleted first, so a second construction does not leave two timers
    // connected to timerAction. A QPointer to a timer that is already gone gives null, and
    // deleting null does nothing.
    delete MouseExitTimer.data();
    MouseExitTimer = new QTimer(WindowWidget.data());
    MouseExitTimer->setInterval(100);
    // The lambda captures nothing, because timerAction works only on the static members.
    QObject::connect(MouseExitTimer.data(), &QTimer::timeout, [] { timerAction(); });
}

void CocoaToolBar::ForgetRunTimeClasses()
{
    // The classes are disposed of before the cached instances are reset, so the next makeDelegate,
    // makeTarget or makeDelegateSC builds everything again.
    for (Class* cls : madeClasses())
        objc_disposeClassPair(cls);
    madeClasses().clear();
    TargetInstance.reset();
    DelegateInstance.reset();
    DelegateInstanceSC.reset();
    btnListSelect.reset();
}

// ---- the walk over the toolbar's items ---------------------------------------------

std::vector<Id> visibleToolbarControls(const Id& nativeWindow)
{
    std::vector<Id> controls;
    const Id toolbar = toId(send(nativeWindow, QStringLiteral("toolbar")));
    const Id items = toId(send(toolbar, QStringLiteral("visibleItems")));
    const int64_t count = toInteger(send(items, QStringLiteral("count")));
    for (int64_t i = 0; i < count; ++i) {
        const Id item = toId(send(items, QStringLiteral("objectAtIndex:"), {i}));
        const Id view = toId(send(item, QStringLiteral("view")));
        // The class names must match exactly, so subclasses of either class are passed over.
        if (NSStringFromClass(toId(send(item, QStringLiteral("class")))) == QLatin1String("NSToolbarItem")
            && NSStringFromClass(toId(send(view, QStringLiteral("class")))) == QLatin1String("NSSegmentedControl"))
            controls.push_back(view);
    }
    return controls;
}

Id findToolbarControl(const Id& nativeWindow, int64_t tag)
{
    for (const Id& control : visibleToolbarControls(nativeWindow)) {
        const Id cell = toId(send(control, QStringLiteral("cell")));
        // The first visible control whose segment 0 carries the tag wins.
        if (toInteger(send(cell, QStringLiteral("tagForSegment:"), {int64_t(0)})) == tag)
            return control;
    }
    return Id();
}

} // namespace toolbar
