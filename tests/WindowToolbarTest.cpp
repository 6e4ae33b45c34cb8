// The main window's toolbar: its run-time classes, the eight command items
// and their arrangement, the dispatch of clicks by tag and the enabling that
// follows the change flag.
#include "app/App.h"
#include "app/Globals.h"
#include "mainwindow/Window1.h"
#include "platform/ObjcRuntime.h"
#include "platform/ToolbarStandIns.h"
#include "print/PageSetupStore.h"
#include "toolbar/CocoaToolBar.h"

#include "ToolbarFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QToolBar>

#include <gtest/gtest.h>

using toolbar::CocoaToolBar;
using namespace toolbartest;

namespace {

TEST_F(WindowToolbar, FirstStartShowsTheDefaultSetWithIconsAboveLabels)
{
    Window1& w = openWindow();
    EXPECT_EQ(arrangement(w), kDefaultSet);
    EXPECT_EQ(objc::toQString(objc::send(toolbarOf(w), QStringLiteral("identifier"))), QStringLiteral("MySampleToolbar"));
    EXPECT_EQ(objc::toInteger(objc::send(toolbarOf(w), QStringLiteral("displayMode"))), 1);
    EXPECT_TRUE(w.GetWindowToolbarVisible());
    EXPECT_TRUE(dialogs->shown.empty());

    struct Expected { QString id; int64_t tag; const char* label; const char* tip; const char* image; };
    const Expected table[] = {
        {kSave, 602, "保存", "データセットを保存します", "square.and.arrow.down.png"},
        {kExport, 604, "書き出し", "一枚分を画像として書き出します", "photo.png"},
        {kAnvsy, 605, "記念日", "記念日を設定します", "gift.png"},
        {kPageSetup, 606, "ページ設定", "印刷設定を行います", "printer.dotmatrix.png"},
        {kPrint, 607, "プリント", "書類を印刷します", "printer.png"},
        {kPref, 608, "環境設定", "環境設定を行います", "gearshape.png"},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.id.toStdString());
        const objc::Id item = itemOf(w, e.id);
        ASSERT_TRUE(item);
        EXPECT_EQ(objc::toQString(objc::send(item, QStringLiteral("label"))), QString::fromUtf8(e.label));
        EXPECT_EQ(objc::toQString(objc::send(item, QStringLiteral("paletteLabel"))), QString::fromUtf8(e.label));
        EXPECT_EQ(objc::toQString(objc::send(item, QStringLiteral("toolTip"))), QString::fromUtf8(e.tip));
        const objc::Id control = objc::toId(objc::send(item, QStringLiteral("view")));
        EXPECT_EQ(objc::NSStringFromClass(objc::toId(objc::send(control, QStringLiteral("class")))), QStringLiteral("NSSegmentedControl"));
        EXPECT_EQ(objc::toRect(objc::send(control, QStringLiteral("frame"))), (objc::Rect{0, 0, 40, 24}));
        EXPECT_EQ(objc::toInteger(objc::send(control, QStringLiteral("segmentCount"))), 1);
        EXPECT_EQ(objc::toDouble(objc::send(control, QStringLiteral("widthForSegment:"), {int64_t(0)})), 36.0);
        EXPECT_FALSE(selected(control));
        const objc::Id cell = objc::toId(objc::send(control, QStringLiteral("cell")));
        EXPECT_EQ(objc::toInteger(objc::send(cell, QStringLiteral("tagForSegment:"), {int64_t(0)})), e.tag);
        // The dummy menu: one separator.
        const objc::Id menu = objc::toId(objc::send(cell, QStringLiteral("menuForSegment:"), {int64_t(0)}));
        ASSERT_EQ(objc::toInteger(objc::send(menu, QStringLiteral("numberOfItems"))), 1);
        EXPECT_EQ(objc::toInteger(objc::send(objc::toId(objc::send(menu, QStringLiteral("itemAtIndex:"), {int64_t(0)})),
                                             QStringLiteral("isSeparatorItem"))), 1);
        // Without symbol images: the program's own picture, as a template.
        const objc::Id image = objc::toId(objc::send(control, QStringLiteral("imageForSegment:"), {int64_t(0)}));
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->text.endsWith(QLatin1Char('/') + QLatin1String(e.image)));
        EXPECT_EQ(objc::toInteger(objc::send(image, QStringLiteral("isTemplate"))), 1);
        EXPECT_FALSE(objc::imagePicture(image).isNull());
        // Target and action of every item: the one target, "action:".
        EXPECT_EQ(objc::toId(objc::send(item, QStringLiteral("target"))), CocoaToolBar::TargetInstance);
        const objc::Value action = objc::send(control, QStringLiteral("action"));
        ASSERT_TRUE(std::holds_alternative<objc::Sel>(action));
        EXPECT_EQ(std::get<objc::Sel>(action).name(), QStringLiteral("action:"));

