#pragma once
// JPEG background pictures decoded by libjpeg straight to the pixels the
// program keeps, with the full-resolution corner of a larger picture from
// the same decode. Every kind of JPEG a background may be (grey, colour,
// CMYK and YCCK; baseline, sequential in several scans or progressive;
// Huffman or arithmetic coded) goes through here, none through the image
// reader, so the same bounds and the same end rule hold for all of them.
//
// libjpeg scales a JPEG while decoding it by n/8 (n = 1..8); the smallest
// n whose output still covers the kept size is taken, and its rows are
// averaged down to the kept size as they come, so a decode holds a few
// rows besides the kept pixels, never the whole picture's pixels. A
// picture that keeps a corner is decoded once at full scale when its
// decode holds its coefficients anyway (a progressive JPEG, or one in
// several scans): the corner is its first rows, and every row is averaged
// into the kept pixels. A baseline JPEG is decoded at its scale for the
// kept pixels, then only its first rows again at full scale for the
// corner, which reads only the start of the file.

#include "platform/Picture.h"

#include <QByteArray>
#include <QString>

#include <mutex>

class QIODevice;

namespace pictures {

enum class JpegOutcome {
    Decoded,  // picture holds the kept pixels, the own size and any corner
    Refused,  // damaged, ends early, too large or too much work; why tells
};

// The JPEG picture held by these bytes.
JpegOutcome decodeJpeg(const QByteArray& bytes, platform::Picture& picture, QString& why);

// The JPEG picture read from this open device, from its current position,
// taking at most maxBytes; the bytes are read in small pieces as the
// decoder needs them. The device must be able to seek back to that
// position, where a baseline picture's corner is read from again.
JpegOutcome decodeJpeg(QIODevice& device, qint64 maxBytes, platform::Picture& picture, QString& why);

// Decodes that hold a whole picture at once (the image reader's, and a JPEG
// decode that keeps all its coefficients until its last scan) take turns,
// so pictures decoded side by side stay within memory. A turn ends by
// handing what the decode freed back to the system: the C library keeps
// freed blocks of up to 32 MB (a colour plane's coefficients) in the pool
// of the thread that freed them, and the month pictures are decoded on as
// many threads as processors, each of which would otherwise keep its own.
// Whatever the decode held is to be freed before its turn ends.
class WholePictureTurn {
public:
    WholePictureTurn() = default;
    explicit WholePictureTurn(std::mutex& turns) : m_lock(turns) {}
    WholePictureTurn(WholePictureTurn&&) = default;
    WholePictureTurn& operator=(WholePictureTurn&& other)
    {
        end();
        m_lock = std::move(other.m_lock);
        return *this;
    }
    ~WholePictureTurn() { end(); }

private:
    void end();
    std::unique_lock<std::mutex> m_lock;
};
WholePictureTurn wholePictureDecodeTurn();

} // namespace pictures
