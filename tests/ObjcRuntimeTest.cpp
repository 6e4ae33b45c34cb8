// The run-time messaging layer: classes and selectors by name, classes made
// at run time with their methods, responds-to-selector and message sending.
#include "platform/ObjcRuntime.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace objc = platform::objc;

namespace {

// Selectors are the same whichever function interns them, distinct names stay unequal, an empty
// name gives a false selector, and a name round-trips through NSStringFromSelector.
TEST(ObjcRuntime, SelectorsAreInternedByName)
{
    EXPECT_EQ(objc::NSSelectorFromString(QStringLiteral("frame")), objc::sel_registerName(QStringLiteral("frame")));
    EXPECT_FALSE(objc::NSSelectorFromString(QStringLiteral("frame")) == objc::NSSelectorFromString(QStringLiteral("bounds")));
    EXPECT_FALSE(bool(objc::NSSelectorFromString(QString())));
    EXPECT_EQ(objc::NSStringFromSelector(objc::NSSelectorFromString(QStringLiteral("setTag:"))), QStringLiteral("setTag:"));
}

// A new NSObject subclass is built at run time. The test expects the unset ivar "n" to read as 0,
// so add: 5 then add: 7 gives a total of 12.
TEST(ObjcRuntime, ClassCreatedAtRunTimeAnswersItsRegisteredMethods)
{
    EXPECT_FALSE(objc::objc_getClass(QStringLiteral("VellorinCounter")));
    objc::Class* cls = objc::objc_allocateClassPair(objc::objc_lookUpClass(QStringLiteral("NSObject")),
                                                    QStringLiteral("VellorinCounter"));
    ASSERT_NE(cls, nullptr);
    // Not reachable by name before it is registered.
    EXPECT_FALSE(objc::objc_getClass(QStringLiteral("VellorinCounter")));
    const objc::Sel add = objc::sel_registerName(QStringLiteral("add:"));
    const objc::Sel total = objc::sel_registerName(QStringLiteral("total"));
    // The method reads ivar "n", adds args[0] and stores the result; args.at(0) throws if the
    // message carries no argument. "v@:q" is the standard type encoding for a void return, self, a
    // selector and a long long.
    EXPECT_TRUE(objc::class_addMethod(cls, add, [](const objc::Id& self, objc::Sel, const std::vector<objc::Value>& args) -> objc::Value {
        objc::setIvar(self, QStringLiteral("n"), objc::toInteger(objc::getIvar(self, QStringLiteral("n"))) + objc::toInteger(args.at(0)));
        return objc::Value();
    }, QStringLiteral("v@:q")));
    EXPECT_TRUE(objc::class_addMethod(cls, total, [](const objc::Id& self, objc::Sel, const std::vector<objc::Value>&) -> objc::Value {
        return objc::toInteger(objc::getIvar(self, QStringLiteral("n")));
    }, QStringLiteral("q@:")));
    // A second method of the same selector on the same class is refused.
    EXPECT_FALSE(objc::class_addMethod(cls, total, [](const objc::Id&, objc::Sel, const std::vector<objc::Value>&) -> objc::Value {
        return int64_t(-1);
    }, QStringLiteral("q@:")));
    // After registration the class is reachable by name. A second allocation under that name
    // returns null even with a null superclass.
    objc::objc_registerClassPair(cls);
    // The name is taken now.
    EXPECT_EQ(objc::objc_allocateClassPair(nullptr, QStringLiteral("VellorinCounter")), nullptr);

    const objc::Id counter = objc::toId(objc::send(objc::objc_getClass(QStringLiteral("VellorinCounter")), QStringLiteral("new")));
    ASSERT_TRUE(counter);
    objc::objc_msgSend(counter, add, {int64_t(5)});
    objc::objc_msgSend(counter, add, {int64_t(7)});
    EXPECT_EQ(objc::toInteger(objc::objc_msgSend(counter, total)), 12);

    EXPECT_TRUE(objc::respondsToSelector(counter, add));
    // Inherited from the root class.
    EXPECT_TRUE(objc::respondsToSelector(counter, objc::sel_registerName(QStringLiteral("respondsToSelector:"))));
    // respondsToSelector: sent as a message answers the integers 1 and 0 rather than a bool.
    EXPECT_EQ(objc::toInteger(objc::send(counter, QStringLiteral("respondsToSelector:"), {total})), 1);
    EXPECT_EQ(objc::toInteger(objc::send(counter, QStringLiteral("respondsToSelector:"),
                                         {objc::sel_registerName(QStringLiteral("nothingLikeThis"))})), 0);
    // The class object answers class methods, not the instances' methods.
    EXPECT_FALSE(objc::respondsToSelector(objc::objc_getClass(QStringLiteral("VellorinCounter")), add));
    EXPECT_EQ(objc::toInteger(objc::send(objc::objc_getClass(QStringLiteral("VellorinCounter")),
                                         QStringLiteral("instancesRespondToSelector:"), {add})), 1);
}

// Square overrides sides to return 4 instead of 0, and inherits name from Shape. object_getClass
// of the instance reports the subclass, not the base.
TEST(ObjcRuntime, SubclassOverridesAndInherits)
{
    objc::Class* base = objc::objc_allocateClassPair(objc::objc_lookUpClass(QStringLiteral("NSObject")), QStringLiteral("VellorinShape"));
    objc::class_addMethod(base, objc::sel_registerName(QStringLiteral("sides")),
                          [](const objc::Id&, objc::Sel, const std::vector<objc::Value>&) -> objc::Value { return int64_t(0); }, QStringLiteral("q@:"));
    objc::class_addMethod(base, objc::sel_registerName(QStringLiteral("name")),
                          [](const objc::Id&, objc::Sel, const std::vector<objc::Value>&) -> objc::Value { return objc::nsString(QStringLiteral("shape")); }, QStringLiteral("@@:"));
    objc::objc_registerClassPair(base);
    objc::Class* sub = objc::objc_allocateClassPair(base, QStringLiteral("VellorinSquare"));
    objc::class_addMethod(sub, objc::sel_registerName(QStringLiteral("sides")),
                          [](const objc::Id&, objc::Sel, const std::vector<objc::Value>&) -> objc::Value { return int64_t(4); }, QStringLiteral("q@:"));
    objc::objc_registerClassPair(sub);

    const objc::Id square = objc::toId(objc::send(objc::objc_getClass(QStringLiteral("VellorinSquare")), QStringLiteral("new")));
    EXPECT_EQ(objc::toInteger(objc::send(square, QStringLiteral("sides"))), 4);
    EXPECT_EQ(objc::toQString(objc::send(square, QStringLiteral("name"))), QStringLiteral("shape"));
    EXPECT_EQ(objc::object_getClass(square)->name, QStringLiteral("VellorinSquare"));
}

// Sending to a nil Id gives std::monostate, does not respond to any selector, and leaves the
// unrecognized count unchanged.
TEST(ObjcRuntime, MessagesToNilReturnNil)
{
    const int64_t before = objc::unrecognizedCount();
    const objc::Value r = objc::send(objc::Id(), QStringLiteral("frame"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r));
    EXPECT_FALSE(objc::respondsToSelector(objc::Id(), objc::sel_registerName(QStringLiteral("frame"))));
    // Nil answers every message: nothing unrecognized.
    EXPECT_EQ(objc::unrecognizedCount(), before);
    EXPECT_FALSE(objc::objc_getClass(QStringLiteral("NoSuchClassAnywhere")));
}

// Sets the unknown-selector policy for one test and puts the one before back.
class ScopedUnknownSelectorPolicy {
public:
    // Keeps the policy that setUnknownSelectorPolicy hands back, and the destructor restores it,
    // so later tests see the build's default again.
    explicit ScopedUnknownSelectorPolicy(objc::UnknownSelectorPolicy policy)
        : m_previous(objc::setUnknownSelectorPolicy(policy))
    {
    }
    ~ScopedUnknownSelectorPolicy() { objc::setUnknownSelectorPolicy(m_previous); }

private:
    objc::UnknownSelectorPolicy m_previous;
};

// A bare NSObject instance: any selector the root class lacks is unknown to it.
objc::Id plainObject()
{
    return objc::toId(objc::send(objc::objc_getClass(QStringLiteral("NSObject")), QStringLiteral("new")));
}

// A debug or test build (this suite's build, unless built as a release)
// stops at a misspelt selector and says which class was sent which selector.
TEST(ObjcRuntimeDeathTest, UnknownSelectorStopsADebugBuildNamingClassAndSelector)
{
#ifdef VELLORIN_STRICT_MESSAGES
    EXPECT_EQ(objc::unknownSelectorPolicy(), objc::UnknownSelectorPolicy::Fail);
    // The threadsafe style re-runs the test binary for each death statement, so the child process
    // starts fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The regex escapes the brackets. "-" marks an instance receiver and "+" a class receiver.
    EXPECT_DEATH(objc::send(plainObject(), QStringLiteral("setTitel:"), {objc::nsString(QStringLiteral("x"))}),
                 "-\\[NSObject setTitel:\\]: unrecognized selector sent to instance");
    EXPECT_DEATH(objc::send(objc::objc_getClass(QStringLiteral("NSObject")), QStringLiteral("sharedThing")),
                 "\\+\\[NSObject sharedThing\\]: unrecognized selector sent to class");
#else
    // Without strict messages the default policy is Record.
    EXPECT_EQ(objc::unknownSelectorPolicy(), objc::UnknownSelectorPolicy::Record);
#endif
}

// A release build answers nil, counts the message and records the class and
// selector in the "vellorin" logging category, which is off by default.
TEST(ObjcRuntime, UnknownSelectorInAReleaseBuildAnswersNilCountsAndRecords)
{
    // Forces Record whatever the build default is, so the unknown message below answers nil
    // instead of aborting.
    ScopedUnknownSelectorPolicy release(objc::UnknownSelectorPolicy::Record);
    const objc::Id plain = plainObject();
    {
        testsupport::VellorinLogCapture log;
        const int64_t before = objc::unrecognizedCount();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(objc::send(plain, QStringLiteral("noSuchMessage"))));
        EXPECT_EQ(objc::unrecognizedCount(), before + 1);
        // The record names the receiver's class and the selector, and says the message was
        // answered with nil.
        EXPECT_EQ(log.records(), QStringList{QStringLiteral("-[NSObject noSuchMessage]: unrecognized selector, answered nil")});
    }
    if (testsupport::VellorinLogCapture::environmentSetsRules())
        GTEST_SKIP() << "the environment's logging rules decide whether the category is on";
    // Off by default: the same message is counted, and nothing is recorded.
    testsupport::VellorinLogCapture quiet(false);
    const int64_t before = objc::unrecognizedCount();
    objc::send(plain, QStringLiteral("noSuchMessage"));
    EXPECT_EQ(objc::unrecognizedCount(), before + 1);
    EXPECT_TRUE(quiet.records().isEmpty()) << quiet.records().join(QLatin1Char('\n')).toStdString();
}

TEST(ObjcRuntime, StringsTravelAsStringObjects)
{
    // nsString wraps the text in an NSString object. The round trip keeps the text, and length is
    // 3 for these three characters.
    const objc::Id s = objc::nsString(QStringLiteral("日本語"));
    EXPECT_EQ(objc::object_getClass(s)->name, QStringLiteral("NSString"));
    EXPECT_EQ(objc::toQString(s), QStringLiteral("日本語"));
    EXPECT_EQ(objc::toInteger(objc::send(s, QStringLiteral("length"))), 3);
}

} // namespace
