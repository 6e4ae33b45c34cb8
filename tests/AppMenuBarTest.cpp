// The menu bar: every menu and item found by name, with its caption and
// shortcut (Command as Ctrl, Option as Alt), the quit item at the end of
// the File menu, the enabling pass, and the Window-menu marks.
#include "app/Globals.h"
#include "app/MenuBar1.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the menu bar and checks it against a table listing every menu and item in bar order:
// name, caption, separator or not, shortcut and visibility. The same tables show that lookups by
// name return the very menus and actions found by walking the bar. Handlers are bound by item name
// and run through choose or a trigger only while the item is enabled. Enabling is set by a pass
// that emits enableMenuItems, and opening a menu runs a pass too. Shortcut text conversion and the
// Window-menu state marks are tested on their own.
struct ItemRow {
    const char* name;
    const char* caption; // "-" for a separator
    const char* keys;    // Qt's portable text; "" for none
};

// The items follow the menu's actual order, because the walk compares by index.
struct MenuRow {
    const char* name;
    const char* caption;
    std::vector<ItemRow> items;
};

// Built once on first call and returned by reference. Any reordering of the bar breaks the index
// comparisons in the walk.
const std::vector<MenuRow>& expectedBar()
{
    // Separators carry their own names and can be found by name like any item. The last menu has
    // an empty caption and no items.
    static const std::vector<MenuRow> bar{
        {"FileMenu", "ファイル",
         {{"FileOpen", "開く...", "Ctrl+O"},
          {"FileSave", "保存", "Ctrl+S"},
          {"FileSaveAs", "別名で保存...", "Ctrl+Shift+S"},
          {"UntitledMenu4", "-", ""},
          {"FileExport", "画像書き出し...", ""},
          {"UntitledMenu3", "-", ""},
          {"FilePageSetup", "ページ設定...", "Ctrl+Shift+P"},
          {"FilePrint", "プリント...", "Ctrl+P"},
          {"UntitledMenu2", "-", ""},
          {"FileQuit", "終了", "Ctrl+Q"}}},
        {"EditMenu", "編集",
         {{"EditUndo", "取り消す", "Ctrl+Z"},
          {"EditRedo", "やり直す", "Ctrl+Shift+Z"},
          {"UntitledMenu1", "-", ""},
          {"EditCut", "カット", "Ctrl+X"},
          {"EditCopy", "コピー", "Ctrl+C"},
          {"EditPaste", "ペースト", "Ctrl+V"},
          {"EditClear", "削除", ""},
          {"UntitledMenu0", "-", ""},
          {"EditSelectAll", "すべてを選択", "Ctrl+A"},
          {"EditPreferences", "環境設定...", ""},
          {"ApplicationAbout", "Vellorinについて", ""}}},
        {"View", "表示",
         {{"ViewAppear", "ツールバーを隠す", "Ctrl+Alt+T"},
          {"ViewCustomize", "ツールバーをカスタマイズ...", ""},
          {"UntitledSeparator2", "-", ""},
          {"UntitledSeparator3", "-", ""}}},
        {"Op", "操作", {{"OpAnn", "記念日の編集...", "Ctrl+E"}}},
        {"Win", "ウィンドウ",
         {{"WinCollapse", "しまう", "Ctrl+M"},
          {"WinZoom", "拡大／縮小", ""},
          {"UntitledSeparator0", "-", ""},
          {"WinBringAllFront", "すべてを手前に移動", ""},
          {"UntitledSeparator1", "-", ""},
          {"WinWindow1", "Vellorin", ""}}},
        {"Help", "ヘルプ",
         {{"HelpHome", "ホームページに接続...", ""},
          {"UntitledSeparator", "-", ""},
          {"HelpReadme", "お読み下さい", ""},
          {"HelpHelpbook", "Vellorin ヘルプ", ""}}},
        {"UntitledMenu6", "", {}},
    };
    return bar;
}

} // namespace

