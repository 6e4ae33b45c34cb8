#pragma once
// The main window's toolbar, built through the run-time messaging layer: an
// NSToolbar "MySampleToolbar" whose delegate is an object of the class
// "myNSToolbarDelegate", created at run time, and whose eight command items
// each carry a one-segment NSSegmentedControl with the command's tag on
// segment 0. Every item's action goes to one target object, of a class also
// created at run time (named after the first item identifier asked for),
// which hands the clicked control to ActionHandler.
//
// The class keeps everything in shared state: the instance the window makes
// can be dropped once its constructor has run. The run-time classes and the
// delegate and target objects live until the process ends, so a second
// window in the same run reuses them.

#include "platform/ObjcRuntime.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace toolbar {

namespace objc = platform::objc;

// One command item: identifier, tag on segment 0, label (also the palette
// label), tooltip and image name.
struct ToolbarCommandItem {
    QString identifier;
    int64_t tag;
    QString label;
    QString toolTip;
    QString imageName;
};

class CocoaToolBar {
public:
    // The click handler: given the clicked control.
    using ActionDelegate = std::function<void(const objc::Id& sender)>;

    // The eight item identifiers.
    static const QString OpenDSToolbarItemIdentifier;
    static const QString SaveDSToolbarItemIdentifier;
    static const QString SaveAsDSToolbarItemIdentifier;
    static const QString ExportToolbarItemIdentifier;
    static const QString AnvsyToolbarItemIdentifier;
    static const QString PagesetToolbarItemIdentifier;
    static const QString PrintToolbarItemIdentifier;
    static const QString PrefToolbarItemIdentifier;

    static ActionDelegate ActionHandler;
    static objc::Id TargetInstance;      // the one target of every item
    static objc::Id DelegateInstance;    // the toolbar's delegate
    static QPointer<QTimer> MouseExitTimer;
    static objc::Id btnListSelect;       // set only by z_setToolItemSegment
    static objc::Id DelegateInstanceSC;  // set only by makeDelegateSC
    // Whether the system offers symbol images (the operating-system flag,
    // handed over by the window); off on this platform's systems.
    static bool SymbolImages;
    // The window the toolbar belongs to (for the plain message box) and its
    // NSWindow (for the walks over the toolbar's items).
    static QPointer<QWidget> WindowWidget;
    static std::weak_ptr<objc::Object> NativeWindow;

    // Stores the handler, installs the toolbar on the window, makes the timer.
    CocoaToolBar(QWidget* window, const objc::Id& nativeWindow, ActionDelegate handler);
    void SetToolbar(const objc::Id& nativeWindow);

    // The table of the eight items, and the identifier lists.
    static const std::vector<ToolbarCommandItem>& items();
    static QStringList allowedIdentifiers();
    static QStringList defaultIdentifiers();

    static objc::Id makeDelegate();
    static objc::Id makeTarget(const QString& identifier);
    static objc::Id setToolItemSCbutton(const QString& identifier, const QString& paletteLabel, const QString& label,
                                        const QString& toolTip, const QString& imageName, const QString& fallbackName,
                                        const QString& extension, int64_t tag);
    static objc::Id iconImage(const QString& imageName, const QString& fallbackName, const QString& extension);
    static objc::Id makeMenuDummy(const QString& identifier);

    // The delegate's answers and the target's methods (reached through the
    // run-time classes).
    static objc::Id toolbarItemForItemIdentifierWillBeInsertedIntoToolbar(const objc::Id& toolbar, const QString& identifier,
                                                                          bool willBeInserted);
    static objc::Id toolbarAllowedItemIdentifiers(const objc::Id& toolbar);
    static objc::Id toolbarDefaultItemIdentifiers(const objc::Id& toolbar);
    static objc::Id toolbarSelectableItemIdentifiers(const objc::Id& toolbar);
    static void actionEvent(const objc::Id& sender);
    static bool validateToolbarItem(const objc::Id& item);

    // Operations no path of the program calls: a three-segment item, hover
    // tracking with its one-shot timer, and a text field's command hook.
    static objc::Id z_setToolItemSegment(const QString& identifier);
    static void addTrackingArea(const objc::Id& view, int64_t tag);
    static objc::Id makeDelegateSC();
    static void mouseEnterd(const objc::Id& event);
    static void mouseExited(const objc::Id& event);
    static void timerAction();
    static objc::Id toolbarItemProcessing(int64_t mode, int64_t tag);
    static void controlTextViewDoCommandBySelector(const objc::Id& control, const objc::Id& textView,
                                                   objc::Sel commandSelector);
    static void initTimer();

    // Takes the run-time classes made so far out of the class table and
    // drops the shared objects, as a new run would start (tests).
    static void ForgetRunTimeClasses();

private:
    static void showError();
};

// The control of the visible toolbar item whose segment 0 carries the tag,
// or nil: the items of the NSWindow's toolbar, in order, that are
// NSToolbarItems with an NSSegmentedControl as their view.
objc::Id findToolbarControl(const objc::Id& nativeWindow, int64_t tag);
// Every such control of the visible items.
std::vector<objc::Id> visibleToolbarControls(const objc::Id& nativeWindow);

} // namespace toolbar
