#pragma once
// A background picture as the program keeps it: its pixels and the size the
// picture has in its file. A large picture is kept with fewer pixels than its
// file holds (no page is ever printed finer than that), but the page layout
// still places it by its own size, so the pixels are drawn stretched over
// the rectangle that size gives. Such a picture also keeps its top-left
// corner with all the pixels its file holds, as large as the largest page:
// at actual size, one picture pixel a point, that corner is all of the
// picture a page can show, and it is drawn from those pixels.

#include <QImage>
#include <QSize>

namespace platform {

struct Picture {
    Picture() = default;
    // A picture kept with all its pixels: its own size is its pixel size.
    Picture(const QImage& image) : pixels(image), ownSize(image.size()) {}
    Picture(const QImage& image, QSize own) : pixels(image), ownSize(own) {}
    Picture(const QImage& image, QSize own, const QImage& fullCorner) : pixels(image), ownSize(own), corner(fullCorner) {}

    bool isNull() const { return pixels.isNull(); }
    bool operator==(const Picture& other) const = default;

    QImage pixels;
    QSize ownSize;  // width and height in pixels of the picture in its file
    // Of a picture kept with fewer pixels than its own size, the top-left
    // corner at full resolution (at most the largest page in points);
    // null for a picture kept whole, whose pixels are all full resolution.
    QImage corner;
};

} // namespace platform
