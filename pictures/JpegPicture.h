#pragma once
// JPEG background pictures decoded straight to the pixels the program keeps.
// libjpeg scales a JPEG while decoding it by n/8 (n = 1..8); the smallest
// n whose output still covers the kept size is taken, and its rows are
// averaged down to the kept size as they come, so a decode holds a few
// rows besides the kept pixels, never the whole picture.

#include "platform/Picture.h"

#include <QByteArray>
#include <QString>

#include <mutex>

class QIODevice;

namespace pictures {

enum class JpegOutcome {
    Decoded,       // picture holds the kept pixels and the own size
    Refused,       // damaged, ends early, or too large; why tells
    LeftToReader,  // a kind this decoder leaves to the image reader (CMYK)
};

// The JPEG picture held by these bytes.
JpegOutcome decodeJpeg(const QByteArray& bytes, platform::Picture& picture, QString& why);

// The JPEG picture read from this open device, from its current position,
// taking at most maxBytes; the bytes are read in small pieces as the
// decoder needs them.
JpegOutcome decodeJpeg(QIODevice& device, qint64 maxBytes, platform::Picture& picture, QString& why);

// Decodes that hold a whole picture at once (the image reader's, and a
// progressive JPEG's, whose coefficients are all kept until the last scan)
// take turns, so pictures decoded side by side stay within memory.
std::unique_lock<std::mutex> wholePictureDecodeTurn();

} // namespace pictures