        // On screen: the control above its label, in the toolbar.
        QWidget* itemWidget = objc::toolbarItemWidget(item);
        ASSERT_NE(itemWidget, nullptr);
        EXPECT_EQ(itemWidget->toolTip(), QString::fromUtf8(e.tip));
        auto* controlWidget = qobject_cast<QWidget*>(control->qt.data());
        auto* label = itemWidget->findChild<QLabel*>(QStringLiteral("label"));
        ASSERT_NE(controlWidget, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(e.label));
        EXPECT_EQ(controlWidget->size(), QSize(40, 24));
        EXPECT_GE(label->geometry().top(), controlWidget->geometry().bottom());
    }
    // The widgets in the toolbar's order, spaces included.
    QStringList shownOrder;
    QToolBar* bar = barOf(w);
    for (QAction* a : bar->actions())
        if (QWidget* widget = bar->widgetForAction(a))
            shownOrder << widget->objectName();
    EXPECT_EQ(shownOrder, kDefaultSet);
    // Left to right.
    int lastX = -1;
    for (QAction* a : bar->actions()) {
        QWidget* widget = bar->widgetForAction(a);
        EXPECT_GT(widget->x(), lastX);
        lastX = widget->x();
    }
}

TEST_F(WindowToolbar, TheToolbarSitsAboveTheFixedContentAndTheWindowGrowsByIt)
{
    Window1& w = openWindow();
    QToolBar* bar = barOf(w);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(w.content->size(), QSize(780, 660));
    EXPECT_GT(bar->height(), 24);
    EXPECT_LE(bar->geometry().bottom(), w.content->geometry().top());
    EXPECT_GE(w.height(), w.menuWidget()->height() + bar->height() + 660);
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // Hiding the toolbar gives its height back; the content keeps its size.
    const int withBar = w.height();
    w.ViewAppear_Action();
    QApplication::processEvents();
    EXPECT_EQ(w.content->size(), QSize(780, 660));
    EXPECT_LT(w.height(), withBar);
}

