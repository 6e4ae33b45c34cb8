#pragma once
// A widget's look with one image pixel per unit of the widget's own
// coordinates. grab() gives the screen's device pixels: two per unit on a
// screen of pixel ratio 2 or with the user's scale factor at 2, so pixels
// read at the widget's coordinates would be the wrong ones there.

#include <QImage>
#include <QWidget>

namespace testsupport {

inline QImage widgetImage(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

} // namespace testsupport
