#pragma once
// The full-resolution top-left corner a large background picture keeps
// beside its reduced pixels (see platform/Picture.h): at actual size, one
// picture pixel a point, it is all of the picture a page can show. These
// decoders read only as much of the file as the corner needs.

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

namespace pictures {

// The corner kept of a picture of this own size: the largest page in
// points across and down, or less where the picture is smaller.
QSize pictureCornerSize(QSize ownSize);

// The corner of a JPEG (grey or colour) decoded at full scale: only its
// first rows and columns are made into pixels (a progressive JPEG still
// reads all its scans first). Null when libjpeg cannot decode it.
QImage jpegCorner(const QByteArray& bytes, QSize cornerSize);
// The same, read from this open device from its current position, taking
// at most maxBytes, in small pieces as the decoder needs them.
QImage jpegCorner(QIODevice& device, qint64 maxBytes, QSize cornerSize);

// The corner of a PNG that is not interlaced, reading only its first rows.
// Null for an interlaced or damaged one.
QImage pngCorner(const QByteArray& bytes, QSize cornerSize);

// Whether these bytes are a PNG that stores its rows interlaced (the image
// reader then decodes it whole, whatever size is asked of it).
bool isInterlacedPng(const QByteArray& bytes);

} // namespace pictures