TEST(MenuBar, WalkFindsEveryMenuAndItemWithItsCaptionAndShortcut)
{
    MenuBar1 bar;
    const QList<QMenu*> menus = bar.menus();
    const auto& expected = expectedBar();
    // The counts must match first, or indexing menus by the table's positions would run past the
    // list.
    ASSERT_EQ(menus.size(), qsizetype(expected.size()));
    for (size_t m = 0; m < expected.size(); ++m) {
        const MenuRow& row = expected[m];
        SCOPED_TRACE(row.name);
        QMenu* menu = menus[qsizetype(m)];
        EXPECT_EQ(menu->objectName(), QString::fromUtf8(row.name));
        EXPECT_EQ(menu->title(), QString::fromUtf8(row.caption));
        // The lookup by name must return the very pointer found by walking, not a copy.
        EXPECT_EQ(bar.menu(QString::fromUtf8(row.name)), menu);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), qsizetype(row.items.size()));
        for (size_t i = 0; i < row.items.size(); ++i) {
            const ItemRow& it = row.items[i];
            SCOPED_TRACE(it.name);
            QAction* a = items[qsizetype(i)];
            EXPECT_EQ(a, bar.item(QString::fromUtf8(it.name)));
            EXPECT_EQ(a->objectName(), QString::fromUtf8(it.name));
            // Converted to QByteArray so that == compares the text; comparing two const char*
            // would compare addresses.
            if (QByteArray(it.caption) == "-") {
                EXPECT_TRUE(a->isSeparator());
            } else {
                EXPECT_FALSE(a->isSeparator());
                EXPECT_EQ(a->text(), QString::fromUtf8(it.caption));
            }
            // An empty keys string parses to an empty sequence, so an item listed without a
            // shortcut must have none.
            EXPECT_EQ(a->shortcut(), QKeySequence::fromString(QString::fromLatin1(it.keys), QKeySequence::PortableText));
            EXPECT_TRUE(a->isVisible());
        }
    }
    // The three items the framework treats as the application's own.
    EXPECT_EQ(bar.item(QStringLiteral("ApplicationAbout"))->menuRole(), QAction::AboutRole);
    EXPECT_EQ(bar.item(QStringLiteral("EditPreferences"))->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(bar.item(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
    EXPECT_EQ(bar.item(QStringLiteral("EditCopy"))->menuRole(), QAction::NoRole);
    // An unknown name and an empty name both give nullptr.
    EXPECT_EQ(bar.item(QStringLiteral("NoSuchItem")), nullptr);
    EXPECT_EQ(bar.item(QString()), nullptr);
}

// Separators stand where the bar puts them, also in a row and at a menu's
// end: the View menu ends with two; in the File menu the one after
// "プリント..." stands between it and "終了", the last item.
TEST(MenuBar, SeparatorsInARowAndAtTheEndAreShown)
{
    MenuBar1 bar;
    for (const char* name : {"UntitledSeparator2", "UntitledSeparator3", "UntitledMenu2"}) {
        SCOPED_TRACE(name);
        QAction* separator = bar.item(QString::fromLatin1(name));
        ASSERT_NE(separator, nullptr);
        // UntitledMenu2 belongs to the File menu, and the other two belong to View.
        QMenu* menu = bar.menu(QString::fromLatin1(QByteArray(name) == "UntitledMenu2" ? "FileMenu" : "View"));
        // A non-empty geometry means the separator is laid out and takes room, not collapsed away.
        EXPECT_FALSE(menu->actionGeometry(separator).isEmpty());
    }
    QMenu* view = bar.menu(QStringLiteral("View"));
    // Both of the adjacent separators are drawn, the first above the second.
    EXPECT_LT(view->actionGeometry(bar.item(QStringLiteral("UntitledSeparator2"))).top(),
              view->actionGeometry(bar.item(QStringLiteral("UntitledSeparator3"))).top());

    // The File menu as a user sees it: ... "プリント...", a separator, then
    // "終了" with its shortcut, last and taking room.
    QMenu* file = bar.menu(QStringLiteral("FileMenu"));
    QAction* print = bar.item(QStringLiteral("FilePrint"));
    QAction* separator = bar.item(QStringLiteral("UntitledMenu2"));
    QAction* quit = bar.item(QStringLiteral("FileQuit"));
    ASSERT_EQ(file->actions().constLast(), quit);
    EXPECT_LT(file->actionGeometry(print).top(), file->actionGeometry(separator).top());
    EXPECT_LT(file->actionGeometry(separator).top(), file->actionGeometry(quit).top());
    EXPECT_FALSE(file->actionGeometry(quit).isEmpty());
    EXPECT_TRUE(quit->isEnabled());
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Cmd maps to Ctrl and Option to Alt, and empty text gives an empty sequence.
TEST(MenuBar, ShortcutTextConversion)
{
    const struct {
        const char* text;
        QKeySequence keys;
    } cases[] = {
        {"Cmd+O", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Cmd+Shift+S", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"Cmd+Option+T", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
        {"", QKeySequence()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBar1::shortcutFromMenuText(QString::fromLatin1(c.text)), c.keys) << c.text;
}

TEST(MenuBar, HandlersRunByItemNameAndEnablingPassesGateTheFiveManualItems)
{
    MenuBar1 bar;
    int saves = 0;
    int exports = 0;
    bool changed = false;
    bar.bind(QStringLiteral("FileSave"), [&] { ++saves; return false; });
    bar.bind(QStringLiteral("FileExport"), [&] { ++exports; return false; });
    // The bar is the context object, so the connection ends when the bar is destroyed.
    QObject::connect(&bar, &MenuBar1::enableMenuItems, &bar, [&] {
        bar.item(QStringLiteral("FileOpen"))->setEnabled(true);
        if (changed)
            bar.item(QStringLiteral("FileSave"))->setEnabled(true);
    });

    // The pass emits enableMenuItems, and the lambda above decides what gets enabled.
    bar.runEnablingPass();
    EXPECT_TRUE(bar.item(QStringLiteral("FileOpen"))->isEnabled());
    // changed is still false, so FileSave stays disabled.
    EXPECT_FALSE(bar.item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_FALSE(bar.item(QStringLiteral("FilePrint"))->isEnabled()); // nobody enabled it
    EXPECT_TRUE(bar.item(QStringLiteral("FileExport"))->isEnabled()); // automatic
    // Choosing a disabled item returns false and does not run its handler.
    EXPECT_FALSE(bar.choose(QStringLiteral("FileSave")));
    EXPECT_EQ(saves, 0);

    changed = true;
    // Opening a menu runs a pass too.
    emit bar.menu(QStringLiteral("FileMenu"))->aboutToShow();
    EXPECT_TRUE(bar.item(QStringLiteral("FileSave"))->isEnabled());
    bar.item(QStringLiteral("FileSave"))->trigger();
    EXPECT_EQ(saves, 1);
    bar.item(QStringLiteral("FileExport"))->trigger();
    EXPECT_EQ(exports, 1);

    changed = false;
    // FileSave was enabled before this pass and is disabled after it, so each pass starts by
    // disabling the items that the slot has to enable.
    bar.runEnablingPass();
    EXPECT_FALSE(bar.item(QStringLiteral("FileSave"))->isEnabled());

    // An item without a handler runs nothing.
    EXPECT_FALSE(bar.choose(QStringLiteral("WinZoom")));
}

TEST(MenuBar, KeyboardShortcutsWorkInTheWindowIncludingQuit)
{
    QMainWindow window;
    // setMenuBar makes the window own the bar, so it is not deleted here.
    auto* bar = new MenuBar1;
    window.setMenuBar(bar);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    // Key events reach the shortcuts only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    int anniversaries = 0;
    bar->bind(QStringLiteral("OpAnn"), [&] { ++anniversaries; return false; });
    // Ctrl+E is the shortcut given to OpAnn in the table.
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(anniversaries, 1);

    QAction* quit = bar->item(QStringLiteral("FileQuit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->isVisible());
    // No handler is bound to quit, so the spy counts the trigger itself.
    QSignalSpy quits(quit, &QAction::triggered);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1);
}

TEST(MenuBar, WindowMenuEntryOnStateImage)
{
    MenuBar1 bar;
    QAction* entry = bar.item(QStringLiteral("WinWindow1"));
    ASSERT_NE(entry, nullptr);
    // Turning the mark on checks the entry, names "diamond" and sets an icon.
    Globals::gSetMenuOnStateImage(entry, true);
    EXPECT_TRUE(entry->isChecked());
    EXPECT_EQ(entry->property("onStateImage").toString(), QStringLiteral("diamond"));
    EXPECT_FALSE(entry->icon().isNull());
    // Turning it off leaves the entry checked and switches the name to "check".
    Globals::gSetMenuOnStateImage(entry, false);
    EXPECT_TRUE(entry->isChecked());
    EXPECT_EQ(entry->property("onStateImage").toString(), QStringLiteral("check"));
    Globals::gSetMenuOnStateImage(nullptr, true); // no item: nothing happens
}