TEST_F(WindowToolbar, TheDelegateAndTargetClassesCarryTheirSelectorsAndEncodings)
{
    Window1& w = openWindow();
    Q_UNUSED(w);
    objc::Class* delegate = objc::objc_lookUpClass(QStringLiteral("myNSToolbarDelegate"));
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->superclass, objc::objc_lookUpClass(QStringLiteral("NSObject")));
    const std::pair<const char*, const char*> delegateMethods[] = {
        {"toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", "@@:@@c"},
        {"toolbarAllowedItemIdentifiers:", "@@:@"},
        {"toolbarDefaultItemIdentifiers:", "@@:@"},
        {"toolbarSelectableItemIdentifiers:", "@@:@"},
    };
    for (const auto& [sel, types] : delegateMethods) {
        auto it = delegate->methods.find(objc::sel_registerName(QLatin1String(sel)));
        ASSERT_NE(it, delegate->methods.end()) << sel;
        EXPECT_EQ(it->second.types, QLatin1String(types)) << sel;
    }
    EXPECT_EQ(objc::object_getClass(CocoaToolBar::DelegateInstance), delegate);

    // The target's class is named after the first identifier asked for:
    // the first item of the default set.
    objc::Class* target = objc::object_getClass(CocoaToolBar::TargetInstance);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->name, kSave);
    EXPECT_EQ(target->methods.at(objc::sel_registerName(QStringLiteral("action:"))).types, QStringLiteral("@@:@"));
    EXPECT_EQ(target->methods.at(objc::sel_registerName(QStringLiteral("validateToolbarItem:"))).types, QStringLiteral("c@:@"));
    // NO for every item, and the items stay usable all the same.
    EXPECT_EQ(objc::toInteger(objc::send(CocoaToolBar::TargetInstance, QStringLiteral("validateToolbarItem:"),
                                         {itemOf(w, kPrint)})), 0);
    EXPECT_TRUE(enabled(w.ToolbarItemGetButton(607)));

    // The lists the delegate answers, and no selectable items.
    const objc::Id allowed = objc::toId(objc::send(CocoaToolBar::DelegateInstance, QStringLiteral("toolbarAllowedItemIdentifiers:"), {toolbarOf(w)}));
    QStringList allowedIds;
    for (const objc::Value& v : allowed->elements)
        allowedIds << objc::toQString(v);
    EXPECT_EQ(allowedIds, kAllowed);
    EXPECT_EQ(objc::NSStringFromClass(objc::toId(objc::send(allowed, QStringLiteral("class")))), QStringLiteral("NSMutableArray"));
    EXPECT_FALSE(objc::toId(objc::send(CocoaToolBar::DelegateInstance, QStringLiteral("toolbarSelectableItemIdentifiers:"), {toolbarOf(w)})));
}

TEST_F(WindowToolbar, AnIdentifierThatIsNoneOfTheEightYieldsNoItem)
{
    Window1& w = openWindow();
    const objc::Value none = objc::send(CocoaToolBar::DelegateInstance,
                                        QStringLiteral("toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:"),
                                        {toolbarOf(w), objc::nsString(QStringLiteral("My Help Toolbar Item")), int64_t(1)});
    EXPECT_FALSE(objc::toId(none));
    // Nor does one in a stored arrangement: the others still come.
    objc::setToolbarItemIdentifiers(toolbarOf(w), {kPrint, QStringLiteral("My Help Toolbar Item"), kPref});
    EXPECT_EQ(arrangement(w), (QStringList{kPrint, kPref}));
}

TEST_F(WindowToolbar, SaveFollowsTheChangeFlagAndTheOthersStayEnabled)
{
    Window1& w = openWindow();
    auto check = [&](bool saveEnabled) {
        for (int64_t tag : {602, 604, 605, 606, 607, 608})
            EXPECT_EQ(enabled(w.ToolbarItemGetButton(tag)), tag == 602 ? saveEnabled : true) << tag;
    };
    // Opened: an unchanged design.
    check(false);
    // A settings change marks the design changed.
    w.PopupMenu5->setCurrentIndex(1);
    ASSERT_TRUE(w.pChanged);
    check(true);
    // A save clears it, and the Save item goes grey again.
    QDir().mkpath(platform::dataSetFolder());
    dialogs->fileAnswers.push_back(platform::dataSetFolder() + QStringLiteral("/Winter"));
    click(w, 602);
    EXPECT_TRUE(QFile::exists(platform::dataSetFolder() + QStringLiteral("/Winter")));
    EXPECT_FALSE(w.pChanged);
    check(false);
    EXPECT_FALSE(selected(w.ToolbarItemGetButton(602)));

    // A disabled segment delivers no click.
    const size_t before = dialogs->shown.size();
    click(w, 602);
    EXPECT_EQ(dialogs->shown.size(), before);
}

