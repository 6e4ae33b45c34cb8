#pragma once
// The one menu bar of the program. Every menu and item carries its name as
// objectName; commands are bound to item names, and code that changes an
// item at run time looks it up by name (item()), never keeping a pointer.
//
// Five items are not enabled automatically: FileOpen, FileSave, FileSaveAs,
// FilePageSetup and FilePrint. An enabling pass first disables them and
// then lets the application and the main window enable what they own
// (enableMenuItems). Qt has no such event of its own, so a pass runs when
// any menu opens and whenever runEnablingPass() is called after the state
// those items follow has changed.

#include <QHash>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class MenuBar1 : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuBar1(QWidget* parent = nullptr);
    ~MenuBar1() override;

    // The shared bar, created on first use. The main window takes it as its
    // menu bar (and then owns it); should that window be gone, the next call
    // builds a fresh bar.
    static MenuBar1* instance();

    // The menu's or item's action with this name, or null.
    QAction* item(const QString& name) const;
    // The menu with this name, or null.
    QMenu* menu(const QString& name) const;
    // The menus in bar order (the last one has no items and no caption).
    QList<QMenu*> menus() const;

    // Binds a handler to an item name (replacing an earlier one). The
    // handler returns whether it handled the command.
    void bind(const QString& name, std::function<bool()> handler);
    bool isBound(const QString& name) const;
    // Runs the command bound to name, as choosing the item does; false when
    // no handler is bound or the item is disabled.
    bool choose(const QString& name);

    // Disables the five manually enabled items, then emits enableMenuItems.
    void runEnablingPass();
    static const QStringList& manuallyEnabledItems();

    // "Cmd+Shift+S" -> Ctrl+Shift+S, "Cmd+Option+T" -> Ctrl+Alt+T.
    static QKeySequence shortcutFromMenuText(const QString& text);

signals:
    void enableMenuItems();

private:
    // One building operation per menu, in bar order.
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void Untitled6();

    enum class Kind { Ordinary, About, Preferences, Quit };
    QMenu* addNamedMenu(const QString& name, const QString& caption);
    QAction* addItem(const QString& menuName, const QString& name, const QString& caption,
                     const QString& shortcut = QString(), Kind kind = Kind::Ordinary);
    void dispatch(const QString& name);

    QHash<QString, std::function<bool()>> m_handlers;
};
