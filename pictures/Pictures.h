#pragma once
// Opening a file, or bytes in memory, as a background picture: the kind told
// from the first bytes, the bounds every picture is held to, the pixels
// kept of a large picture and its full-resolution corner. The data-set load,
// the month folders and the picture choosers all come through here.

#include "platform/Picture.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace pictures {

// Background pictures are JPEG, PNG, GIF, TIFF or BMP files, told apart by
// their first bytes (never by the name), of at most kMaxPictureFileBytes and
// at most kMaxPicturePixels.
inline constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;
inline constexpr qint64 kMaxPicturePixels = 8000LL * 8000LL;

// The most pixels a background picture is kept with, across and down: the
// largest page of any page size as the 360 dpi print draws it (the widest
// page across, the tallest down). A picture fitted to a page is never
// drawn finer than that, so more pixels would only take memory. At its own
// size only the picture's top-left corner lies on a page: a larger picture
// keeps that corner at full resolution besides (PictureCorner.h). The design's
// page table checks that it agrees with these figures.
inline constexpr int kLargestPageWidth = 368;   // points: the widest page (CD 13x13)
inline constexpr int kLargestPageHeight = 391;  // points: the tallest page (CD 12x14)
inline constexpr int kFinestPrintUnitsPerPoint = 5; // the 360 dpi print
inline constexpr int kMaxKeptPictureWidth = kLargestPageWidth * kFinestPrintUnitsPerPoint;
inline constexpr int kMaxKeptPictureHeight = kLargestPageHeight * kFinestPrintUnitsPerPoint;

// The image reader's allocation limit for one picture, in MiB: enough for
// the largest picture allowed at 4 bytes a pixel, which a reader that
// cannot decode straight to fewer pixels (GIF, TIFF, BMP, interlaced PNG)
// holds whole for a moment.
inline constexpr int kPictureDecodeLimitMiB = int((kMaxPicturePixels * 4 + (1 << 20) - 1) >> 20);

// The pixel size a picture of this own size is kept at: each direction
// that exceeds its bound is brought down to it, the other stays as it is.
QSize keptPictureSize(QSize ownSize);

// "jpeg", "png", "gif", "tiff" or "bmp" for bytes that begin as that kind
// of picture does, else an empty array.
QByteArray pictureFormatOf(const QByteArray& head);

// The picture held by these bytes, read only by the reader of the kind
// pictureFormatOf names, with its own size and at most its kept size in
// pixels (every JPEG is decoded by libjpeg itself, straight to that size:
// see JpegPicture.h; a PNG is decoded straight to it; any other is decoded
// whole once and brought down row by row) and, when that is fewer than its
// own, its top-left corner at full resolution; a null picture for bytes of
// any other kind, damaged bytes, a JPEG that ends before its picture does
// or whose scans would cost too much work, a picture larger than the
// bounds, or one whose decoding would take more than
// kPictureDecodeLimitMiB (a picture of 16 bits a channel that is decoded
// whole and has more than half of kMaxPicturePixels).
platform::Picture decodePicture(const QByteArray& bytes);

// The picture of a regular file, read as decodePicture reads bytes but from
// the open file in pieces (never held whole), or a null picture for an
// empty path, a missing item, a folder, anything but a regular file, a file
// larger than kMaxPictureFileBytes or a file that holds no picture of a
// supported kind.
// A refused file is logged with its reason (category "vellorin").
platform::Picture openPicture(const QString& path);

} // namespace pictures
