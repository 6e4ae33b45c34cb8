#include "platform/ObjcRuntime.h"

#include "platform/CocoaStandIns.h"
#include "platform/Log.h"

#include <QHash>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace platform::objc {

namespace {

std::recursive_mutex& tableLock()
{
    static std::recursive_mutex m;
    return m;
}

// Interned selector names; never freed, so a Sel stays valid for the run.
std::set<QString>& selectorNames()
{
    static std::set<QString> names;
    return names;
}

QHash<QString, Class*>& classTable()
{
    static QHash<QString, Class*> table;
    return table;
}

// Every class pair ever made, disposed ones included: classes live for the
// whole run, as the runtime's do, since an object made from a class keeps
// pointing at it. The list itself is never destroyed, so an object still
// alive when the process ends never holds a freed class, and the classes
// stay reachable rather than lost when the class table goes at exit.
std::vector<std::unique_ptr<Class>>& allClasses()
{
    static auto* const all = new std::vector<std::unique_ptr<Class>>;
    return *all;
}

std::atomic<int64_t> g_unrecognized{0};
// Only a build that asks for strict messages (the test and fuzz builds)
// stops at an unknown selector; every other build goes on (see
// CMakeLists.txt, VELLORIN_STRICT_MESSAGES).
#ifdef VELLORIN_STRICT_MESSAGES
std::atomic<UnknownSelectorPolicy> g_unknownSelectorPolicy{UnknownSelectorPolicy::Fail};
#else
std::atomic<UnknownSelectorPolicy> g_unknownSelectorPolicy{UnknownSelectorPolicy::Record};
#endif
MessageObserver g_observer;

void installRootClasses();

Class* makePair(Class* superclass, const QString& name)
{
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    auto* cls = allClasses().emplace_back(std::make_unique<Class>()).get();
    auto* meta = allClasses().emplace_back(std::make_unique<Class>()).get();
    cls->name = name;
    cls->superclass = superclass;
    cls->meta = meta;
    meta->name = name;
    meta->isMeta = true;
    // As in Objective-C, the root class's metaclass inherits from the root
    // class, so class objects answer the root's instance methods too.
    meta->superclass = superclass ? superclass->meta : cls;
    cls->object = std::make_shared<Object>();
    cls->object->isa = meta;
    return cls;
}

const Class::Method* findMethod(const Class* cls, Sel sel)
{
    for (const Class* c = cls; c; c = c->superclass) {
        auto it = c->methods.find(sel);
        if (it != c->methods.end())
            return &it->second;
    }
    return nullptr;
}

void ensureRoot()
{
    static std::atomic<bool> done{false};
    static bool installing = false;
    if (done.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    // The installation itself looks classes up: those calls come back here
    // on the same thread and go straight on.
    if (done.load(std::memory_order_relaxed) || installing)
        return;
    installing = true;
    installRootClasses();
    done.store(true, std::memory_order_release);
}

void installRootClasses()
{
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    Class* root = makePair(nullptr, QStringLiteral("NSObject"));
    Class* meta = root->meta;

    // Class methods.
    class_addMethod(meta, sel_registerName(QStringLiteral("alloc")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        // self is a class object; its class is the metaclass,
                        // whose name is the class's name.
                        return class_createInstance(objc_lookUpClass(self->isa->name));
                    }, QStringLiteral("@@:"));
    class_addMethod(meta, sel_registerName(QStringLiteral("new")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        return send(toId(send(self, QStringLiteral("alloc"))), QStringLiteral("init"));
                    }, QStringLiteral("@@:"));
    class_addMethod(meta, sel_registerName(QStringLiteral("instancesRespondToSelector:")),
                    [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
                        const Sel* s = args.empty() ? nullptr : std::get_if<Sel>(&args[0]);
                        return int64_t(s && class_respondsToSelector(objc_lookUpClass(self->isa->name), *s));
                    }, QStringLiteral("c@::"));

    // Instance methods (class objects reach them too through the root metaclass).
    class_addMethod(root, sel_registerName(QStringLiteral("init")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value { return self; },
                    QStringLiteral("@@:"));
    class_addMethod(root, sel_registerName(QStringLiteral("respondsToSelector:")),
                    [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
                        const Sel* s = args.empty() ? nullptr : std::get_if<Sel>(&args[0]);
                        return int64_t(s && class_respondsToSelector(self->isa, *s));
                    }, QStringLiteral("c@::"));
    class_addMethod(root, sel_registerName(QStringLiteral("class")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        if (self->isa->isMeta)
                            return self;
                        return self->isa->object;
                    }, QStringLiteral("#@:"));
    class_addMethod(root, sel_registerName(QStringLiteral("description")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value {
                        return nsString(QStringLiteral("<%1: 0x%2>")
                                            .arg(self->isa->name)
                                            .arg(quintptr(self.get()), 0, 16));
                    }, QStringLiteral("@@:"));
    // Objects are shared pointers here: whoever holds one keeps it alive, so
    // the reference-counting messages have nothing to do.
    for (const char* name : {"retain", "release", "autorelease"})
        class_addMethod(root, sel_registerName(QLatin1String(name)),
                        [](const Id& self, Sel, const std::vector<Value>&) -> Value { return self; },
                        QStringLiteral("@@:"));
    objc_registerClassPair(root);

    Class* str = makePair(root, QStringLiteral("NSString"));
    class_addMethod(str, sel_registerName(QStringLiteral("length")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value { return int64_t(self->text.size()); },
                    QStringLiteral("Q@:"));
    objc_registerClassPair(str);

    // Arrays: what the toolbar's delegate answers with identifier lists.
    Class* array = makePair(root, QStringLiteral("NSArray"));
    class_addMethod(array, sel_registerName(QStringLiteral("count")),
                    [](const Id& self, Sel, const std::vector<Value>&) -> Value { return int64_t(self->elements.size()); },
                    QStringLiteral("Q@:"));
    class_addMethod(array, sel_registerName(QStringLiteral("objectAtIndex:")),
                    [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
                        const int64_t i = args.empty() ? -1 : toInteger(args[0]);
                        if (i < 0 || i >= int64_t(self->elements.size()))
                            return Value();
                        return self->elements[size_t(i)];
                    }, QStringLiteral("@@:Q"));
    objc_registerClassPair(array);
    Class* mutableArray = makePair(array, QStringLiteral("NSMutableArray"));
    class_addMethod(mutableArray, sel_registerName(QStringLiteral("addObject:")),
                    [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
                        if (!args.empty())
                            self->elements.push_back(args[0]);
                        return Value();
                    }, QStringLiteral("v@:@"));
    objc_registerClassPair(mutableArray);

    installCocoaStandIns();
}

} // namespace

Sel sel_registerName(const QString& name)
{
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    auto it = selectorNames().insert(name).first;
    return Sel(&*it);
}

Sel NSSelectorFromString(const QString& name)
{
    if (name.isEmpty())
        return Sel();
    return sel_registerName(name);
}

QString NSStringFromSelector(Sel sel)
{
    return sel.name();
}

Class* objc_lookUpClass(const QString& name)
{
    ensureRoot();
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    Class* cls = classTable().value(name, nullptr);
    return (cls && cls->registered) ? cls : nullptr;
}

Id objc_getClass(const QString& name)
{
    Class* cls = objc_lookUpClass(name);
    return cls ? cls->object : Id();
}

Class* objc_allocateClassPair(Class* superclass, const QString& name)
{
    ensureRoot();
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    if (name.isEmpty() || classTable().contains(name))
        return nullptr;
    Class* cls = makePair(superclass, name);
    // Reserve the name at once so a second allocation of it fails.
    classTable().insert(name, cls);
    return cls;
}

void objc_registerClassPair(Class* cls)
{
    if (!cls)
        return;
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    classTable().insert(cls->name, cls);
    cls->registered = true;
    cls->meta->registered = true;
}

void objc_disposeClassPair(Class* cls)
{
    if (!cls)
        return;
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    if (classTable().value(cls->name, nullptr) == cls)
        classTable().remove(cls->name);
    cls->registered = false;
    cls->meta->registered = false;
}

QString NSStringFromClass(const Id& classObject)
{
    return (classObject && classObject->isa) ? classObject->isa->name : QString();
}

bool class_addMethod(Class* cls, Sel sel, Imp imp, const QString& types)
{
    if (!cls || !sel || !imp)
        return false;
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    return cls->methods.emplace(sel, Class::Method{std::move(imp), types}).second;
}

bool class_respondsToSelector(const Class* cls, Sel sel)
{
    if (!cls || !sel)
        return false;
    std::lock_guard<std::recursive_mutex> lock(tableLock());
    return findMethod(cls, sel) != nullptr;
}

Class* object_getClass(const Id& obj)
{
    return obj ? obj->isa : nullptr;
}

Id class_createInstance(Class* cls)
{
    if (!cls || cls->isMeta)
        return Id();
    auto obj = std::make_shared<Object>();
    obj->isa = cls;
    return obj;
}

namespace {
// A message to a selector the receiver does not answer, as the policy says.
void unrecognizedSelector(const Id& receiver, Sel sel)
{
    ++g_unrecognized;
    // "-[NSButton setTitel:]" for an instance, "+[NSButton setTitel:]" for
    // the class object: the sign tells an instance method from a class
    // method, as the method tables do (a class object's methods are its
    // metaclass's).
    const QString name = QStringLiteral("%1[%2 %3]")
                             .arg(receiver->isa && receiver->isa->isMeta ? QLatin1Char('+') : QLatin1Char('-'))
                             .arg(receiver->isa ? receiver->isa->name : QStringLiteral("?"), sel.name());
    if (g_unknownSelectorPolicy.load() == UnknownSelectorPolicy::Fail)
        qFatal("%s: unrecognized selector sent to %s", qPrintable(name),
               receiver->isa && receiver->isa->isMeta ? "class" : "instance");
    qCInfo(lcVellorin, "%s: unrecognized selector, answered nil", qPrintable(name));
}
} // namespace

UnknownSelectorPolicy unknownSelectorPolicy()
{
    return g_unknownSelectorPolicy.load();
}

UnknownSelectorPolicy setUnknownSelectorPolicy(UnknownSelectorPolicy policy)
{
    return g_unknownSelectorPolicy.exchange(policy);
}

Value objc_msgSend(const Id& receiver, Sel sel, const std::vector<Value>& args)
{
    if (g_observer && sel)
        g_observer(receiver, sel, args);
    if (!receiver || !sel)
        return Value();
    Imp imp;
    {
        std::lock_guard<std::recursive_mutex> lock(tableLock());
        const Class::Method* m = findMethod(receiver->isa, sel);
        if (m)
            imp = m->imp;
    }
    if (!imp) {
        // The program asks respondsToSelector: before only a few of its
        // messages; every other message names a selector it expects the
        // receiver to answer, so one that is not answered is a fault (a
        // misspelt selector, a method never added), never a question.
        unrecognizedSelector(receiver, sel);
        return Value();
    }
    return imp(receiver, sel, args);
}

Value send(const Id& receiver, const QString& selector, const std::vector<Value>& args)
{
    return objc_msgSend(receiver, NSSelectorFromString(selector), args);
}

bool respondsToSelector(const Id& receiver, Sel sel)
{
    return receiver && class_respondsToSelector(receiver->isa, sel);
}

void setMessageObserver(MessageObserver observer)
{
    g_observer = std::move(observer);
}

int64_t unrecognizedCount()
{
    return g_unrecognized.load();
}

Id nsString(const QString& text)
{
    Id s = class_createInstance(objc_lookUpClass(QStringLiteral("NSString")));
    s->text = text;
    return s;
}

Id nsArray(const std::vector<Value>& elements)
{
    Id a = class_createInstance(objc_lookUpClass(QStringLiteral("NSMutableArray")));
    a->elements = elements;
    return a;
}

QString toQString(const Value& v)
{
    const Id* o = std::get_if<Id>(&v);
    return (o && *o) ? (*o)->text : QString();
}

Id toId(const Value& v)
{
    const Id* o = std::get_if<Id>(&v);
    return o ? *o : Id();
}

int64_t toInteger(const Value& v)
{
    if (const int64_t* i = std::get_if<int64_t>(&v))
        return *i;
    if (const double* d = std::get_if<double>(&v))
        return int64_t(*d);
    return 0;
}

double toDouble(const Value& v)
{
    if (const double* d = std::get_if<double>(&v))
        return *d;
    if (const int64_t* i = std::get_if<int64_t>(&v))
        return double(*i);
    return 0.0;
}

Rect toRect(const Value& v)
{
    const Rect* r = std::get_if<Rect>(&v);
    return r ? *r : Rect();
}

Value getIvar(const Id& obj, const QString& name)
{
    if (!obj)
        return Value();
    auto it = obj->ivars.find(name);
    return it == obj->ivars.end() ? Value() : it->second;
}

void setIvar(const Id& obj, const QString& name, const Value& v)
{
    if (obj)
        obj->ivars[name] = v;
}

} // namespace platform::objc
