#pragma once
// The window, screen and popup classes the program reaches through the
// messaging layer (ObjcRuntime.h), written on Qt: each records what it is
// told in its instance variables and has its Qt widget repaint, so the
// widget draws itself with the look it was given (a popup's bezel, arrows
// and alignment).
//
//   NSPopUpButton       cell, bezelStyle / setBezelStyle:, alignment / setAlignment:
//   NSPopUpButtonCell   arrowPosition / setArrowPosition:
//   NSApplication       +sharedApplication, arrangeInFront:
//   NSScreen            +mainScreen, frame, visibleFrame
//   NSWindow            frame, contentView, setToolbar: / toolbar,
//                       toggleToolbarShown:, runToolbarCustomizationPalette:,
//                       isToolbarShown
// (the toolbar's own classes: ToolbarStandIns.h)
//   NSView              frame
// Frames are in screen points with the origin at the bottom left of the
// main screen, y growing upwards.

#include "platform/ObjcRuntime.h"

class QWidget;

namespace platform::objc {

// Registers the stand-in classes; run once by the run time itself.
void installCocoaStandIns();

// A new NSPopUpButton speaking for a Qt widget (its cell speaks for
// the same widget).
Id makePopUpButton(QWidget* widget);

// The NSWindow of a Qt top-level window; its content view speaks for
// contentArea (the part of the window below its title bar, menu bar and
// toolbar).
Id makeWindow(QWidget* window, QWidget* contentArea);

} // namespace platform::objc
