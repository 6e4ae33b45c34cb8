#pragma once
// The toolbar classes, written on Qt, that the program reaches through the
// messaging layer (ObjcRuntime.h):
//
//   NSToolbar           initWithIdentifier:, identifier, setDelegate: / delegate,
//                       setAllowsUserCustomization:, setAutosavesConfiguration:,
//                       setDisplayMode: / displayMode, items, visibleItems,
//                       isVisible / setVisible:, runCustomizationPalette:
//   NSToolbarItem       initWithItemIdentifier:, itemIdentifier, label, paletteLabel,
//                       toolTip, view, target, action (each with its setter)
//   NSSegmentedControl  initWithFrame:, frame, bounds, segmentCount, cell,
//                       image / width / selected / enabled / toolTip for a segment,
//                       selectedSegment, target, action, setNeedsDisplay:,
//                       addTrackingArea:, trackingAreas
//   NSSegmentedCell     tag and menu for a segment
//   NSMenu, NSMenuItem  init, addItem:, numberOfItems, itemAtIndex:, +separatorItem
//   NSImage             +imageNamed:, +imageWithSystemSymbolName:accessibilityDescription:,
//                       initWithContentsOfFile:, setTemplate: / isTemplate
//   NSBundle            +mainBundle, pathForResource:ofType:
//   NSMutableDictionary setObject:forKey:, objectForKey:
//   NSTrackingArea      initWithRect:options:owner:userInfo:, rect, options, owner, userInfo
//   NSEvent             trackingArea (the mouse entering or leaving a tracking area)
//
// A window takes a toolbar with its NSWindow's setToolbar: (CocoaStandIns):
// the toolbar then becomes a QToolBar at the top of the window, filled with
// the items its delegate builds, in the arrangement kept under the toolbar's
// identifier (or the delegate's default one at a first start). The user's
// arrangement and whether the toolbar is shown are kept, when the toolbar
// autosaves, in toolbarConfigurationFile() under the identifier.
//
// Images are the program's own picture files (share/images); a template
// image is drawn in the palette's text colour, greyed when its segment is
// disabled. There are no system symbol images here.

#include "platform/ObjcRuntime.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QMainWindow;
class QToolBar;
class QWidget;

namespace platform::objc {

// Registers the classes above; run by installCocoaStandIns().
void installToolbarStandIns();

// Installs an NSToolbar on a Qt main window (what the NSWindow's
// setToolbar: does). A nil toolbar removes the one installed.
void installToolbar(const Id& toolbar, QMainWindow* window);
// The QToolBar an NSToolbar shows as, or null before it is installed.
QToolBar* toolbarWidget(const Id& toolbar);

// Told when an autosave of a toolbar's arrangement or shown state could not
// be written (the file's place holds no regular file, its folder cannot be
// made, the disk is full), with the toolbar's window, at the moment of the
// change. The program shows its notice of a failed write there; without a
// handler the failure is only recorded in the log.
using ToolbarNotSavedHandler = std::function<void(QWidget* window)>;
void setToolbarNotSavedHandler(ToolbarNotSavedHandler handler);

// The identifiers of the toolbar's items, in their order.
QStringList toolbarItemIdentifiers(const Id& toolbar);
// Replaces the arrangement: items kept keep their objects (and so their
// state), new ones are built by the delegate; autosaved when the toolbar
// autosaves.
void setToolbarItemIdentifiers(const Id& toolbar, const QStringList& identifiers);
// The delegate's default and allowed identifiers (empty without a delegate).
QStringList toolbarDefaultIdentifiers(const Id& toolbar);
QStringList toolbarAllowedIdentifiers(const Id& toolbar);
// An item for the customisation palette (not inserted), or nil.
Id toolbarPaletteItem(const Id& toolbar, const QString& identifier);

// The widget a toolbar item shows as in its toolbar, or null.
QWidget* toolbarItemWidget(const Id& item);

// A click on a segment of a segmented control, as the user's: nothing for a
// disabled control or segment; else the segment becomes the selected one and
// the control sends its action to its target with itself as the sender.
void clickSegment(const Id& control, int64_t segment);

// The event of the mouse entering or leaving a tracking area.
Id makeTrackingEvent(const Id& trackingArea);

// The picture of an NSImage (null for nil or a missing file), and the same
// as drawn on a control: a template image takes the colour given.
QImage imagePicture(const Id& image);
QImage imageForDrawing(const Id& image, const QColor& templateColour);

// The identifiers of the two spaces the toolbar provides itself.
QString toolbarSpaceIdentifier();          // "NSToolbarSpaceItem"
QString toolbarFlexibleSpaceIdentifier();  // "NSToolbarFlexibleSpaceItem"

} // namespace platform::objc

namespace platform {

// Where toolbars keep their arrangement and shown state (one group per
// toolbar identifier), under the Preferences folder.
QString toolbarConfigurationFile();

} // namespace platform
