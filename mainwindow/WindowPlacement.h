#pragma once
// Where the main window goes when it opens: its top five points below the
// top of the main screen's available area (what the desktop's panels leave
// free), from four frames of the messaging layer (origin bottom left, y up).

#include "platform/NSGlobals.h"

#include <cstdint>

namespace mainwindow {

struct WindowPlacement {
    // Distance from the top of the main screen down to the top of the
    // window's content area.
    int64_t top = 0;
    // The content height the placement asks for: the current one less the
    // window's chrome (title bar and toolbar).
    int64_t height = 0;
};

// frame: the window's frame; content: its content view's frame; screen and
// visible: the main screen's frame and visible frame; currentHeight: the
// content area's height now. Computed in doubles, truncated toward zero.
WindowPlacement placeWindow(const NSGlobals::NSRect& frame, const NSGlobals::NSRect& content,
                            const NSGlobals::NSRect& screen, const NSGlobals::NSRect& visible,
                            double currentHeight);

} // namespace mainwindow
