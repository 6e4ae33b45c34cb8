// The toolbar's controls on their own: template pictures, the three-segment
// item, hover tracking, the text-field hook and the operations that nothing
// calls (the enabling table and the process serial number).
#include "mainwindow/Window1.h"
#include "platform/ObjcRuntime.h"
#include "platform/ToolbarStandIns.h"
#include "toolbar/CocoaToolBar.h"
#include "toolbar/ToolbarCommands.h"

#include "ToolbarFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

using toolbar::CocoaToolBar;
using namespace toolbartest;

namespace {

TEST_F(WindowToolbar, TemplatePicturesAreTintedAndGreyedWhenDisabled)
{
    Window1& w = openWindow();
    // The eight pictures: masks with something drawn.
    for (const char* name : {"square.and.arrow.up", "square.and.arrow.down", "square.and.arrow.down_.fill", "photo",
                             "gift", "printer.dotmatrix", "printer", "gearshape"}) {
        // Each picture is read from the images folder of the share folder, which the fixture
        // points at the shipped ../../share; a missing file leaves the QImage null and stops this
        // test at the next line with the picture's name.
        const QImage picture(QDir(platform::shareFolder()).filePath(QStringLiteral("images/%1.png").arg(QLatin1String(name))));
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture.hasAlphaChannel()) << name;
        // Counts only the pixels more than half opaque (alpha over 128), so faint edge pixels are
        // not taken as drawing.
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) > 128;
        // The opaque count must lie between a twentieth and three quarters of the area, in integer
        // arithmetic: a 32 by 32 picture (1024 pixels) needs more than 51 and fewer than 768, so
        // neither a blank mask nor a filled square passes.
        EXPECT_GT(opaque, picture.width() * picture.height() / 20) << name;
        EXPECT_LT(opaque, picture.width() * picture.height() * 3 / 4) << name;
    }
    // The control for tag 607 is asked for the picture of its first segment, which imageForDrawing
    // then renders in the given colour.
    const objc::Id control = w.ToolbarItemGetButton(607);
    const objc::Id image = objc::toId(objc::send(control, QStringLiteral("imageForSegment:"), {int64_t(0)}));
    const QImage tinted = objc::imageForDrawing(image, QColor(200, 10, 20));
    bool anyInk = false;
    for (int y = 0; y < tinted.height(); ++y)
        for (int x = 0; x < tinted.width(); ++x) {
            const QColor c = QColor::fromRgba(tinted.pixel(x, y));
            // Only fully opaque pixels are compared, since edge pixels blended with transparency
            // carry a scaled colour; each of those must be exactly the tint.
            if (c.alpha() == 255) {
                anyInk = true;
                EXPECT_EQ(c.rgb(), QColor(200, 10, 20).rgb());
            }
        }
    // Without this check, a picture rendered fully transparent would pass the loop above with no
    // comparison made.
    EXPECT_TRUE(anyInk);

    // On screen: the darkest pixel of the control is the text colour when
    // enabled, and lighter once disabled.
    auto darkest = [](QWidget* widget) {
        const QImage shot = widget->grab().toImage();
        int low = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                low = std::min(low, qGray(shot.pixel(x, y)));
        return low;
    };
    auto* widget = qobject_cast<QWidget*>(control->qt.data());
    const int enabledInk = darkest(widget);
    // Both arguments are 0: segment 0 is set to not enabled, and the widget is grabbed again to
    // see the change on screen.
    objc::send(control, QStringLiteral("setEnabled:forSegment:"), {int64_t(0), int64_t(0)});
    const int disabledInk = darkest(widget);
    // The enabled ink may be up to 40 grey levels lighter than the palette's window text, and the
    // disabled ink must be more than 40 levels lighter than the enabled one; with text at grey 0,
    // enabled ink of 20 passes and disabled ink must then exceed 60.
    EXPECT_LE(enabledInk, qGray(widget->palette().color(QPalette::Active, QPalette::WindowText).rgb()) + 40);
    EXPECT_GT(disabledInk, enabledInk + 40);
}

