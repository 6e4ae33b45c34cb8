// A background picture larger than the pixels the program keeps shows its
// top-left corner at actual size, one picture pixel a point: that corner
// is drawn from the file's own pixels, in every kind of picture file, at
// the preview's scale and at the 360 dpi print's.
#include "PageTestSupport.h"
#include "RecordingPaintDevice.h"
#include "tests/support/JpegMaking.h"

#include "pictures/Pictures.h"
#include "render/PageBackground.h"
#include "render/PageLayers.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>
#include <png.h>

using documents::DesignKey;

namespace {

const anniversaries::AnniversaryList kNoAnniversaries;

// Larger than the kept 1840 x 1955 in both directions; grey, with a
// checkerboard of single black and white pixels in its top-left 16 x 16.
constexpr int kWidth = 2400;
constexpr int kHeight = 2000;
constexpr int kBoard = 16;

bool blackAt(int x, int y)
{
    return (x + y) % 2 == 0;
}

QImage boardPicture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    for (int y = 0; y < kBoard; ++y)
        for (int x = 0; x < kBoard; ++x)
            image.setPixel(x, y, blackAt(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

QByteArray written(const QImage& image, const char* format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushPng(png_structp) {}

// An interlaced (Adam7) PNG, which Qt's writer does not make.
QByteArray interlacedPng(const QImage& image)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write";
        return {};
    }
    png_set_write_fn(png, &bytes, appendPng, flushPng);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < rgb.height(); ++y)
            png_write_row(png, const_cast<png_bytep>(rgb.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A GIF whose picture data is stored without compression: two-bit colour
// codes, each pair after a clear code, so the LZW table never grows.
QByteArray plainGif(const QImage& image)
{
    auto le16 = [](int n) { return QByteArray(1, char(n & 0xFF)) + QByteArray(1, char(n >> 8)); };
    QByteArray gif("GIF89a");
    gif += le16(image.width()) + le16(image.height()) + QByteArray("\x81\x00\x00", 3);
    gif += QByteArray("\x00\x00\x00\xFF\xFF\xFF\x80\x80\x80\x00\x00\x00", 12); // black, white, grey
    gif += QByteArray(1, '\x2C') + le16(0) + le16(0) + le16(image.width()) + le16(image.height()) + QByteArray(1, '\0');
    gif += QByteArray(1, '\x02');
    QByteArray data;
    uint32_t bits = 0;
    int held = 0;
    auto code = [&](uint32_t c) {
        bits |= c << held;
        held += 3;
        while (held >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            held -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, ++n) {
            if (n % 2 == 0)
                code(4);
            const QRgb p = image.pixel(x, y);
            code(qRed(p) == 0 ? 0 : qRed(p) == 255 ? 1 : 2);
        }
    code(5);
    if (held > 0)
        data += char(bits & 0xFF);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size()) + block;
    }
    return gif + QByteArray("\x00\x3B", 2);
}

// A CMYK JPEG, stored inverted as Adobe's programs store CMYK (as YCCK when
// asked, and progressive when asked).
QByteArray cmykJpeg(const QImage& image, J_COLOR_SPACE stored = JCS_CMYK, bool progressive = false)
{
    testsupport::MemoryJpegEncoder encoder;
    jpeg_compress_struct& info = encoder.info;
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    jpeg_set_quality(&info, 100, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(image.width()) * 4);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qRed(image.pixel(x, y));
            row[size_t(x) * 4 + 0] = 255;
            row[size_t(x) * 4 + 1] = 255;
            row[size_t(x) * 4 + 2] = 255;
            row[size_t(x) * 4 + 3] = (unsigned char)grey;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    return encoder.finished();
}

// The page with the picture at actual size, or fitted, at a scale.
QImage pageWith(const platform::Picture& picture, int64_t mode, double scale)
{
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::pictMode, mode);
    d.set(DesignKey::pictKind, 1);
    d.set(DesignKey::pict, picture);
    QImage page(int(255 * scale), int(260 * scale), QImage::Format_RGB32);
    page.fill(Qt::red);
    QPainter g(&page);
    platform::Picture last;
    render::drawBackground(render::PageTarget{g, 0, 0, scale}, testsupport::pageInputsFor(d, kNoAnniversaries), 4,
                           last);
    g.end();
    return page;
}

struct Kind {
    const char* name;
    std::function<QByteArray()> bytes;
};

std::vector<Kind> everyKind()
{
    return {
        {"baseline JPEG", [] { return written(boardPicture(), "jpeg"); }},
        {"progressive JPEG", [] { return written(boardPicture(), "jpeg", true); }},
        // A file lacking only its end marker is whole: its corner too.
        {"progressive JPEG without its end marker", [] { return written(boardPicture(), "jpeg", true).chopped(2); }},
        {"CMYK JPEG", [] { return cmykJpeg(boardPicture()); }},
        {"progressive CMYK JPEG", [] { return cmykJpeg(boardPicture(), JCS_CMYK, true); }},
        {"YCCK JPEG", [] { return cmykJpeg(boardPicture(), JCS_YCCK); }},
        {"PNG", [] { return written(boardPicture(), "png"); }},
        {"interlaced PNG", [] { return interlacedPng(boardPicture()); }},
        {"GIF", [] { return plainGif(boardPicture()); }},
        {"TIFF", [] { return written(boardPicture(), "tiff"); }},
        {"BMP", [] { return written(boardPicture(), "bmp"); }},
    };
}

} // namespace

TEST(LargePictureCorner, ActualSizeShowsTheFilesOwnPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Kind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        const QByteArray bytes = kind.bytes();
        const QString path = dir.filePath(QStringLiteral("picture"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(fromFile ? "from a file" : "from bytes");
            const platform::Picture picture = fromFile ? pictures::openPicture(path) : pictures::decodePicture(bytes);
            ASSERT_FALSE(picture.isNull());
            ASSERT_EQ(picture.ownSize, QSize(kWidth, kHeight));
            // Kept with fewer pixels, as any picture past the bound.
            EXPECT_EQ(picture.pixels.size(), QSize(1840, 1955));
            // One picture pixel a point: at the preview's scale each pixel
            // of the checkerboard is one device pixel, at the print's five.
            for (const int scale : {1, 5}) {
                SCOPED_TRACE(scale);
                const QImage page = pageWith(picture, 1, scale);
                int wrong = 0;
                for (int y = 0; y < kBoard; ++y)
                    for (int x = 0; x < kBoard; ++x) {
                        const QColor seen = page.pixelColor(x * scale + scale / 2, y * scale + scale / 2);
                        const bool ok = blackAt(x, y) ? seen.lightness() < 64 : seen.lightness() > 191;
                        wrong += ok ? 0 : 1;
                    }
                EXPECT_EQ(wrong, 0);
                // Past the checkerboard, the picture's grey to the page's edge.
                for (const QPoint p : {QPoint(kBoard * scale + 2, 2), QPoint(page.width() - 1, page.height() - 1)})
                    EXPECT_NEAR(page.pixelColor(p).lightness(), 128, 3) << p.x() << "," << p.y();
            }
        }
    }
}

TEST(LargePictureCorner, FittedPicturesAndPicturesWithinTheBoundKeepNoCorner)
{
    // Fitted, the page shows the whole picture brought down: the corner's
    // detail is averaged as before, whichever pixels the picture keeps.
    const platform::Picture large = pictures::decodePicture(written(boardPicture(), "png"));
    ASSERT_FALSE(large.isNull());
    platform::Picture withoutCorner = large;
    withoutCorner.corner = QImage();
    for (const double scale : {1.0, 5.0})
        EXPECT_EQ(pageWith(large, 2, scale), pageWith(withoutCorner, 2, scale)) << scale;

    // A picture within the bound is kept whole: no second copy of a corner.
    const platform::Picture small = pictures::decodePicture(written(boardPicture().copy(0, 0, 1840, 1955), "png"));
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small.pixels.size(), small.ownSize);
    EXPECT_TRUE(small.corner.isNull());

