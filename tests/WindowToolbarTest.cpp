// The main window's toolbar: its run-time classes, the eight command items
// and their arrangement, customisation and autosave, the dispatch of clicks
// by tag, the enabling that follows the change flag, and the operations that
// nothing calls.
#include "app/App.h"
#include "app/Globals.h"
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"
#include "platform/DialogService.h"
#include "platform/Folders.h"
#include "platform/ObjcRuntime.h"
#include "platform/ToolbarCustomizeDialog.h"
#include "platform/ToolbarStandIns.h"
#include "print/PageSetupStore.h"
#include "toolbar/CocoaToolBar.h"
#include "toolbar/ToolbarCommands.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>

namespace objc = platform::objc;
using toolbar::CocoaToolBar;

namespace {

const QString kOpen = QStringLiteral("My Open Toolbar Item");
const QString kSave = QStringLiteral("My Save Toolbar Item");
const QString kSaveAs = QStringLiteral("My Save As Toolbar Item");
const QString kExport = QStringLiteral("My Export Toolbar Item");
const QString kAnvsy = QStringLiteral("My Anvsy Toolbar Item");
const QString kPageSetup = QStringLiteral("My Page Setup Toolbar Item");
const QString kPrint = QStringLiteral("My Print Toolbar Item");
const QString kPref = QStringLiteral("My Pref Toolbar Item");
const QString kSpace = QStringLiteral("NSToolbarSpaceItem");
const QString kFlex = QStringLiteral("NSToolbarFlexibleSpaceItem");

const QStringList kDefaultSet = {kSave, kExport, kSpace, kAnvsy, kSpace, kPageSetup, kPrint, kFlex, kPref};
const QStringList kAllowed = {kOpen, kSave, kSaveAs, kExport, kAnvsy, kPageSetup, kPrint, kPref, kSpace, kFlex};

class WindowToolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(platform::toolbarConfigurationFile());
        QDir(platform::dataSetFolder()).removeRecursively();
        m_bigSur = Globals::gBigSur;
        Globals::gBigSur = false;
        // The program's pictures, as shipped beside the executable.
        platform::setShareFolder(testsupport::dataFile(QStringLiteral("../../share")));
    }
    void TearDown() override
    {
        windows.clear();
        platform::setShareFolder(QString());
        Globals::gBigSur = m_bigSur;
        QFile::remove(platform::toolbarConfigurationFile());
        QDir(platform::dataSetFolder()).removeRecursively();
    }

    Window1& openWindow()
    {
        windows.push_back(std::make_unique<Window1>());
        Window1& w = *windows.back();
        w.show();
        QApplication::processEvents();
        return w;
    }
    void closeWindows() { windows.clear(); }

    static objc::Id toolbarOf(Window1& w) { return objc::toId(objc::send(w.nativeWindow(), QStringLiteral("toolbar"))); }
    static QStringList arrangement(Window1& w) { return objc::toolbarItemIdentifiers(toolbarOf(w)); }
    static QToolBar* barOf(Window1& w) { return objc::toolbarWidget(toolbarOf(w)); }
    static MenuBar1* menuOf(Window1& w) { return qobject_cast<MenuBar1*>(w.menuWidget()); }
    static bool enabled(const objc::Id& control)
    {
        return objc::toInteger(objc::send(control, QStringLiteral("isEnabledForSegment:"), {int64_t(0)})) != 0;
    }
    static bool selected(const objc::Id& control)
    {
        return objc::toInteger(objc::send(control, QStringLiteral("isSelectedForSegment:"), {int64_t(0)})) != 0;
    }
    // A user's click on the item's control, through its widget.
    static void click(Window1& w, int64_t tag)
    {
        const objc::Id control = w.ToolbarItemGetButton(tag);
        ASSERT_TRUE(control) << tag;
        auto* widget = qobject_cast<QWidget*>(control->qt.data());
        ASSERT_NE(widget, nullptr) << tag;
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
    // The toolbar's items, by identifier.
    static objc::Id itemOf(Window1& w, const QString& identifier)
    {
        const objc::Id items = objc::toId(objc::send(toolbarOf(w), QStringLiteral("items")));
        for (const objc::Value& v : items->elements)
            if (objc::toQString(objc::send(objc::toId(v), QStringLiteral("itemIdentifier"))) == identifier)
                return objc::toId(v);
        return objc::Id();
    }

    platform::ScopedScriptedDialogs dialogs;
    std::vector<std::unique_ptr<Window1>> windows;

private:
    bool m_bigSur = false;
};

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

