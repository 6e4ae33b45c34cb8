#include "pictures/PictureCorner.h"

#include "pictures/Pictures.h"

#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include <png.h>

namespace pictures {

namespace {

constexpr int kCornerWidth = kLargestPageWidth;
constexpr int kCornerHeight = kLargestPageHeight;

// libpng reads from the device through this, as much as it needs at a
// time (a file is read through its own buffer).
void readPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(out), qint64(count)) != qint64(count))
        png_error(png, "the file ends before the picture does");
}

void failPng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void notePng(png_structp, png_const_charp) {}

// The libpng steps; each returns false when libpng failed. Their locals
// have no destructors, as libpng leaves them by a long jump.
bool readPngHeader(png_structp png, png_infop info, bool& interlaced)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, 1000000, 1000000);
    png_read_info(png, info);
    interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (interlaced)
        return true;
    // Every kind of PNG as 8-bit red, green, blue and alpha, as the image
    // reader shows it (no gamma applied).
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return true;
}

bool readPngRow(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_row(png, row, nullptr);
    return true;
}

} // namespace

QSize pictureCornerSize(QSize ownSize)
{
    return QSize(std::min(ownSize.width(), kCornerWidth), std::min(ownSize.height(), kCornerHeight));
}

bool isInterlacedPng(QIODevice& device)
{
    // The signature, then the header chunk: length, "IHDR", width, height,
    // bit depth, colour type, compression, filter, interlace method.
    const QByteArray head = device.peek(29);
    return head.size() == 29 && head.startsWith("\x89PNG\r\n\x1A\n") && head.mid(12, 4) == "IHDR" && head[28] != 0;
}

QImage pngCorner(QIODevice& device, QSize cornerSize)
{
    if (!device.seek(0))
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, notePng);
    if (!png)
        return {};
    png_infop info = png_create_info_struct(png);
    struct Release {
        png_structp& png;
        png_infop& info;
        ~Release() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    } release{png, info};
    if (!info)
        return {};
    png_set_read_fn(png, &device, readPngBytes);
    bool interlaced = false;
    if (!readPngHeader(png, info, interlaced) || interlaced)
        return {};
    const auto width = qint64(png_get_image_width(png, info));
    const auto height = qint64(png_get_image_height(png, info));
    if (cornerSize.isEmpty() || cornerSize.width() > width || cornerSize.height() > height
        || qint64(png_get_rowbytes(png, info)) != width * 4)
        return {};
    QImage corner(cornerSize, QImage::Format_ARGB32);
    if (corner.isNull())
        return {};
    std::vector<png_byte> row(size_t(width) * 4);
    bool opaque = true;
    for (int y = 0; y < cornerSize.height(); ++y) {
        if (!readPngRow(png, row.data()))
            return {};
        auto* out = reinterpret_cast<QRgb*>(corner.scanLine(y));
        const png_byte* p = row.data();
        for (int x = 0; x < cornerSize.width(); ++x, p += 4) {
            out[x] = qRgba(p[0], p[1], p[2], p[3]);
            opaque = opaque && p[3] == 0xFF;
        }
    }
    // The rest of the rows are not needed: destroying the reader ends it.
    if (opaque)
        corner.reinterpretAsFormat(QImage::Format_RGB32);
    return corner;
}

} // namespace pictures