    // A GIF whose screen (27393 x 1) is wider than its one 1 x 1 image: the
    // reader announces the image's size and decodes the screen. The picture
    // is the size announced, within the bound, and keeps no corner either.
    const platform::Picture wideScreen = pictures::decodePicture(
        QByteArray::fromBase64("R0lGODlhAWsBAIAAAAAA/////yH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
    ASSERT_FALSE(wideScreen.isNull());
    EXPECT_EQ(wideScreen.ownSize, QSize(1, 1));
    EXPECT_EQ(wideScreen.pixels.size(), QSize(1, 1));
    EXPECT_TRUE(wideScreen.corner.isNull());
}

TEST(LargePictureCorner, TheCornerIsNotLaidOverTheKeptPixels)
{
    // A half-transparent picture: the corner's pixels are drawn once, not
    // over the kept pixels, so under the corner the page shows the same
    // blend as beside it.
    QImage kept(100, 100, QImage::Format_ARGB32);
    kept.fill(QColor(0, 0, 0, 128));
    QImage corner(40, 40, QImage::Format_ARGB32);
    corner.fill(QColor(0, 0, 0, 128));
    const platform::Picture picture(kept, QSize(400, 400), corner);
    const QImage page = pageWith(picture, 1, 1.0);
    EXPECT_EQ(page.pixelColor(10, 10), page.pixelColor(100, 100));
    EXPECT_EQ(page.pixelColor(39, 39), page.pixelColor(41, 41));
}
