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

// A picture kept with fewer pixels than its own size also keeps its
// top-left corner at full resolution, read from the file again by `read`.
// Should that fail, the picture is kept all the same, drawn from its kept
// pixels alone.
template <typename Read>
void addCorner(platform::Picture& picture, Read read)
{
    if (picture.pixels.size() == picture.ownSize)
        return;
    picture.corner = read(pictureCornerSize(picture.ownSize));
    if (picture.corner.isNull())
        qCInfo(platform::lcVellorin).noquote() << "picture corner not decoded: drawn from the kept pixels";
}

// The picture of the bytes, or a null one with the reason in why.
platform::Picture decodePicture(const QByteArray& bytes, QString& why)
{
    const QByteArray format = pictureFormatOf(bytes);
    if (format.isEmpty()) {
        why = QStringLiteral("not a JPEG, PNG, GIF, TIFF or BMP picture");
        return {};
    }
    if (format == "jpeg") {
        // Before any reader touches it, whichever will decode it.
        const JpegScanScript script = checkJpegScans(bytes);
        if (!script.refused.isEmpty()) {
            why = script.refused;
            return {};
        }
        platform::Picture picture;
        const JpegOutcome outcome = decodeJpeg(bytes, picture, why);
        if (outcome == JpegOutcome::Decoded) {
            addCorner(picture, [&bytes](QSize corner) { return jpegCorner(bytes, corner); });
            return picture;
        }
        if (outcome == JpegOutcome::Refused)
            return {};
    }
    // The image reader may hold the whole picture while decoding: one such
    // decode at a time.
    const auto turn = wholePictureDecodeTurn();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot be read");
        return {};
    }
    // Only the reader of the kind the bytes announce: with detection off,
    // Qt asks no other installed image plugin, whatever the file's name or
    // content might make it guess.
    QImageReader reader(&buffer, format);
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
    // where the reader can (JPEG, and PNG unless interlaced): it then never
    // holds the whole picture. Any other is decoded whole, once, and brought
    // down here row by row, its corner taken from it.
    const bool straightToKept = ownSize.isValid() && keptPictureSize(ownSize) != ownSize
                                && reader.supportsOption(QImageIOHandler::ScaledSize)
                                && !(format == "png" && isInterlacedPng(bytes));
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
    platform::Picture picture(pixels, own, corner);
    if (picture.corner.isNull()) {
        addCorner(picture, [&bytes, &format](QSize size) {
            if (format == "png")
                return pngCorner(bytes, size);
            // A CMYK JPEG: the reader decodes only the rows and columns asked.
            QBuffer again;
            again.setData(bytes);
            if (!again.open(QIODevice::ReadOnly))
                return QImage();
            QImageReader cornerReader(&again, format);
            cornerReader.setAutoDetectImageFormat(false);
            cornerReader.setDecideFormatFromContent(false);
            cornerReader.setAllocationLimit(kPictureDecodeLimitMiB);
            cornerReader.setClipRect(QRect(QPoint(0, 0), size));
            const QImage read = cornerReader.read();
            return read.size() == size ? read : QImage();
        });
    }
    return picture;
}

} // namespace

platform::Picture decodePicture(const QByteArray& bytes)
{
    QString why;
    const platform::Picture picture = decodePicture(bytes, why);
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
    // A JPEG (a photo, most often) is read in pieces as it is decoded.
    if (pictureFormatOf(file->peek(3)) == "jpeg") {
        const JpegScanScript script = checkJpegScans(*file, kMaxPictureFileBytes);
        if (!script.refused.isEmpty())
            return refuse(script.refused);
        platform::Picture picture;
        QString why;
        const JpegOutcome outcome = decodeJpeg(*file, kMaxPictureFileBytes, picture, why);
        if (outcome == JpegOutcome::Decoded) {
            addCorner(picture, [&file](QSize corner) {
                return file->seek(0) ? jpegCorner(*file, kMaxPictureFileBytes, corner) : QImage();
            });
            return picture;
        }
        if (outcome == JpegOutcome::Refused)
            return refuse(why);
        if (!file->seek(0))
            return refuse(QStringLiteral("cannot be read again"));
    }
    const QByteArray bytes = file->read(kMaxPictureFileBytes + 1);
    if (bytes.size() > kMaxPictureFileBytes)
        return refuse(QStringLiteral("grew past %1 bytes").arg(kMaxPictureFileBytes));
    if (bytes.isEmpty())
        return refuse(QStringLiteral("empty"));
    QString why;
    const platform::Picture picture = decodePicture(bytes, why);
    if (picture.isNull())
        return refuse(why);
    return picture;
}

} // namespace pictures
