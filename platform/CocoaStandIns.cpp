/*
 * Builds the window, screen, view, application and popup classes of the messaging layer on top of
 * Qt. Each class is allocated from NSObject, given its methods as lambdas with Objective-C type
 * encodings, and then registered. Each instance reaches its Qt object through its qt field.
 * Property setters store the value in an instance variable and repaint that widget. Frames are
 * turned from Qt's top-left screen coordinates into bottom-left ones. makeWindow and
 * makePopUpButton create instances that speak for existing widgets, and they need
 * installCocoaStandIns to have run first.
 */
#include "platform/CocoaStandIns.h"

#include "platform/ToolbarStandIns.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QMainWindow>
#include <QWidget>

namespace platform::objc {

namespace {

// Repaints only when the instance speaks for a QWidget; any other object, or none, is left alone.
void repaint(const Id& self)
{
    if (auto* w = qobject_cast<QWidget*>(self->qt.data()))
        w->update();
}

// A getter and a setter of one integer property held in an instance variable.
void addIntegerProperty(Class* cls, const QString& getter, const QString& setter, const QString& ivar)
{
    // The getter returns the instance variable as an integer.
    class_addMethod(cls, sel_registerName(getter),
                    [ivar](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        return toInteger(getIvar(self, ivar));
                    }, QStringLiteral("q@:"));
    // The setter stores 0 when no argument is given. It then repaints, so the widget draws with
    // the new value.
    class_addMethod(cls, sel_registerName(setter),
                    [ivar](const Id& self, Sel, const std::vector<Value>& args) -> Value {
                        setIvar(self, ivar, args.empty() ? Value(int64_t(0)) : Value(toInteger(args[0])));
                        repaint(self);
                        return Value();
                    }, QStringLiteral("v@:q"));
}

double mainScreenHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // Returns 0 when there is no screen, so nativeRect then flips against a height of zero.
    return s ? s->geometry().height() : 0.0;
}

// A Qt rectangle on the main screen (top left, y down) as a frame of the
// messaging layer (bottom left, y up).
Rect nativeRect(const QRect& r)
{
    // The bottom edge is flipped against the screen height. On a screen 1080 high, a rectangle at
    // y 100 with height 200 gets y = 1080 − 300 = 780.
    return Rect{double(r.x()), mainScreenHeight() - double(r.y() + r.height()), double(r.width()), double(r.height())};
}

Value screenFrame(const Id& self, bool visible)
{
    // Every NSScreen instance describes the primary screen, so the receiver is not consulted.
    Q_UNUSED(self);
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return Rect{};
    // visibleFrame uses the available geometry, which leaves out what the desktop reserves; frame
    // uses the whole screen.
    return nativeRect(visible ? s->availableGeometry() : s->geometry());
}

void addMethod(Class* cls, const char* name, Imp imp, const char* types)
{
    // Lets the registrations below give the name and the type encoding as plain C strings.
    class_addMethod(cls, sel_registerName(QLatin1String(name)), std::move(imp), QLatin1String(types));
}

} // namespace

