#include "pictures/PictureCorner.h"

#include "pictures/Pictures.h"
#include "pictures/JpegDeviceSource.h"
#include "pictures/JpegPicture.h"

#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace pictures {

namespace {

constexpr int kCornerWidth = kLargestPageWidth;
constexpr int kCornerHeight = kLargestPageHeight;

// ---- JPEG -----------------------------------------------------------------

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the setjmp of the step that failed. The steps
// below are plain functions whose locals have no destructors.
struct CornerErrors {
    jpeg_error_mgr manager;  // first: libjpeg sees only this part
    std::jmp_buf jump;
    bool endedEarly;
};

void failCorner(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<CornerErrors*>(info->err)->jump, 1);
}

void noteCorner(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<CornerErrors*>(info->err)->endedEarly = true;
}

struct CornerJob {
    jpeg_decompress_struct info;
    CornerErrors errors;
    bool created;
};

bool readCornerHeader(CornerJob* job, jpeg_source_mgr* source, const unsigned char* data, unsigned long size)
{
    job->info.err = jpeg_std_error(&job->errors.manager);
    job->errors.manager.error_exit = failCorner;
    job->errors.manager.emit_message = noteCorner;
    if (setjmp(job->errors.jump))
        return false;
    jpeg_create_decompress(&job->info);
    job->created = true;
    // As for the kept pixels: a progressive picture holds its coefficients
    // (up to 6 bytes a pixel) until its last scan; beyond a ceiling above
    // that for the largest picture allowed, libjpeg fails.
    job->info.mem->max_memory_to_use = long(kMaxPicturePixels * 6 * 5 / 4);
    if (source)
        job->info.src = source;
    else
        jpeg_mem_src(&job->info, data, size);
    jpeg_read_header(&job->info, TRUE);
    return true;
}

// Starts a full-scale decode of only the columns [0, width) (libjpeg widens
// them to whole blocks; a block more is asked so the last column wanted is
// made with its right-hand neighbours, as in a decode of the whole width).
bool startCornerDecode(CornerJob* job, int width)
{
    if (setjmp(job->errors.jump))
        return false;
    jpeg_start_decompress(&job->info);
    JDIMENSION left = 0;
    auto across = JDIMENSION(std::min<int64_t>(int64_t(width) + 16, job->info.output_width));
    if (across < job->info.output_width)
        jpeg_crop_scanline(&job->info, &left, &across);
    return true;
}

bool readCornerRow(CornerJob* job, unsigned char* row)
{
    if (setjmp(job->errors.jump))
        return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&job->info, rows, 1) == 1;
}

QImage jpegCorner(jpeg_source_mgr* source, const QByteArray* bytes, QSize cornerSize)
{
    CornerJob job{};
    struct Release {
        CornerJob& job;
        ~Release()
        {
            if (job.created)
                jpeg_destroy_decompress(&job.info);
        }
    } release{job};
    const auto* data = bytes ? reinterpret_cast<const unsigned char*>(bytes->constData()) : nullptr;
    if (!readCornerHeader(&job, source, data, bytes ? (unsigned long)bytes->size() : 0))
        return {};
    const QSize own(int(job.info.image_width), int(job.info.image_height));
    if (cornerSize.isEmpty() || cornerSize.width() > own.width() || cornerSize.height() > own.height())
        return {};
    switch (job.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        break;
    default:
        return {};
    }
    job.info.out_color_space = JCS_RGB;
    job.info.dct_method = JDCT_ISLOW;
    // A progressive picture makes its first row only after reading every
    // scan, holding the whole picture's coefficients meanwhile.
    std::unique_lock<std::mutex> turn;
    if (job.info.progressive_mode)
        turn = wholePictureDecodeTurn();
    if (!startCornerDecode(&job, cornerSize.width()) || job.info.output_components != 3
        || int(job.info.output_width) < cornerSize.width())
        return {};
    QImage corner(cornerSize, QImage::Format_RGB32);
    if (corner.isNull())
        return {};
    std::vector<unsigned char> row(size_t(job.info.output_width) * 3);
    for (int y = 0; y < cornerSize.height(); ++y) {
        if (!readCornerRow(&job, row.data()) || job.errors.endedEarly)
            return {};
        auto* out = reinterpret_cast<QRgb*>(corner.scanLine(y));
        const unsigned char* p = row.data();
        for (int x = 0; x < cornerSize.width(); ++x, p += 3)
            out[x] = qRgb(p[0], p[1], p[2]);
    }
    // The rest of the file is not needed: destroying the decoder ends it.
    return corner;
}

// ---- PNG ------------------------------------------------------------------

struct PngBytes {
    const QByteArray* bytes;
    qsizetype at;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* from = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (qsizetype(count) > from->bytes->size() - from->at)
        png_error(png, "the file ends before the picture does");
    std::copy_n(from->bytes->constData() + from->at, count, reinterpret_cast<char*>(out));
    from->at += qsizetype(count);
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

QImage jpegCorner(const QByteArray& bytes, QSize cornerSize)
{
    return jpegCorner(nullptr, &bytes, cornerSize);
}

QImage jpegCorner(QIODevice& device, qint64 maxBytes, QSize cornerSize)
{
    JpegDeviceSource source(device, maxBytes);
    return jpegCorner(source.manager(), nullptr, cornerSize);
}

bool isInterlacedPng(const QByteArray& bytes)
{
    // The signature, then the header chunk: length, "IHDR", width, height,
    // bit depth, colour type, compression, filter, interlace method.
    return bytes.size() > 28 && bytes.startsWith("\x89PNG\r\n\x1A\n") && bytes.mid(12, 4) == "IHDR" && bytes[28] != 0;
}

QImage pngCorner(const QByteArray& bytes, QSize cornerSize)
{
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
    PngBytes from{&bytes, 0};
    png_set_read_fn(png, &from, readPngBytes);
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
