#include "platform/CocoaStandIns.h"

#include <QWidget>

namespace platform::objc {

namespace {

void repaint(const Id& self)
{
    if (auto* w = qobject_cast<QWidget*>(self->qt.data()))
        w->update();
}

// A getter and a setter of one integer property held in an instance variable.
void addIntegerProperty(Class* cls, const QString& getter, const QString& setter, const QString& ivar)
{
    class_addMethod(cls, sel_registerName(getter),
                    [ivar](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        return toInteger(getIvar(self, ivar));
                    }, QStringLiteral("q@:"));
    class_addMethod(cls, sel_registerName(setter),
                    [ivar](const Id& self, Sel, const std::vector<Value>& args) -> Value {
                        setIvar(self, ivar, args.empty() ? Value(int64_t(0)) : Value(toInteger(args[0])));
                        repaint(self);
                        return Value();
                    }, QStringLiteral("v@:q"));
}

} // namespace

void installCocoaStandIns()
{
    Class* root = objc_lookUpClass(QStringLiteral("NSObject"));

    // Defaults as the native controls come: the rounded push-button bezel,
    // the arrows centred, text at the natural (left) edge.
    Class* cell = objc_allocateClassPair(root, QStringLiteral("NSPopUpButtonCell"));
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
}

Id makePopUpButton(QWidget* widget)
{
    Id button = toId(send(objc_getClass(QStringLiteral("NSPopUpButton")), QStringLiteral("new")));
    if (!button)
        return button;
    button->qt = widget;
    if (Id cell = toId(getIvar(button, QStringLiteral("cell"))))
        cell->qt = widget;
    return button;
}

} // namespace platform::objc