TEST_F(WindowToolbar, TheListSegmentItemHasThreeTaggedSegments)
{
    Window1& w = openWindow();
    // The window is opened but not read; the item under test is built by the static
    // z_setToolItemSegment and held in the static btnListSelect.
    Q_UNUSED(w);
    const objc::Id item = CocoaToolBar::z_setToolItemSegment(QStringLiteral("My List Toolbar Item"));
    const objc::Id control = objc::toId(objc::send(item, QStringLiteral("view")));
    EXPECT_EQ(control, CocoaToolBar::btnListSelect);
    // The frame is 150 wide and 24 high, room for the three 46-wide segments checked below (138 in
    // all).
    EXPECT_EQ(objc::toRect(objc::send(control, QStringLiteral("frame"))), (objc::Rect{0, 0, 150, 24}));
    ASSERT_EQ(objc::toInteger(objc::send(control, QStringLiteral("segmentCount"))), 3);
    const char* tips[] = {"書類フォルダの内容を表示します", "よく使う書類を表示します", "リスト領域を隠します"};
    const objc::Id cell = objc::toId(objc::send(control, QStringLiteral("cell")));
    for (int64_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(objc::toDouble(objc::send(control, QStringLiteral("widthForSegment:"), {s})), 46.0);
        // The tags are read from the segment cell, not the control: 500, 501 and 502, with only
        // the first segment selected.
        EXPECT_EQ(objc::toInteger(objc::send(cell, QStringLiteral("tagForSegment:"), {s})), 500 + s);
        EXPECT_EQ(objc::toInteger(objc::send(control, QStringLiteral("isSelectedForSegment:"), {s})), s == 0 ? 1 : 0);
        EXPECT_EQ(objc::toQString(objc::send(control, QStringLiteral("toolTipForSegment:"), {s})), QString::fromUtf8(tips[s]));
    }
    // The folder pictures are not shipped: those segments have no image.
    EXPECT_FALSE(objc::toId(objc::send(control, QStringLiteral("imageForSegment:"), {int64_t(0)})));
    EXPECT_EQ(objc::toQString(objc::send(item, QStringLiteral("label"))), QStringLiteral("リスト表示項目"));
    EXPECT_EQ(objc::toQString(objc::send(item, QStringLiteral("paletteLabel"))), QStringLiteral("リスト表示項目"));
    EXPECT_EQ(objc::toId(objc::send(item, QStringLiteral("target"))), CocoaToolBar::TargetInstance);
    // Its clicks (tags 500-599) are ignored by the window.
    objc::clickSegment(control, 1);
    EXPECT_TRUE(dialogs->shown.empty());
}

