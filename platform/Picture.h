#pragma once
// A background picture as the program keeps it: its pixels and the size the
// picture has in its file. A large picture is kept with fewer pixels than its
// file holds (no page is ever printed finer than that), but the page layout
// still places it by its own size, so the pixels are drawn stretched over
// the rectangle that size gives.

#include <QImage>
#include <QSize>

namespace platform {

struct Picture {
    Picture() = default;
    // A picture kept with all its pixels: its own size is its pixel size.
    Picture(const QImage& image) : pixels(image), ownSize(image.size()) {}
    Picture(const QImage& image, QSize own) : pixels(image), ownSize(own) {}

    bool isNull() const { return pixels.isNull(); }
    bool operator==(const Picture& other) const = default;

    QImage pixels;
    QSize ownSize;  // width and height in pixels of the picture in its file
};

} // namespace platform