TEST_F(WindowToolbar, ARearrangedToolbarAndItsShownStateComeBackAfterARestart)
{
    {
        Window1& w = openWindow();
        // Through the customisation sheet: Export removed, Open added at the end.
        dialogs->dialogScripts.push_back([](QDialog& d) {
            auto* sheet = qobject_cast<objc::ToolbarCustomizeDialog*>(&d);
            EXPECT_NE(sheet, nullptr);
            if (!sheet)
                return int(QDialog::Rejected);
            EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
            sheet->currentList()->setCurrentRow(1);  // Export
            sheet->findChild<QPushButton*>(QStringLiteral("remove"))->click();
            sheet->currentList()->setCurrentRow(sheet->currentList()->count() - 1);
            sheet->paletteList()->setCurrentRow(0);  // Open
            sheet->findChild<QPushButton*>(QStringLiteral("add"))->click();
            sheet->findChild<QPushButton*>(QStringLiteral("done"))->click();
            return sheet->result();
        });
        EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewCustomize")));
        ASSERT_EQ(dialogs->shownOf(platform::ShownDialog::Dialog).size(), 1u);
        EXPECT_EQ(dialogs->shownOf(platform::ShownDialog::Dialog)[0].parent, static_cast<QWidget*>(&w));
        EXPECT_EQ(arrangement(w), (QStringList{kSave, kSpace, kAnvsy, kSpace, kPageSetup, kPrint, kFlex, kPref, kOpen}));

        // Hidden through the View menu, whose caption follows.
        QAction* appear = menuOf(w)->item(QStringLiteral("ViewAppear"));
        EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewAppear")));
        EXPECT_FALSE(w.GetWindowToolbarVisible());
        EXPECT_TRUE(barOf(w)->isHidden());
        EXPECT_EQ(appear->text(), QStringLiteral("ツールバーを表示"));
        closeWindows();
    }
    {
        Window1& w = openWindow();
        EXPECT_EQ(arrangement(w), (QStringList{kSave, kSpace, kAnvsy, kSpace, kPageSetup, kPrint, kFlex, kPref, kOpen}));
        EXPECT_FALSE(w.GetWindowToolbarVisible());
        EXPECT_TRUE(barOf(w)->isHidden());
        // Shown again, and so it stays.
        EXPECT_TRUE(menuOf(w)->choose(QStringLiteral("ViewAppear")));
        EXPECT_TRUE(w.GetWindowToolbarVisible());
        EXPECT_EQ(menuOf(w)->item(QStringLiteral("ViewAppear"))->text(), QStringLiteral("ツールバーを隠す"));
        closeWindows();
    }
    Window1& w = openWindow();
    EXPECT_TRUE(w.GetWindowToolbarVisible());
    EXPECT_FALSE(barOf(w)->isHidden());
}