TEST_F(WindowToolbar, EachCommandItemRunsItsCommandAndLeavesItsSegmentDeselected)
{
    App app;
    Window1& w = openWindow();
    app.attachMainWindow(&w);
    // A page setup is in place, so printing goes straight to the print dialog.
    const platform::Dictionary savedSetup = Globals::gPrintSetup;
    QPrinter a4;
    a4.setOutputFormat(QPrinter::PdfFormat);
    Globals::gPrintSetup.clear();
    print::printSetupParam(Globals::gPrintSetup, a4);
    // Open and Save As come from the palette.
    objc::setToolbarItemIdentifiers(toolbarOf(w), kAllowed);
    w.wChanged(true);

    struct Case { int64_t tag; platform::ShownDialog::Kind kind; };
    const Case cases[] = {
        {601, platform::ShownDialog::OpenFile},   // open a data set
        {602, platform::ShownDialog::SaveFile},   // save: a new design asks for a file
        {603, platform::ShownDialog::SaveFile},   // save as
        {604, platform::ShownDialog::SaveFile},   // export a page
        {605, platform::ShownDialog::Dialog},     // anniversaries
        {606, platform::ShownDialog::PageSetup},  // page setup
        {607, platform::ShownDialog::Print},      // print
        {608, platform::ShownDialog::Dialog},     // preferences
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const size_t before = dialogs->shownOf(c.kind).size();
        const size_t all = dialogs->shown.size();
        click(w, c.tag);
        EXPECT_EQ(dialogs->shownOf(c.kind).size(), before + 1);
        EXPECT_EQ(dialogs->shown.size(), all + 1);
        EXPECT_FALSE(selected(w.ToolbarItemGetButton(c.tag)));
    }
    const auto ownDialogs = dialogs->shownOf(platform::ShownDialog::Dialog);
    ASSERT_EQ(ownDialogs.size(), 2u);
    EXPECT_EQ(ownDialogs[0].text, QStringLiteral("AnnDlg"));
    EXPECT_EQ(ownDialogs[1].text, QStringLiteral("PrefDlg"));
    Globals::gPrintSetup = savedSetup;
    app.attachMainWindow(nullptr);
}

TEST_F(WindowToolbar, OtherTagsAndSendersAreIgnoredOrAnsweredWithNoDefine)
{
    Window1& w = openWindow();
    auto segmented = [](int64_t tag) {
        const objc::Id c = objc::toId(objc::send(objc::toId(objc::send(objc::objc_getClass(QStringLiteral("NSSegmentedControl")),
                                                                       QStringLiteral("alloc"))),
                                                 QStringLiteral("initWithFrame:"), {objc::Rect{0, 0, 40, 24}}));
        objc::send(c, QStringLiteral("setSegmentCount:"), {int64_t(1)});
        objc::send(objc::toId(objc::send(c, QStringLiteral("cell"))), QStringLiteral("setTag:forSegment:"), {tag, int64_t(0)});
        objc::send(c, QStringLiteral("setSelected:forSegment:"), {int64_t(1), int64_t(0)});
        return c;
    };
    // The list segments (500-599): nothing, and the segment stays selected.
    const objc::Id list = segmented(550);
    w.ToolbarItemClicked(list);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(selected(list));
    // A command tag without a command: deselected, nothing runs.
    const objc::Id spare = segmented(650);
    w.ToolbarItemClicked(spare);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_FALSE(selected(spare));
    // A tag outside both ranges: nothing.
    const objc::Id other = segmented(700);
    w.ToolbarItemClicked(other);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(selected(other));

    // A search field is ignored.
    objc::Class* field = objc::objc_lookUpClass(QStringLiteral("NSSearchField"));
    if (!field) {
        field = objc::objc_allocateClassPair(objc::objc_lookUpClass(QStringLiteral("NSObject")), QStringLiteral("NSSearchField"));
        objc::objc_registerClassPair(field);
    }
    w.ToolbarItemClicked(objc::class_createInstance(field));
    EXPECT_TRUE(dialogs->shown.empty());

    // Any other sender: the plain box "No Define", nothing run.
    w.ToolbarItemClicked(itemOf(w, kPrint));
    w.ToolbarItemClicked(objc::Id());
    const auto messages = dialogs->shownOf(platform::ShownDialog::Message);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("No Define"));
    EXPECT_EQ(messages[1].text, QStringLiteral("No Define"));
    EXPECT_EQ(dialogs->shown.size(), 2u);
}

