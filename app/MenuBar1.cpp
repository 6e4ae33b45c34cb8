/*
 * Builds the program's single shared menu bar and routes its commands. instance() makes the bar on
 * first use, and makes a new one if the old one was deleted. The constructor builds the menus in
 * bar order, naming every menu and item so that item(), menu() and choose() find them by object
 * name. A triggered item or choose() calls the handler bound under its name through dispatch().
 * Each time a menu is about to show, the enabling pass disables the manually enabled items and
 * then emits enableMenuItems, so the listeners re-enable whatever applies at that moment.
 */
#include "app/MenuBar1.h"

#include "app/Globals.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// Nothing can be connected to enableMenuItems yet, so this first pass only disables the manually
// enabled items. They stay disabled, shortcuts included, until a later pass lets a listener enable
// them.
MenuBar1::MenuBar1(QWidget* parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MenuBar1"));
    // The program's own bar, not a desktop-global one: the window keeps its
    // menus wherever it runs.
    setNativeMenuBar(false);
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled6();
    runEnablingPass();
}

MenuBar1::~MenuBar1() = default;

// The QPointer turns null when the bar is deleted, so the next call builds a fresh bar, and every
// earlier bind() is lost with the old one.
MenuBar1* MenuBar1::instance()
{
    static QPointer<MenuBar1> shared;
    if (!shared)
        shared = new MenuBar1();
    return shared;
}

// Searches all descendants, so names must be unique across the whole bar; an empty name gives
// null.
QAction* MenuBar1::item(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return findChild<QAction*>(name);
}

QMenu* MenuBar1::menu(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return findChild<QMenu*>(name);
}

// Only the bar's top-level menus, in bar order; the hidden UntitledMenu6 is included, because
// hiding its action leaves it in actions().
QList<QMenu*> MenuBar1::menus() const
{
    QList<QMenu*> out;
    for (QAction* a : actions())
        if (a->menu())
            out.append(a->menu());
    return out;
}

// A second bind under the same name replaces the first handler.
void MenuBar1::bind(const QString& name, std::function<bool()> handler)
{
    m_handlers.insert(name, std::move(handler));
}

bool MenuBar1::isBound(const QString& name) const
{
    return m_handlers.contains(name);
}

// A choice made in code follows the user's rules: an unknown, disabled or unbound item gives
// false. True only says that the handler ran; the handler's own bool is dropped.
bool MenuBar1::choose(const QString& name)
{
    QAction* a = item(name);
    if (!a || !a->isEnabled() || !m_handlers.contains(name))
        return false;
    dispatch(name);
    return true;
}

// An unbound name yields an empty function, so nothing runs; the handler's return value is
// ignored.
void MenuBar1::dispatch(const QString& name)
{
    // Copy: a handler may rebind or the bar may be rebuilt while it runs.
    const auto handler = m_handlers.value(name);
    if (handler)
        handler();
}

// The items each enabling pass turns off first; every other item keeps whatever state it has.
const QStringList& MenuBar1::manuallyEnabledItems()
{
    static const QStringList names{
        QStringLiteral("FileOpen"), QStringLiteral("FileSave"), QStringLiteral("FileSaveAs"),
        QStringLiteral("FilePageSetup"), QStringLiteral("FilePrint"),
    };
    return names;
}

// Connected to every menu's aboutToShow, so the pass reruns each time a menu opens. Between passes
// the items keep their last state.
void MenuBar1::runEnablingPass()
{
    for (const QString& name : manuallyEnabledItems())
        if (QAction* a = item(name))
            a->setEnabled(false);
    emit enableMenuItems();
}

