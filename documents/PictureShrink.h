#pragma once
// A picture the image reader decoded whole, brought down to the pixels the
// program keeps of it.

#include <QImage>
#include <QSize>

namespace documents {

// The picture brought down to `kept` (no larger than it in either
// direction): each kept pixel is the mean of the part of the picture it
// covers, a partly covered pixel counted by the part it covers. The rows
// are converted to 32 bits a band of about 64 K pixels at a time, so
// nothing the size of the whole picture is made besides it. RGB32, or
// ARGB32_Premultiplied for a picture with an alpha channel.
QImage shrinkPicture(const QImage& whole, QSize kept);

} // namespace documents