TEST_F(WindowToolbar, AFailedMethodAdditionShowsErrorAndTheWindowStillOpens)
{
    // A new run, in which the delegate's class name is already taken.
    CocoaToolBar::ForgetRunTimeClasses();
    objc::Class* squatter = objc::objc_allocateClassPair(objc::objc_lookUpClass(QStringLiteral("NSObject")),
                                                        QStringLiteral("myNSToolbarDelegate"));
    objc::objc_registerClassPair(squatter);
    {
        Window1& w = openWindow();
        const auto messages = dialogs->shownOf(platform::ShownDialog::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("error."));
        // The window opened all the same, with a toolbar that has no items.
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.pChanged);
        EXPECT_EQ(w.focusWidget(), static_cast<QWidget*>(w.ListBox1));
        EXPECT_TRUE(arrangement(w).isEmpty());
        EXPECT_FALSE(CocoaToolBar::DelegateInstance);
        closeWindows();
    }
    objc::objc_disposeClassPair(squatter);
    CocoaToolBar::ForgetRunTimeClasses();

    // The target's class: its first name is taken, so the first item shows
    // "error." and has no target; the next item makes it under its own name.
    dialogs->shown.clear();
    objc::Class* taken = objc::objc_allocateClassPair(objc::objc_lookUpClass(QStringLiteral("NSObject")), kSave);
    objc::objc_registerClassPair(taken);
    {
        Window1& w = openWindow();
        const auto messages = dialogs->shownOf(platform::ShownDialog::Message);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("error."));
        EXPECT_EQ(arrangement(w), kDefaultSet);
        EXPECT_EQ(objc::object_getClass(CocoaToolBar::TargetInstance)->name, kExport);
        EXPECT_FALSE(objc::toId(objc::send(itemOf(w, kSave), QStringLiteral("target"))));
        // Its click reaches no handler.
        w.wChanged(true);
        const size_t before = dialogs->shown.size();
        click(w, 602);
        EXPECT_EQ(dialogs->shown.size(), before);
        closeWindows();
    }
    objc::objc_disposeClassPair(taken);
    CocoaToolBar::ForgetRunTimeClasses();
}

TEST_F(WindowToolbar, OnlyVisibleItemsAreFoundAndANewSaveItemStaysEnabledUntilTheFlagChanges)
{
    Window1& w = openWindow();
    ASSERT_TRUE(w.ToolbarItemGetButton(602));
    EXPECT_FALSE(w.ToolbarItemGetButton(601));  // not in the toolbar
    EXPECT_FALSE(w.ToolbarItemGetButton(999));
    // Save removed: not found, and the enabling passes it by.
    objc::setToolbarItemIdentifiers(toolbarOf(w), {kExport, kPrint});
    EXPECT_FALSE(w.ToolbarItemGetButton(602));
    w.ToolbarItemEnable();
    // Added back while the design is unchanged: a new control, enabled, and
    // its click saves as File > Save does.
    objc::setToolbarItemIdentifiers(toolbarOf(w), {kSave, kExport, kPrint});
    const objc::Id save = w.ToolbarItemGetButton(602);
    ASSERT_TRUE(save);
    EXPECT_TRUE(enabled(save));
    EXPECT_FALSE(w.pChanged);
    click(w, 602);
    EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::SaveFile).size(), 1u);
    w.wChanged(false);
    EXPECT_FALSE(enabled(save));
    // Items kept through a rearrangement keep their control and state.
    objc::setToolbarItemIdentifiers(toolbarOf(w), {kPrint, kSave});
    EXPECT_EQ(w.ToolbarItemGetButton(602), save);
    EXPECT_FALSE(enabled(save));
}

TEST_F(WindowToolbar, ShownStateAnswersFromTheToolbarWhateverHidIt)
{
    Window1& w = openWindow();
    QToolBar* bar = barOf(w);
    QAction* appear = menuOf(w)->item(QStringLiteral("ViewAppear"));
    appear->setText(QStringLiteral("ツールバーを隠す"));
    bar->hide();
    EXPECT_FALSE(w.GetWindowToolbarVisible());
    // The caption changes only through the command.
    EXPECT_EQ(appear->text(), QStringLiteral("ツールバーを隠す"));
    bar->show();
    EXPECT_TRUE(w.GetWindowToolbarVisible());
    // The window off screen: the toolbar's own state still answers.
    w.hide();
    EXPECT_TRUE(w.GetWindowToolbarVisible());
}

} // namespace
