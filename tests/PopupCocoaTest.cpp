// The styled popup: its styling through its NSPopUpButton by key path, its
// rows and separators, and when it raises Change.
#include "mainwindow/PopupCocoa.h"
#include "platform/ObjcRuntime.h"
#include "WidgetImage.h"

#include <QApplication>
#include <QImage>
#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

namespace objc = platform::objc;

namespace {

struct Message {
    QString receiverClass;
    QString selector;
    std::vector<objc::Value> args;
};

// Records every message the popup sends while it lives.
class MessageLog {
public:
    MessageLog()
    {
        objc::setMessageObserver([this](const objc::Id& r, objc::Sel s, const std::vector<objc::Value>& a) {
            sent.push_back({r ? r->isa->name : QStringLiteral("nil"), s.name(), a});
        });
    }
    ~MessageLog() { objc::setMessageObserver({}); }
    // The selectors sent, leaving out the responds-to-selector questions.
    QStringList calls() const
    {
        QStringList out;
        for (const Message& m : sent)
            if (m.selector != QLatin1String("respondsToSelector:"))
                out << m.receiverClass + QLatin1Char(' ') + m.selector;
        return out;
    }
    std::vector<Message> sent;
};

int changes(PopupCocoa& p, int& counter)
{
    QObject::connect(&p, &PopupCocoa::Change, [&counter] { ++counter; });
    return counter;
}

// A method added at run time to the NSPopUpButton stand-in's class, recording
// what it receives.
std::vector<objc::Value>& received()
{
    static std::vector<objc::Value> r;
    return r;
}

void addRecordingMethods()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    objc::Class* button = objc::objc_lookUpClass(QStringLiteral("NSPopUpButton"));
    ASSERT_NE(button, nullptr);
    objc::class_addMethod(button, objc::sel_registerName(QStringLiteral("setTitleText:")),
                          [](const objc::Id&, objc::Sel, const std::vector<objc::Value>& a) -> objc::Value {
                              received().push_back(a.at(0));
                              return objc::Value();
                          }, QStringLiteral("v@:@"));
    objc::class_addMethod(button, objc::sel_registerName(QStringLiteral("emptyCell")),
                          [](const objc::Id&, objc::Sel, const std::vector<objc::Value>&) -> objc::Value { return objc::Value(); },
                          QStringLiteral("@@:"));
}

