#pragma once
// A rectangle in the window system's screen convention: origin at the
// bottom left, y growing upwards, all values in points. The window toolbar
// builds its controls' frames with it; the window placement reads window and
// screen frames in this form.

#include <QRectF>

namespace NSGlobals {

struct NSRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

constexpr NSRect NSMakeRect(double x, double y, double width, double height)
{
    return NSRect{x, y, width, height};
}

// Converts between the bottom-left convention and Qt's top-left one on a
// screen whose total height is screenHeight.
inline QRectF toQtRect(const NSRect& r, double screenHeight)
{
    return QRectF(r.x, screenHeight - (r.y + r.height), r.width, r.height);
}

inline NSRect fromQtRect(const QRectF& r, double screenHeight)
{
    return NSMakeRect(r.x(), screenHeight - (r.y() + r.height()), r.width(), r.height());
}

} // namespace NSGlobals