// Swaps only whole parts equal to "Cmd" or "Option", so "Cmd+Option+T" becomes "Ctrl+Alt+T" and
// "Cmd+Shift+S" becomes "Ctrl+Shift+S". Empty text gives no shortcut.
QKeySequence MenuBar1::shortcutFromMenuText(const QString& text)
{
    if (text.isEmpty())
        return QKeySequence();
    QStringList parts = text.split(QLatin1Char('+'));
    for (QString& p : parts) {
        if (p == QLatin1String("Cmd"))
            p = QStringLiteral("Ctrl");
        else if (p == QLatin1String("Option"))
            p = QStringLiteral("Alt");
    }
    return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

// The menu and its action in the bar share one name; the menu must be added here before addItem
// can put items in it.
QMenu* MenuBar1::addNamedMenu(const QString& name, const QString& caption)
{
    auto* m = new QMenu(caption, this);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    // Every separator shows where it stands, two in a row and one at a
    // menu's end included; Qt would otherwise fold them away.
    m->setSeparatorsCollapsible(false);
    addMenu(m);
    connect(m, &QMenu::aboutToShow, this, &MenuBar1::runEnablingPass);
    return m;
}

// A caption of "-" makes a separator with no shortcut and no handler. It is still named, so item()
// finds it.
QAction* MenuBar1::addItem(const QString& menuName, const QString& name, const QString& caption,
                           const QString& shortcut, Kind kind)
{
    QMenu* m = menu(menuName);
    QAction* a = nullptr;
    if (caption == QLatin1String("-")) {
        a = m->addSeparator();
    } else {
        a = m->addAction(caption);
        a->setShortcut(shortcutFromMenuText(shortcut));
        switch (kind) {
        case Kind::About: a->setMenuRole(QAction::AboutRole); break;
        case Kind::Preferences: a->setMenuRole(QAction::PreferencesRole); break;
        case Kind::Quit: a->setMenuRole(QAction::QuitRole); break;
        case Kind::Ordinary: a->setMenuRole(QAction::NoRole); break;
        }
        // Capturing the name, not the handler, lets a handler bound or rebound after the bar is
        // built take effect.
        connect(a, &QAction::triggered, this, [this, name] { dispatch(name); });
    }
    a->setObjectName(name);
    return a;
}

void MenuBar1::Untitled0()
{
    const QString m = QStringLiteral("FileMenu");
    addNamedMenu(m, QStringLiteral("ファイル"));
    addItem(m, QStringLiteral("FileOpen"), QStringLiteral("開く..."), QStringLiteral("Cmd+O"));
    addItem(m, QStringLiteral("FileSave"), QStringLiteral("保存"), QStringLiteral("Cmd+S"));
    addItem(m, QStringLiteral("FileSaveAs"), QStringLiteral("別名で保存..."), QStringLiteral("Cmd+Shift+S"));
    addItem(m, QStringLiteral("UntitledMenu4"), QStringLiteral("-"));
    addItem(m, QStringLiteral("FileExport"), QStringLiteral("画像書き出し..."));
    addItem(m, QStringLiteral("UntitledMenu3"), QStringLiteral("-"));
    addItem(m, QStringLiteral("FilePageSetup"), QStringLiteral("ページ設定..."), QStringLiteral("Cmd+Shift+P"));
    addItem(m, QStringLiteral("FilePrint"), QStringLiteral("プリント..."), QStringLiteral("Cmd+P"));
    addItem(m, QStringLiteral("UntitledMenu2"), QStringLiteral("-"));
    QAction* quit = addItem(m, QStringLiteral("FileQuit"), QStringLiteral("終了"), QStringLiteral("Cmd+Q"), Kind::Quit);
    // The desktops this program runs on have no application menu to hold
    // the quit item, so it stays at the end of the File menu with its
    // shortcut. The quit itself is Qt's (QCoreApplication::quit): the window
    // is asked to close (a changed design is asked about there), the event
    // loop ends and the application's shutdown runs once on the way out.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MenuBar1::Untitled1()
{
    const QString m = QStringLiteral("EditMenu");
    addNamedMenu(m, QStringLiteral("編集"));
    addItem(m, QStringLiteral("EditUndo"), QStringLiteral("取り消す"), QStringLiteral("Cmd+Z"));
    addItem(m, QStringLiteral("EditRedo"), QStringLiteral("やり直す"), QStringLiteral("Cmd+Shift+Z"));
    addItem(m, QStringLiteral("UntitledMenu1"), QStringLiteral("-"));
    addItem(m, QStringLiteral("EditCut"), QStringLiteral("カット"), QStringLiteral("Cmd+X"));
    addItem(m, QStringLiteral("EditCopy"), QStringLiteral("コピー"), QStringLiteral("Cmd+C"));
    addItem(m, QStringLiteral("EditPaste"), QStringLiteral("ペースト"), QStringLiteral("Cmd+V"));
    addItem(m, QStringLiteral("EditClear"), QStringLiteral("削除"));
    addItem(m, QStringLiteral("UntitledMenu0"), QStringLiteral("-"));
    addItem(m, QStringLiteral("EditSelectAll"), QStringLiteral("すべてを選択"), QStringLiteral("Cmd+A"));
    // The roles matter only to a native menu bar; since this bar is not native, both items stay at
    // the end of the Edit menu.
    addItem(m, QStringLiteral("EditPreferences"), QStringLiteral("環境設定..."), QString(), Kind::Preferences);
    addItem(m, QStringLiteral("ApplicationAbout"), QStringLiteral("Vellorinについて"), QString(), Kind::About);
}

void MenuBar1::Untitled2()
{
    const QString m = QStringLiteral("View");
    addNamedMenu(m, QStringLiteral("表示"));
    addItem(m, QStringLiteral("ViewAppear"), QStringLiteral("ツールバーを隠す"), QStringLiteral("Cmd+Option+T"));
    addItem(m, QStringLiteral("ViewCustomize"), QStringLiteral("ツールバーをカスタマイズ..."));
    // Two separators in a row both show, because addNamedMenu made the menu's separators
    // non-collapsible.
    addItem(m, QStringLiteral("UntitledSeparator2"), QStringLiteral("-"));
    addItem(m, QStringLiteral("UntitledSeparator3"), QStringLiteral("-"));
}

void MenuBar1::Untitled3()
{
    const QString m = QStringLiteral("Op");
    addNamedMenu(m, QStringLiteral("操作"));
    addItem(m, QStringLiteral("OpAnn"), QStringLiteral("記念日の編集..."), QStringLiteral("Cmd+E"));
}

void MenuBar1::Untitled4()
{
    const QString m = QStringLiteral("Win");
    addNamedMenu(m, QStringLiteral("ウィンドウ"));
    addItem(m, QStringLiteral("WinCollapse"), QStringLiteral("しまう"), QStringLiteral("Cmd+M"));
    addItem(m, QStringLiteral("WinZoom"), QStringLiteral("拡大／縮小"));
    addItem(m, QStringLiteral("UntitledSeparator0"), QStringLiteral("-"));
    addItem(m, QStringLiteral("WinBringAllFront"), QStringLiteral("すべてを手前に移動"));
    addItem(m, QStringLiteral("UntitledSeparator1"), QStringLiteral("-"));
    QAction* w = addItem(m, QStringLiteral("WinWindow1"), QStringLiteral("Vellorin"));
    // The item is only made checkable here; nothing in this file sets its check.
    w->setCheckable(true);
}

void MenuBar1::Untitled5()
{
    const QString m = QStringLiteral("Help");
    addNamedMenu(m, QStringLiteral("ヘルプ"));
    addItem(m, QStringLiteral("HelpHome"), QStringLiteral("ホームページに接続..."));
    addItem(m, QStringLiteral("UntitledSeparator"), QStringLiteral("-"));
    addItem(m, QStringLiteral("HelpReadme"), QStringLiteral("お読み下さい"));
    addItem(m, QStringLiteral("HelpHelpbook"), QStringLiteral("Vellorin ヘルプ"));
}

void MenuBar1::Untitled6()
{
    // Added so the menu exists and can be found by name, although it has no caption and no items.
    QMenu* m = addNamedMenu(QStringLiteral("UntitledMenu6"), QString());
    // An empty menu with no caption would be a blank, clickable cell in
    // this bar; it stays in the bar (and is found by name) but takes no room.
    m->menuAction()->setVisible(false);
}

namespace Globals {

namespace {
// Draws on a transparent 16 by 16 pixmap: either a filled diamond through (8,3), (13,8), (8,13)
// and (3,8), or a check made of two strokes meeting at (6.5,12).
QIcon onStateIcon(bool diamond)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.6));
    if (diamond) {
        QPainterPath path;
        path.moveTo(8, 3);
        path.lineTo(13, 8);
        path.lineTo(8, 13);
        path.lineTo(3, 8);
        path.closeSubpath();
        p.fillPath(path, Qt::black);
    } else {
        p.drawPolyline(QPolygonF{QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)});
    }
    return QIcon(pm);
}
} // namespace

// Also records the image kind in the "onStateImage" property ("diamond" or "check"), so that other
// code can read which image is shown.
void gSetMenuOnStateImage(QAction* item, bool diamond)
{
    if (!item)
        return;
    item->setCheckable(true);
    item->setIcon(onStateIcon(diamond));
    item->setProperty("onStateImage", diamond ? QStringLiteral("diamond") : QStringLiteral("check"));
    item->setChecked(true);
}

} // namespace Globals
