#pragma once
// The native classes the program reaches through the messaging layer
// (ObjcRuntime.h), written on Qt: each records what it is told in its
// instance variables and has its Qt widget repaint, so the widget can draw
// the look the native control would show.
//
//   NSPopUpButton       cell, bezelStyle / setBezelStyle:, alignment / setAlignment:
//   NSPopUpButtonCell   arrowPosition / setArrowPosition:

#include "platform/ObjcRuntime.h"

class QWidget;

namespace platform::objc {

// Registers the stand-in classes; run once by the run time itself.
void installCocoaStandIns();

// A new native popup button speaking for a Qt widget (its cell speaks for
// the same widget).
Id makePopUpButton(QWidget* widget);

} // namespace platform::objc
