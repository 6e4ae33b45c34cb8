#include "mainwindow/WindowPlacement.h"

#include "platform/Value.h"

namespace mainwindow {

WindowPlacement placeWindow(const NSGlobals::NSRect& frame, const NSGlobals::NSRect& content,
                            const NSGlobals::NSRect& screen, const NSGlobals::NSRect& visible,
                            double currentHeight)
{
    const double chrome = frame.height - content.height;
    // The strip above the visible area is the menu bar.
    const double top = screen.height - (visible.y + visible.height) + chrome + 5.0;
    return WindowPlacement{platform::clampToInt64(top), platform::clampToInt64(currentHeight - chrome)};
}

} // namespace mainwindow
