#pragma once
// The full-resolution top-left corner a large background picture keeps
// beside its reduced pixels (see platform/Picture.h): at actual size, one
// picture pixel a point, it is all of the picture a page can show. The
// decoder here reads only as much of the file as the corner needs.

#include <QImage>
#include <QSize>

class QIODevice;

namespace pictures {

// The corner kept of a picture of this own size: the largest page in
// points across and down, or less where the picture is smaller.
QSize pictureCornerSize(QSize ownSize);

// (A JPEG's corner comes from its own decode: see JpegPicture.h.)

// The corner of a PNG that is not interlaced, read from the start of this
// open device, only its first rows. Null for an interlaced or damaged one.
QImage pngCorner(QIODevice& device, QSize cornerSize);

// Whether the open device, at its current position, holds a PNG that
// stores its rows interlaced (the image reader then decodes it whole,
// whatever size is asked of it). Reads nothing: the header is peeked at.
bool isInterlacedPng(QIODevice& device);

} // namespace pictures