TEST_F(WindowToolbar, HoverTrackingSelectsOnEnterAndArmsTheOneShotTimerOnExit)
{
    Window1& w = openWindow();
    // The timer object exists once a window is open; its interval of 100 is in milliseconds, as
    // QTimer measures it.
    ASSERT_TRUE(CocoaToolBar::MouseExitTimer);
    // No timer of the toolbar runs on any live path.
    EXPECT_FALSE(CocoaToolBar::MouseExitTimer->isActive());
    EXPECT_EQ(CocoaToolBar::MouseExitTimer->interval(), 100);

    const objc::Id print = w.ToolbarItemGetButton(607);
    // Adding the area to the control for tag 607 gives it exactly one tracking area, sized to the
    // control's 40 by 24 rectangle and owned by the shared delegate instance.
    CocoaToolBar::addTrackingArea(print, 607);
    const objc::Id areas = objc::toId(objc::send(print, QStringLiteral("trackingAreas")));
    ASSERT_EQ(areas->elements.size(), 1u);
    const objc::Id area = objc::toId(areas->elements[0]);
    EXPECT_EQ(objc::toInteger(objc::send(area, QStringLiteral("options"))), 129);
    EXPECT_EQ(objc::toRect(objc::send(area, QStringLiteral("rect"))), (objc::Rect{0, 0, 40, 24}));
    const objc::Id owner = objc::toId(objc::send(area, QStringLiteral("owner")));
    EXPECT_EQ(owner, CocoaToolBar::DelegateInstanceSC);
    objc::Class* ownerClass = objc::object_getClass(owner);
    ASSERT_NE(ownerClass, nullptr);
    EXPECT_EQ(ownerClass->name, QStringLiteral("myNSToolbarSCDelegate"));
    // Both handlers are registered with the type encoding of a method taking one object argument
    // and returning an object.
    EXPECT_EQ(ownerClass->methods.at(objc::sel_registerName(QStringLiteral("mouseEntered:"))).types, QStringLiteral("@@:@"));
    EXPECT_EQ(ownerClass->methods.at(objc::sel_registerName(QStringLiteral("mouseExited:"))).types, QStringLiteral("@@:@"));
    const objc::Id info = objc::toId(objc::send(area, QStringLiteral("userInfo")));
    EXPECT_EQ(objc::toQString(objc::send(info, QStringLiteral("objectForKey:"), {objc::nsString(QStringLiteral("tag"))})), QStringLiteral("607"));

    // Entering selects segment 0, leaving deselects it and arms the timer.
    const objc::Id event = objc::makeTrackingEvent(area);
    objc::send(owner, QStringLiteral("mouseEntered:"), {event});
    EXPECT_TRUE(selected(print));
    objc::send(owner, QStringLiteral("mouseExited:"), {event});
    EXPECT_FALSE(selected(print));
    EXPECT_TRUE(CocoaToolBar::MouseExitTimer->isActive());
    EXPECT_TRUE(CocoaToolBar::MouseExitTimer->isSingleShot());
    // Its action redraws every one-segment control and switches it off.
    CocoaToolBar::timerAction();
    EXPECT_FALSE(CocoaToolBar::MouseExitTimer->isActive());
    for (int64_t tag : {602, 604, 605, 606, 607, 608})
        EXPECT_EQ(objc::toInteger(objc::getIvar(w.ToolbarItemGetButton(tag), QStringLiteral("displayRequests"))), 1) << tag;
    // A disabled segment is left alone.
    const objc::Id save = w.ToolbarItemGetButton(602);
    // Tag 602 is the one entry that toolbarEnabling(false) marks off, and entering it leaves its
    // segment unselected.
    CocoaToolBar::addTrackingArea(save, 602);
    const objc::Id saveEvent = objc::makeTrackingEvent(objc::toId(objc::toId(objc::send(save, QStringLiteral("trackingAreas")))->elements[0]));
    objc::send(owner, QStringLiteral("mouseEntered:"), {saveEvent});
    EXPECT_FALSE(selected(save));
    // A tag that no visible item carries finds nothing.
    EXPECT_FALSE(CocoaToolBar::toolbarItemProcessing(0, 601));
    EXPECT_EQ(CocoaToolBar::toolbarItemProcessing(0, 604), w.ToolbarItemGetButton(604));
}

TEST_F(WindowToolbar, TheTextFieldHookPassesOnlyReturnToTheHandler)
{
    Window1& w = openWindow();
    Q_UNUSED(w);
    std::vector<objc::Id> passed;
    // ActionHandler is a static hook shared by every window, so the test keeps the current one and
    // puts it back at the end.
    const CocoaToolBar::ActionDelegate saved = CocoaToolBar::ActionHandler;
    CocoaToolBar::ActionHandler = [&](const objc::Id& sender) { passed.push_back(sender); };
    const objc::Id field = objc::nsString(QStringLiteral("field"));
    // The text view is passed as a null Id; insertTab: is not passed on, while insertNewline: is,
    // with the field as sender.
    CocoaToolBar::controlTextViewDoCommandBySelector(field, objc::Id(), objc::sel_registerName(QStringLiteral("insertTab:")));
    EXPECT_TRUE(passed.empty());
    CocoaToolBar::controlTextViewDoCommandBySelector(field, objc::Id(), objc::sel_registerName(QStringLiteral("insertNewline:")));
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0], field);
    CocoaToolBar::ActionHandler = saved;
}

TEST(ToolbarCommands, EnablingAndTheProcessSerialNumber)
{
    using States = std::vector<std::pair<int64_t, bool>>;
    // The table lists the eight tags 601 to 608 in order; passing false turns off only 602, and
    // passing true leaves all eight on.
    EXPECT_EQ(toolbar::toolbarEnabling(false),
              (States{{601, true}, {602, false}, {603, true}, {604, true}, {605, true}, {606, true}, {607, true}, {608, true}}));
    EXPECT_EQ(toolbar::toolbarEnabling(true),
              (States{{601, true}, {602, true}, {603, true}, {604, true}, {605, true}, {606, true}, {607, true}, {608, true}}));
    const QByteArray psn = toolbar::currentProcessSerialNumber();
    ASSERT_EQ(psn.size(), 8);
    uint32_t words[2];
    // The eight bytes are read as two 32-bit words in the machine's own byte order: the first is 0
    // and the second this process's id, so a process with id 4242 gives {0, 4242}.
    std::memcpy(words, psn.constData(), 8);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], uint32_t(::getpid()));
}

} // namespace