void installCocoaStandIns()
{
    Class* root = objc_lookUpClass(QStringLiteral("NSObject"));

    // A new popup's look until the program restyles it: the rounded
    // push-button bezel, the arrows centred, text at the left edge.
    Class* cell = objc_allocateClassPair(root, QStringLiteral("NSPopUpButtonCell"));
    // A new cell starts with arrowPosition 1, the value its getter then reports until
    // setArrowPosition: changes it.
    class_addMethod(cell, sel_registerName(QStringLiteral("init")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        setIvar(self, QStringLiteral("arrowPosition"), int64_t(1));
                        return self;
                    }, QStringLiteral("@@:"));
    addIntegerProperty(cell, QStringLiteral("arrowPosition"), QStringLiteral("setArrowPosition:"), QStringLiteral("arrowPosition"));
    objc_registerClassPair(cell);

    Class* button = objc_allocateClassPair(root, QStringLiteral("NSPopUpButton"));
    class_addMethod(button, sel_registerName(QStringLiteral("init")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        // The instance variable names match those of the integer properties below,
                        // so the getters see these defaults. The cell is made by name through new,
                        // which needs NSPopUpButtonCell registered by the time a button is
                        // initialised.
                        setIvar(self, QStringLiteral("bezelStyle"), int64_t(1));
                        setIvar(self, QStringLiteral("alignment"), int64_t(0));
                        setIvar(self, QStringLiteral("cell"),
                                send(objc_getClass(QStringLiteral("NSPopUpButtonCell")), QStringLiteral("new")));
                        return self;
                    }, QStringLiteral("@@:"));
    class_addMethod(button, sel_registerName(QStringLiteral("cell")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        return getIvar(self, QStringLiteral("cell"));
                    }, QStringLiteral("@@:"));
    addIntegerProperty(button, QStringLiteral("bezelStyle"), QStringLiteral("setBezelStyle:"), QStringLiteral("bezelStyle"));
    addIntegerProperty(button, QStringLiteral("alignment"), QStringLiteral("setAlignment:"), QStringLiteral("alignment"));
    objc_registerClassPair(button);

    // The shared application: arranging in front raises every shown window.
    Class* app = objc_allocateClassPair(root, QStringLiteral("NSApplication"));
    // Registered on the metaclass, so this is a class method. The static local creates a single
    // instance on the first call and returns that same instance afterwards.
    addMethod(app->meta, "sharedApplication", [](const Id&, Sel, const std::vector<Value>&) -> Value {
        static Id shared = class_createInstance(objc_lookUpClass(QStringLiteral("NSApplication")));
        return shared;
    }, "@@:");
    addMethod(app, "arrangeInFront:", [](const Id&, Sel, const std::vector<Value>&) -> Value {
        // Hidden and minimised windows are left alone, so arranging never shows or restores a
        // window.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !w->isMinimized())
                w->raise();
        }
        return Value();
    }, "v@:@");
    objc_registerClassPair(app);

    Class* screen = objc_allocateClassPair(root, QStringLiteral("NSScreen"));
    // A fresh instance is made on each call; the result is empty when Qt has no primary screen.
    addMethod(screen->meta, "mainScreen", [](const Id&, Sel, const std::vector<Value>&) -> Value {
        if (!QGuiApplication::primaryScreen())
            return Value();
        return class_createInstance(objc_lookUpClass(QStringLiteral("NSScreen")));
    }, "@@:");
    addMethod(screen, "frame", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return screenFrame(self, false);
    }, "{CGRect=dddd}@:");
    addMethod(screen, "visibleFrame", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return screenFrame(self, true);
    }, "{CGRect=dddd}@:");
    objc_registerClassPair(screen);

    Class* view = objc_allocateClassPair(root, QStringLiteral("NSView"));
    addMethod(view, "frame", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        auto* w = qobject_cast<QWidget*>(self->qt.data());
        if (!w)
            return Rect{};
        // The frame is in the view's own coordinates, so its origin is always 0,0 and only the
        // size comes from the widget.
        return Rect{0, 0, double(w->width()), double(w->height())};
    }, "{CGRect=dddd}@:");
    objc_registerClassPair(view);

    Class* window = objc_allocateClassPair(root, QStringLiteral("NSWindow"));
    addMethod(window, "frame", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        auto* w = qobject_cast<QWidget*>(self->qt.data());
        // The frame geometry includes the window's frame and title bar, and is flipped like the
        // screen frames.
        return w ? Value(nativeRect(w->frameGeometry())) : Value(Rect{});
    }, "{CGRect=dddd}@:");
    addMethod(window, "contentView", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return getIvar(self, QStringLiteral("contentView"));
    }, "@@:");
    // The window's toolbar (ToolbarStandIns): a QToolBar at the top of the
    // window, above the content view.
    addMethod(window, "setToolbar:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // With no argument, an empty Id is stored. The toolbar is kept in an instance variable so
        // that toolbar, toggleToolbarShown: and isToolbarShown can find it.
        const Id toolbar = args.empty() ? Id() : toId(args[0]);
        setIvar(self, QStringLiteral("toolbar"), toolbar);
        installToolbar(toolbar, qobject_cast<QMainWindow*>(self->qt.data()));
        return Value();
    }, "v@:@");
    addMethod(window, "toolbar", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return getIvar(self, QStringLiteral("toolbar"));
    }, "@@:");
    addMethod(window, "toggleToolbarShown:", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        // The toolbar's visibility is flipped by reading isVisible and sending back its negation;
        // a window without a toolbar does nothing.
        const Id toolbar = toId(getIvar(self, QStringLiteral("toolbar")));
        if (toolbar)
            send(toolbar, QStringLiteral("setVisible:"), {int64_t(!toInteger(send(toolbar, QStringLiteral("isVisible"))))});
        return Value();
    }, "v@:@");
    addMethod(window, "isToolbarShown", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return toInteger(send(toId(getIvar(self, QStringLiteral("toolbar"))), QStringLiteral("isVisible")));
    }, "c@:");
    // The customisation sheet belongs to the toolbar; a window without one
    // has nothing to customise.
    addMethod(window, "runToolbarCustomizationPalette:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // The sender argument is passed on to the toolbar unchanged, or an empty value when none
        // was given.
        send(toId(getIvar(self, QStringLiteral("toolbar"))), QStringLiteral("runCustomizationPalette:"),
             {args.empty() ? Value() : args[0]});
        return Value();
    }, "v@:@");
    objc_registerClassPair(window);

    // The toolbar classes are installed after NSWindow is registered.
    installToolbarStandIns();
}

Id makeWindow(QWidget* window, QWidget* contentArea)
{
    // Both instances come from class_createInstance, so no init method runs on them.
    Id w = class_createInstance(objc_lookUpClass(QStringLiteral("NSWindow")));
    Id v = class_createInstance(objc_lookUpClass(QStringLiteral("NSView")));
    // When either class cannot be found, no window is returned.
    if (!w || !v)
        return Id();
    w->qt = window;
    v->qt = contentArea;
    // The content view is kept in the instance variable that the contentView method returns.
    setIvar(w, QStringLiteral("contentView"), v);
    return w;
}

Id makePopUpButton(QWidget* widget)
{
    // Created through new, so the init above sets the bezel, the alignment and the cell before the
    // widget is attached.
    Id button = toId(send(objc_getClass(QStringLiteral("NSPopUpButton")), QStringLiteral("new")));
    if (!button)
        return button;
    button->qt = widget;
    // The cell is pointed at the same widget, so setArrowPosition: on the cell repaints the button
    // too.
    if (Id cell = toId(getIvar(button, QStringLiteral("cell"))))
        cell->qt = widget;
    return button;
}

} // namespace platform::objc
