#pragma once
// A small run-time messaging layer in the manner of the Objective-C run time:
// classes and selectors looked up by name, objects that answer messages sent
// by selector, responds-to-selector tests, and classes created at run time
// with their methods registered one by one.
//
// The program talks to its views (popup buttons, windows, screens, the
// toolbar) through this layer by class and selector name. The classes it
// reaches are stand-ins written on Qt (CocoaStandIns.h, ToolbarStandIns.h):
// they record what they are told and make their Qt widget draw it.
// Everything runs on the main thread except lookups, which are guarded so a
// worker thread may also resolve classes and selectors.

#include <QPointer>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace platform::objc {

class Object;
class Class;
using Id = std::shared_ptr<Object>;

// A selector: an interned method name such as "setBezelStyle:". Two
// selectors of the same name are the same selector.
class Sel {
public:
    Sel() = default;
    explicit operator bool() const { return m_name != nullptr; }
    QString name() const { return m_name ? *m_name : QString(); }
    bool operator==(const Sel& other) const { return m_name == other.m_name; }
    bool operator<(const Sel& other) const { return m_name < other.m_name; }

private:
    friend Sel sel_registerName(const QString& name);
    explicit Sel(const QString* name) : m_name(name) {}
    const QString* m_name = nullptr;
};

// A rectangle with its origin at the bottom left, y growing upwards (NSRect).
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// What travels as a message argument or result: nothing (nil), an integer
// (NSInteger, BOOL, enumerations), a double, an object, a rectangle or a
// selector. Texts travel as NSString objects (nsString / toQString).
using Value = std::variant<std::monostate, int64_t, double, Id, Rect, Sel>;

// A method's code: the receiver, the selector it was reached by, the arguments.
using Imp = std::function<Value(const Id& self, Sel cmd, const std::vector<Value>& args)>;

class Class {
public:
    QString name;
    Class* superclass = nullptr;
    bool isMeta = false;
    bool registered = false;
    Class* meta = nullptr;           // for a class: its metaclass (class methods)
    Id object;                       // for a class: the class object messages go to
    struct Method { Imp imp; QString types; };
    std::map<Sel, Method> methods;   // this class's own methods
};

class Object {
public:
    Class* isa = nullptr;
    // Instance variables by name.
    std::map<QString, Value> ivars;
    // The Qt object a stand-in speaks for, when there is one.
    QPointer<QObject> qt;
    // The text of an NSString.
    QString text;
    // The elements of an NSArray, in order.
    std::vector<Value> elements;
};

// ---- selectors ---------------------------------------------------------------
Sel sel_registerName(const QString& name);
// The selector of a name given as text (send(), a popup's key paths): no
// selector for an empty name, which sel_registerName would intern as a
// selector no class answers.
Sel NSSelectorFromString(const QString& name);
QString NSStringFromSelector(Sel sel);

// ---- classes -------------------------------------------------------------------
// The class object of a registered class, or nil.
Id objc_getClass(const QString& name);
Class* objc_lookUpClass(const QString& name);
// A new class pair under a superclass (nullptr for a root class); nullptr
// when the name is taken. Methods are added before registering it.
Class* objc_allocateClassPair(Class* superclass, const QString& name);
void objc_registerClassPair(Class* cls);
// Takes a class pair out of the class table, so its name may be allocated
// again. Its memory stays: objects made from it keep a valid class.
void objc_disposeClassPair(Class* cls);
// The name of a class object's class ("" for nil).
QString NSStringFromClass(const Id& classObject);
// Adds an instance method (to a metaclass: a class method); false when the
// class itself already has a method of that selector.
bool class_addMethod(Class* cls, Sel sel, Imp imp, const QString& types);
bool class_respondsToSelector(const Class* cls, Sel sel);
// The class of an object (for a class object: its metaclass).
Class* object_getClass(const Id& obj);
Id class_createInstance(Class* cls);

// ---- messages ----------------------------------------------------------------
// Sends a message. A message to nil returns nil. A selector the receiver does
// not answer is a fault in the program (a misspelt selector, a method never
// added): what happens then is the unknown-selector policy's.
Value objc_msgSend(const Id& receiver, Sel sel, const std::vector<Value>& args = {});
Value send(const Id& receiver, const QString& selector, const std::vector<Value>& args = {});
// The receiver answers the selector (false for nil).
bool respondsToSelector(const Id& receiver, Sel sel);

// What a message to a selector the receiver does not answer does:
//   Fail    stops the program with a fatal message naming the class and the
//           selector ("-[NSButton setTitel:]: unrecognized selector sent to
//           instance"), so a test run stops at the slip; the default of a
//           build with VELLORIN_STRICT_MESSAGES (the test and fuzz builds).
//   Record  returns nil, counts the message (unrecognizedCount()) and
//           records the class and selector in the "vellorin" logging
//           category (platform/Log.h); the default of every other build.
enum class UnknownSelectorPolicy { Fail, Record };
UnknownSelectorPolicy unknownSelectorPolicy();
// Sets the policy for the rest of the run; returns the one it replaces.
UnknownSelectorPolicy setUnknownSelectorPolicy(UnknownSelectorPolicy policy);
// How many messages went to a selector their receiver does not answer.
int64_t unrecognizedCount();
// Watches every message sent (receiver, selector, arguments), before it is
// dispatched; for tracing and tests. An empty function stops watching.
using MessageObserver = std::function<void(const Id& receiver, Sel sel, const std::vector<Value>& args)>;
void setMessageObserver(MessageObserver observer);

// ---- values ------------------------------------------------------------------
Id nsString(const QString& text);
// A new NSMutableArray holding the given elements.
Id nsArray(const std::vector<Value>& elements);
QString toQString(const Value& v);
Id toId(const Value& v);
int64_t toInteger(const Value& v);
double toDouble(const Value& v);
Rect toRect(const Value& v);
Value getIvar(const Id& obj, const QString& name);
void setIvar(const Id& obj, const QString& name, const Value& v);

} // namespace platform::objc
