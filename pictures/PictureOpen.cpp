#include "pictures/Pictures.h"

#include "pictures/JpegPicture.h"
#include "pictures/JpegScanCheck.h"
#include "pictures/PictureCorner.h"
#include "pictures/PictureShrink.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <memory>

namespace pictures {

QByteArray pictureFormatOf(const QByteArray& head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return QByteArrayLiteral("tiff");
    if (head.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    return QByteArray();
}

QSize keptPictureSize(QSize ownSize)
{
    return QSize(std::min(ownSize.width(), kMaxKeptPictureWidth), std::min(ownSize.height(), kMaxKeptPictureHeight));
}

namespace {

// A PNG, GIF, TIFF or BMP picture, read by the image reader of its kind
// from the start of the device (a file is read in the reader's pieces, not
// held whole), or a null one with the reason in why.
platform::Picture readWithImageReader(QIODevice& device, const QByteArray& format, QString& why)
{
    // The image reader may hold the whole picture while decoding: one such
    // decode at a time.
    const auto turn = wholePictureDecodeTurn();
    const bool interlaced = format == "png" && isInterlacedPng(device);
    // Only the reader of the kind the bytes announce: with detection off,
    // Qt asks no other installed image plugin, whatever the file's name or
    // content might make it guess.
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(kPictureDecodeLimitMiB);
    if (!reader.canRead()) {
        why = QStringLiteral("damaged %1 picture").arg(QString::fromLatin1(format));
        return {};
    }
    const QSize ownSize = reader.size();
    if (ownSize.isValid() && qint64(ownSize.width()) * ownSize.height() > kMaxPicturePixels) {
        why = QStringLiteral("%1 x %2 pixels, more than %3").arg(ownSize.width()).arg(ownSize.height()).arg(kMaxPicturePixels);
        return {};
    }
    // A large picture is decoded straight to the pixels a page can show
    // where the reader can (a PNG unless interlaced): it then never holds
    // the whole picture. Any other is decoded whole, once, and brought down
    // here row by row, its corner taken from it.
    const bool straightToKept = ownSize.isValid() && keptPictureSize(ownSize) != ownSize
                                && reader.supportsOption(QImageIOHandler::ScaledSize) && !interlaced;
    if (straightToKept)
        reader.setScaledSize(keptPictureSize(ownSize));
    QImage pixels = reader.read();
    if (pixels.isNull()) {
        why = QStringLiteral("%1 picture not decoded: %2").arg(QString::fromLatin1(format), reader.errorString());
        return {};
    }
    const QSize own = ownSize.isValid() ? ownSize : pixels.size();
    if (qint64(own.width()) * own.height() > kMaxPicturePixels) {
        why = QStringLiteral("%1 x %2 pixels, more than %3").arg(own.width()).arg(own.height()).arg(kMaxPicturePixels);
        return {};
    }
    QImage corner;
    if (pixels.size() != keptPictureSize(own)) {
        if (pixels.width() < keptPictureSize(own).width() || pixels.height() < keptPictureSize(own).height())
            pixels = pixels.scaled(keptPictureSize(own), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else {
            // Only a picture larger than the kept pixels keeps a corner. A
            // reader may decode more than the size it announced (a GIF's
            // screen wider than its one image): that picture is its
            // announced size, within the bound, and needs none.
            if (keptPictureSize(own) != own) {
                const QImage::Format kept = pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
                corner = pixels.copy(QRect(QPoint(0, 0), pictureCornerSize(own))).convertToFormat(kept);
            }
            pixels = shrinkPicture(pixels, keptPictureSize(own));
        }
        if (pixels.isNull()) {
            why = QStringLiteral("no memory for %1 x %2 pixels").arg(keptPictureSize(own).width()).arg(keptPictureSize(own).height());
            return {};
        }
    }
    // A PNG decoded straight to the kept pixels: its corner is its first
    // rows, read again from the start.
    if (corner.isNull() && format == "png" && keptPictureSize(own) != own)
        corner = pngCorner(device, pictureCornerSize(own));
    return platform::Picture(pixels, own, corner);
}

// The picture read from the start of an open device of at most maxBytes,
// or a null one with the reason in why.
platform::Picture readPicture(QIODevice& device, qint64 maxBytes, QString& why)
{
    const QByteArray format = pictureFormatOf(device.peek(8));
    if (format.isEmpty()) {
        why = QStringLiteral("not a JPEG, PNG, GIF, TIFF or BMP picture");
        return {};
    }
    platform::Picture picture;
    if (format == "jpeg") {
        // Its scans are counted before the decoder reads any of them.
        const JpegScanScript script = checkJpegScans(device, maxBytes);
        if (!script.refused.isEmpty()) {
            why = script.refused;
            return {};
        }
        if (decodeJpeg(device, maxBytes, picture, why) != JpegOutcome::Decoded)
            return {};
    } else {
        picture = readWithImageReader(device, format, why);
    }
    // A picture kept with fewer pixels than its own whose corner could not
    // be read again is kept all the same, drawn from its kept pixels alone.
    if (!picture.isNull() && picture.corner.isNull() && picture.pixels.size() != picture.ownSize)
        qCInfo(platform::lcVellorin).noquote() << "picture corner not decoded: drawn from the kept pixels";
    return picture;
}

} // namespace

platform::Picture decodePicture(const QByteArray& bytes)
{
    QString why;
    QBuffer buffer;
    buffer.setData(bytes);
    platform::Picture picture;
    if (buffer.open(QIODevice::ReadOnly))
        picture = readPicture(buffer, bytes.size(), why);
    else
        why = QStringLiteral("cannot be read");
    if (picture.isNull())
        qCInfo(platform::lcVellorin).noquote() << "picture refused:" << why;
    return picture;
}

platform::Picture openPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    auto refuse = [&path](const QString& why) {
        qCInfo(platform::lcVellorin).noquote() << "picture" << path << "refused:" << why;
        return platform::Picture();
    };
    // Only regular files: a path from a data set must not make the program
    // read from a device or a pipe. The size is bounded before anything is
    // read, so a huge file is refused without reading it.
    switch (platform::checkRegularFile(path, kMaxPictureFileBytes)) {
    case platform::FileCheck::Missing:
        return refuse(QStringLiteral("no such file"));
    case platform::FileCheck::NotRegular:
        return refuse(QStringLiteral("not a regular file"));
    case platform::FileCheck::TooLarge:
        return refuse(QStringLiteral("more than %1 bytes").arg(kMaxPictureFileBytes));
    case platform::FileCheck::Regular:
        break;
    }
    const std::unique_ptr<QFile> file = platform::openRegularFile(path, kMaxPictureFileBytes);
    if (!file)
        return refuse(QStringLiteral("cannot be opened as a regular file"));
    // The file is read in pieces as it is decoded, never held whole.
    if (file->size() == 0)
        return refuse(QStringLiteral("empty"));
    QString why;
    const platform::Picture picture = readPicture(*file, kMaxPictureFileBytes, why);
    if (picture.isNull())
        return refuse(why);
    if (file->size() > kMaxPictureFileBytes)
        return refuse(QStringLiteral("grew past %1 bytes").arg(kMaxPictureFileBytes));
    return picture;
}

} // namespace pictures