TEST_F(WindowToolbar, TheCustomisationSheetAddsRemovesReordersAndRestoresTheDefaultSet)
{
    Window1& w = openWindow();
    objc::ToolbarCustomizeDialog sheet(toolbarOf(w), &w);
    EXPECT_EQ(sheet.paletteIdentifiers(), kAllowed);
    ASSERT_EQ(sheet.paletteList()->count(), 10);
    EXPECT_EQ(sheet.paletteList()->item(0)->text(), QStringLiteral("開く"));
    EXPECT_EQ(sheet.paletteList()->item(2)->text(), QStringLiteral("別名で保存"));
    EXPECT_EQ(sheet.paletteList()->item(8)->text(), QStringLiteral("スペース"));
    EXPECT_EQ(sheet.paletteList()->item(9)->text(), QStringLiteral("フレキシブルスペース"));
    EXPECT_FALSE(sheet.paletteList()->item(0)->icon().isNull());
    // An item already in the toolbar is offered greyed; a space any time.
    EXPECT_FALSE(sheet.paletteList()->item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(sheet.paletteList()->item(8)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(sheet.currentList()->count(), kDefaultSet.size());

    auto stored = [] {
        QSettings s(platform::toolbarConfigurationFile(), QSettings::IniFormat);
        QStringList ids;
        const int n = s.beginReadArray(QStringLiteral("MySampleToolbar/items"));
        for (int i = 0; i < n; ++i) {
            s.setArrayIndex(i);
            ids << s.value(QStringLiteral("identifier")).toString();
        }
        s.endArray();
        return ids;
    };

    // Save As after Save: shown at once, kept at once.
    sheet.currentList()->setCurrentRow(0);
    sheet.paletteList()->setCurrentRow(2);
    sheet.addSelected();
    QStringList expected = kDefaultSet;
    expected.insert(1, kSaveAs);
    EXPECT_EQ(arrangement(w), expected);
    EXPECT_EQ(stored(), expected);
    EXPECT_TRUE(w.ToolbarItemGetButton(603));
    // Adding Save again changes nothing.
    sheet.paletteList()->setCurrentRow(1);
    sheet.addSelected();
    EXPECT_EQ(arrangement(w), expected);
    // A second flexible space, then moved up and down.
    sheet.currentList()->setCurrentRow(0);
    sheet.paletteList()->setCurrentRow(9);
    sheet.addSelected();
    expected.insert(1, kFlex);
    EXPECT_EQ(arrangement(w), expected);
    sheet.findChild<QPushButton*>(QStringLiteral("up"))->click();
    expected.move(1, 0);
    EXPECT_EQ(arrangement(w), expected);
    sheet.findChild<QPushButton*>(QStringLiteral("down"))->click();
    sheet.findChild<QPushButton*>(QStringLiteral("down"))->click();
    expected.move(0, 2);
    EXPECT_EQ(arrangement(w), expected);
    EXPECT_EQ(stored(), expected);
    // Moving past the end does nothing.
    sheet.currentList()->setCurrentRow(expected.size() - 1);
    sheet.moveSelected(1);
    EXPECT_EQ(arrangement(w), expected);
    // Everything removed: an empty toolbar is kept as such.
    while (sheet.currentList()->count() > 0) {
        sheet.currentList()->setCurrentRow(0);
        sheet.removeSelected();
    }
    EXPECT_TRUE(arrangement(w).isEmpty());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(QSettings(platform::toolbarConfigurationFile(), QSettings::IniFormat).value(QStringLiteral("MySampleToolbar/items/size")).toInt(), 0);
    // The default set.
    sheet.findChild<QPushButton*>(QStringLiteral("defaultSet"))->click();
    EXPECT_EQ(arrangement(w), kDefaultSet);
    EXPECT_EQ(stored(), kDefaultSet);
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

TEST_F(WindowToolbar, TemplatePicturesAreTintedAndGreyedWhenDisabled)
{
    Window1& w = openWindow();
    // The eight pictures: masks with something drawn.
    for (const char* name : {"square.and.arrow.up", "square.and.arrow.down", "square.and.arrow.down_.fill", "photo",
                             "gift", "printer.dotmatrix", "printer", "gearshape"}) {
        const QImage picture(QDir(platform::shareFolder()).filePath(QStringLiteral("images/%1.png").arg(QLatin1String(name))));
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture.hasAlphaChannel()) << name;
        int opaque = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                opaque += qAlpha(picture.pixel(x, y)) > 128;
        EXPECT_GT(opaque, picture.width() * picture.height() / 20) << name;
        EXPECT_LT(opaque, picture.width() * picture.height() * 3 / 4) << name;
    }
    const objc::Id control = w.ToolbarItemGetButton(607);
    const objc::Id image = objc::toId(objc::send(control, QStringLiteral("imageForSegment:"), {int64_t(0)}));
    const QImage tinted = objc::imageForDrawing(image, QColor(200, 10, 20));
    bool anyInk = false;
    for (int y = 0; y < tinted.height(); ++y)
        for (int x = 0; x < tinted.width(); ++x) {
            const QColor c = QColor::fromRgba(tinted.pixel(x, y));
            if (c.alpha() == 255) {
                anyInk = true;
                EXPECT_EQ(c.rgb(), QColor(200, 10, 20).rgb());
            }
        }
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
    objc::send(control, QStringLiteral("setEnabled:forSegment:"), {int64_t(0), int64_t(0)});
    const int disabledInk = darkest(widget);
    EXPECT_LE(enabledInk, qGray(widget->palette().color(QPalette::Active, QPalette::WindowText).rgb()) + 40);
    EXPECT_GT(disabledInk, enabledInk + 40);
}

TEST_F(WindowToolbar, TheListSegmentItemHasThreeTaggedSegments)
{
    Window1& w = openWindow();
    Q_UNUSED(w);
    const objc::Id item = CocoaToolBar::z_setToolItemSegment(QStringLiteral("My List Toolbar Item"));
    const objc::Id control = objc::toId(objc::send(item, QStringLiteral("view")));
    EXPECT_EQ(control, CocoaToolBar::btnListSelect);
    EXPECT_EQ(objc::toRect(objc::send(control, QStringLiteral("frame"))), (objc::Rect{0, 0, 150, 24}));
    ASSERT_EQ(objc::toInteger(objc::send(control, QStringLiteral("segmentCount"))), 3);
    const char* tips[] = {"書類フォルダの内容を表示します", "よく使う書類を表示します", "リスト領域を隠します"};
    const objc::Id cell = objc::toId(objc::send(control, QStringLiteral("cell")));
    for (int64_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(objc::toDouble(objc::send(control, QStringLiteral("widthForSegment:"), {s})), 46.0);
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
    ASSERT_TRUE(CocoaToolBar::MouseExitTimer);
    // No timer of the toolbar runs on any live path.
    EXPECT_FALSE(CocoaToolBar::MouseExitTimer->isActive());
    EXPECT_EQ(CocoaToolBar::MouseExitTimer->interval(), 100);

    const objc::Id print = w.ToolbarItemGetButton(607);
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
    const CocoaToolBar::ActionDelegate saved = CocoaToolBar::ActionHandler;
    CocoaToolBar::ActionHandler = [&](const objc::Id& sender) { passed.push_back(sender); };
    const objc::Id field = objc::nsString(QStringLiteral("field"));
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
    EXPECT_EQ(toolbar::toolbarEnabling(false),
              (States{{601, true}, {602, false}, {603, true}, {604, true}, {605, true}, {606, true}, {607, true}, {608, true}}));
    EXPECT_EQ(toolbar::toolbarEnabling(true),
              (States{{601, true}, {602, true}, {603, true}, {604, true}, {605, true}, {606, true}, {607, true}, {608, true}}));
    const QByteArray psn = toolbar::currentProcessSerialNumber();
    ASSERT_EQ(psn.size(), 8);
    uint32_t words[2];
    std::memcpy(words, psn.constData(), 8);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], uint32_t(::getpid()));
}

} // namespace