TEST(PopupCocoa, OpenSendsTheThreeStylesByKeyPath)
{
    PopupCocoa p;
    p.PopupStyle = 2;
    p.ArrowPosition = 2;
    p.TextAlignment = 0;
    p.AddRows({QStringLiteral("a"), QStringLiteral("b")});
    bool opened = false;
    QObject::connect(&p, &PopupCocoa::Open, [&] { opened = true; });
    {
        MessageLog log;
        p.OpenControl();
        // One segment: the setter goes to the button itself. Two segments:
        // the getter "cell" first, then the setter to the cell it returned.
        const QStringList calls = log.calls();
        const QStringList styleCalls = calls.filter(QRegularExpression(QStringLiteral("set|cell$")));
        EXPECT_EQ(styleCalls, (QStringList{QStringLiteral("NSPopUpButton setBezelStyle:"),
                                           QStringLiteral("NSPopUpButton cell"),
                                           QStringLiteral("NSPopUpButtonCell setArrowPosition:"),
                                           QStringLiteral("NSPopUpButton setAlignment:")}));
        // Each step was asked first.
        int asked = 0;
        for (const Message& m : log.sent)
            if (m.selector == QLatin1String("respondsToSelector:"))
                ++asked;
        EXPECT_EQ(asked, 4);
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(p.nativeBezelStyle(), 2);
    EXPECT_EQ(p.nativeArrowPosition(), 2);
    EXPECT_EQ(p.nativeAlignment(), 0);
}

TEST(PopupCocoa, KeyPathWalkCases)
{
    PopupCocoa p;
    addRecordingMethods();
    received().clear();

    struct Case {
        const char* keyPath;
        QVariant value;
        bool expected;
    };
    const Case cases[] = {
        {"bezelStyle", QVariant::fromValue<qint64>(1), true},
        {"cell.arrowPosition", QVariant::fromValue<qint64>(0), true},
        // Already a setter's name: used unchanged.
        {"setAlignment:", QVariant::fromValue<qint64>(2), true},
        {"titleText", QVariant(QStringLiteral("見出し")), true},
        {"alignment", QVariant(true), true},
        // A getter that returns no object: the next question gets no.
        {"emptyCell.arrowPosition", QVariant::fromValue<qint64>(1), false},
        {"noSuchGetter.arrowPosition", QVariant::fromValue<qint64>(1), false},
        {"noSuchProperty", QVariant::fromValue<qint64>(1), false},
        // A Double sends nothing even though the setter exists.
        {"bezelStyle", QVariant(2.0), false},
        {"bezelStyle", QVariant(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.SetupCocoaPopup(&p, QLatin1String(c.keyPath), c.value), c.expected) << c.keyPath;

    EXPECT_EQ(p.nativeBezelStyle(), 1);      // the Double and the empty value changed nothing
    EXPECT_EQ(p.nativeArrowPosition(), 0);
    EXPECT_EQ(p.nativeAlignment(), 1);       // true goes as the integer 1, after 2 from "setAlignment:"
    // The text reached the setter as a string object, not as a number.
    ASSERT_EQ(received().size(), 1u);
    const objc::Id text = objc::toId(received()[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->isa->name, QStringLiteral("NSString"));
    EXPECT_EQ(objc::toQString(received()[0]), QStringLiteral("見出し"));

    // A control without an NSPopUpButton behind it.
    QWidget plain;
    EXPECT_FALSE(p.SetupCocoaPopup(&plain, QStringLiteral("bezelStyle"), QVariant::fromValue<qint64>(2)));
}

TEST(PopupCocoa, CodeFillKeepsNoSelectionAndRaisesNothing)
{
    PopupCocoa p;
    int count = 0;
    changes(p, count);
    p.AddRows({QStringLiteral("Osaka"), QStringLiteral("IPAGothic"), QStringLiteral("Serif")});
    EXPECT_EQ(p.ListIndex(), -1);
    EXPECT_EQ(p.Text(), QString());
    EXPECT_EQ(count, 0);

    p.setListIndex(1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(p.Text(), QStringLiteral("IPAGothic"));
    p.setListIndex(1);  // the row it already has
    EXPECT_EQ(count, 1);
    p.AddRow(QStringLiteral("Mono"));  // adding keeps the chosen row
    EXPECT_EQ(p.ListIndex(), 1);
    EXPECT_EQ(count, 1);
    p.setListIndex(-1);
    EXPECT_EQ(count, 2);
    p.setListIndex(2);
    EXPECT_EQ(count, 3);

    p.DeleteAllRows();
    EXPECT_EQ(p.ListCount(), 0);
    EXPECT_EQ(p.ListIndex(), -1);
    EXPECT_EQ(count, 3);
    // Refilled after the clear: still nothing selected, nothing raised.
    p.AddRows({QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(p.ListIndex(), -1);
    EXPECT_EQ(count, 3);
    // Rows out of range are not selectable.
    p.setListIndex(5);
    EXPECT_EQ(p.ListIndex(), -1);
    EXPECT_EQ(count, 3);
}

TEST(PopupCocoa, DashRowsAreSeparatorsThatCannotBeChosen)
{
    PopupCocoa p;
    p.AddRows({QStringLiteral("上"), QStringLiteral("-"), QStringLiteral("下")});
    EXPECT_EQ(p.ListCount(), 3);
    EXPECT_TRUE(p.isSeparatorRow(1));
    EXPECT_FALSE(p.isSeparatorRow(0));
    EXPECT_EQ(p.List(1), QStringLiteral("-"));
    EXPECT_EQ(p.List(2), QStringLiteral("下"));
    // The row's model flags: neither selectable nor enabled.
    const QModelIndex sep = p.model()->index(1, 0);
    EXPECT_FALSE(p.model()->flags(sep) & Qt::ItemIsSelectable);
    EXPECT_FALSE(p.model()->flags(sep) & Qt::ItemIsEnabled);

    int count = 0;
    changes(p, count);
    p.setListIndex(0);
    EXPECT_EQ(count, 1);
    p.setListIndex(1);  // code cannot choose it either
    EXPECT_EQ(p.ListIndex(), 0);
    EXPECT_EQ(count, 1);

    // In the opened list the arrow key passes over the separator to the
    // next row, which Return picks.
    p.show();
    QTest::keyClick(&p, Qt::Key_F4);
    QTest::keyClick(p.view(), Qt::Key_Down);
    QTest::keyClick(p.view(), Qt::Key_Return);
    EXPECT_EQ(p.ListIndex(), 2);
    EXPECT_EQ(count, 2);
}

// The look the NSPopUpButton was given: square bezel, arrow at the bottom,
// left-aligned text, against the rounded, centred-arrow, centred-text look.
TEST(PopupCocoa, DrawsTheLookOfItsNativeStyle)
{
    auto render = [](int64_t bezel, int64_t arrow, int64_t align) {
        PopupCocoa p;
        p.PopupStyle = bezel;
        p.ArrowPosition = arrow;
        p.TextAlignment = align;
        p.AddRow(QStringLiteral("WWWW"));
        p.setListIndex(0);
        p.resize(125, 20);
        p.OpenControl();
        return testsupport::widgetImage(p).convertToFormat(QImage::Format_RGB32);
    };
    auto dark = [](const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 110; };
    auto darkIn = [&](const QImage& img, QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += dark(img, x, y) ? 1 : 0;
        return n;
    };
    const QImage styled = render(2, 2, 0);
    const QImage other = render(1, 1, 2);
    // Square corner: the corner pixel is the frame's; rounded leaves it background.
    EXPECT_NE(styled.pixel(0, 0), other.pixel(0, 0));
    // Arrow at the bottom: marks in the lower part of the arrow column only.
    const QRect upper(125 - 20, 2, 14, 6), lower(125 - 20, 11, 14, 6);
    EXPECT_GT(darkIn(styled, lower), 0);
    EXPECT_EQ(darkIn(styled, upper), 0);
    EXPECT_GT(darkIn(other, upper), 0);
    // Left-aligned text starts near the left edge; centred text does not.
    EXPECT_GT(darkIn(styled, QRect(4, 3, 12, 14)), 0);
    EXPECT_EQ(darkIn(other, QRect(4, 3, 12, 14)), 0);
}

} // namespace
