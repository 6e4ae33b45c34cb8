// Large background pictures: a phone photo loads, is kept with no more
// pixels than the finest print of the largest page shows, and is still
// placed on the page by its own size.
#include "PageTestSupport.h"
#include "RecordingPaintDevice.h"

#include "pictures/Pictures.h"
#include "render/PageBackground.h"
#include "render/PageLayers.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>

using documents::DesignKey;
using testsupport::RecordedOp;
using testsupport::RecordingPaintDevice;

namespace {

const anniversaries::AnniversaryList kNoAnniversaries;

QByteArray be16(int n)
{
    const char b[2] = {char(n >> 8), char(n)};
    return QByteArray(b, 2);
}

// A baseline colour JPEG (three components, no subsampling) of the given
// size whose every block is mid-grey. Each Huffman table holds a single
// one-bit code (DC difference 0, end of block), so a block takes two bits:
// a 48-megapixel photo's header and decoding in about half a megabyte,
// made in no time.
QByteArray greyJpeg(int width, int height)
{
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += QByteArray("\xFF\xDB", 2) + be16(67) + QByteArray(1, '\0') + QByteArray(64, '\x01');
    jpeg += QByteArray("\xFF\xC0", 2) + be16(17) + QByteArray(1, '\x08') + be16(height) + be16(width)
            + QByteArray(1, '\x03');
    for (char id : {'\x01', '\x02', '\x03'})
        jpeg += QByteArray(1, id) + QByteArray("\x11\x00", 2);
    for (char table : {'\x00', '\x10'})
        jpeg += QByteArray("\xFF\xC4", 2) + be16(20) + QByteArray(1, table) + QByteArray(1, '\x01')
                + QByteArray(15, '\0') + QByteArray(1, '\0');
    jpeg += QByteArray("\xFF\xDA", 2) + be16(12) + QByteArray(1, '\x03');
    for (char id : {'\x01', '\x02', '\x03'})
        jpeg += QByteArray(1, id) + QByteArray(1, '\0');
    jpeg += QByteArray("\x00\x3F\x00", 3);
    const qint64 bits = qint64((width + 7) / 8) * ((height + 7) / 8) * 3 * 2;
    QByteArray data((bits + 7) / 8, '\0');
    if (bits % 8)
        data[data.size() - 1] = char(0xFF >> (bits % 8)); // the last byte is padded with ones
    return jpeg + data + QByteArray("\xFF\xD9", 2);
}

// The finest print is 360 dpi, five device units a point; the widest page
// is the CD 13x13 page (368 points), the tallest the CD 12x14 page (391).
constexpr int kMostAcross = 368 * 5;
constexpr int kMostDown = 391 * 5;

// The 48-megapixel phone photo as the program reads it, decoded once.
const platform::Picture& phonePhoto()
{
    static const platform::Picture photo = pictures::decodePicture(greyJpeg(8000, 6000));
    return photo;
}

} // namespace

TEST(LargeBackgroundPicture, IsKeptAtTheFinestPrintOfTheLargestPage)
{
    struct Case {
        QSize own;
        QSize kept;
    };
    const Case cases[] = {
        {{8000, 6000}, {kMostAcross, kMostDown}},   // a 48-megapixel phone photo
        {{1000, 700}, {1000, 700}},                 // small enough: every pixel kept
        {{kMostAcross, kMostDown}, {kMostAcross, kMostDown}},
        {{3000, 1000}, {kMostAcross, 1000}},        // only the direction that exceeds is brought down
        {{1000, 4000}, {1000, kMostDown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own.width() << " x " << c.own.height());
        const platform::Picture picture = c.own == QSize(8000, 6000)
                                              ? phonePhoto()
                                              : pictures::decodePicture(greyJpeg(c.own.width(), c.own.height()));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.ownSize, c.own);
        EXPECT_EQ(picture.pixels.size(), c.kept);
        const QColor middle = picture.pixels.pixelColor(c.kept.width() / 2, c.kept.height() / 2);
        EXPECT_NEAR(middle.red(), 128, 2);
        EXPECT_NEAR(middle.green(), 128, 2);
        EXPECT_NEAR(middle.blue(), 128, 2);
    }
}

TEST(LargeBackgroundPicture, ALargerPictureThanTheBoundIsStillRefused)
{
    // 8001 x 8000 pixels: just over the 64 million the program takes.
    EXPECT_TRUE(pictures::decodePicture(greyJpeg(8001, 8000)).isNull());
    EXPECT_FALSE(pictures::decodePicture(greyJpeg(8000, 8000)).isNull());
}

TEST(LargeBackgroundPicture, IsPlacedByItsOwnSizeAtPrintResolution)
{
    // The phone photo at actual size, one picture pixel per point, printed
    // at 360 dpi on the floppy page at (42, 41): 8000 x 6000 points from
    // the page's corner, whatever number of pixels is kept. Fitted, the
    // page (255 x 260 points) whatever the picture's size.
    const platform::Picture& photo = phonePhoto();
    ASSERT_FALSE(photo.isNull());
    const struct {
        int64_t mode;
        QRectF expected;
    } cases[] = {
        {1, {210, 205, 8000 * 5, 6000 * 5}},
        {2, {210, 205, 255 * 5, 260 * 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        documents::DesignRecord d = testsupport::pageDesign(0);
        d.set(DesignKey::pictMode, c.mode);
        d.set(DesignKey::pictKind, 1);
        d.set(DesignKey::pict, photo);
        RecordingPaintDevice device(4000, 4000);
        QPainter painter(&device);
        platform::Picture last;
        render::drawMonthPage(render::PageTarget{painter, 42, 41, 5.0},
                              testsupport::pageInputsFor(d, kNoAnniversaries), 2021, 4, last);
        painter.end();
        const auto drawn = device.opsOf(RecordedOp::Image);
        // At actual size the page's corner of the picture comes besides
        // from the pixels kept at full resolution: the widest page across
        // (368 points), the tallest down (391), at the page's corner.
        ASSERT_EQ(drawn.size(), c.mode == 1 ? 2u : 1u);
        EXPECT_EQ(drawn[0].target, c.expected);
        // Every kept pixel is drawn, stretched over that rectangle.
        EXPECT_EQ(drawn[0].source, QRectF(0, 0, kMostAcross, kMostDown));
        if (c.mode == 1) {
            EXPECT_EQ(drawn[1].target, QRectF(210, 205, 368 * 5, 391 * 5));
            EXPECT_EQ(drawn[1].source, QRectF(0, 0, 368, 391));
        }
    }
}

TEST(LargeBackgroundPicture, KeptPixelsPrintLikeThePictureItself)
{
    // A picture of four coloured quarters, once with all its pixels and
    // once kept with a quarter as many in each direction, as a large one
    // is: at 360 dpi both cover the same device pixels, each quarter in
    // its colour.
    auto quarters = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        const int w = size.width() / 2, h = size.height() / 2;
        QPainter g(&image);
        g.fillRect(0, 0, w, h, Qt::red);
        g.fillRect(w, 0, size.width() - w, h, Qt::green);
        g.fillRect(0, h, w, size.height() - h, Qt::blue);
        g.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
        return image;
    };
    const QSize own(200, 120);
    const platform::Picture whole(quarters(own));
    const platform::Picture kept(quarters(QSize(50, 30)), own);
    for (int64_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        QImage pages[2];
        int i = 0;
        for (const platform::Picture& picture : {whole, kept}) {
            documents::DesignRecord d = testsupport::pageDesign(0);
            d.set(DesignKey::pictMode, mode);
            d.set(DesignKey::pictKind, 1);
            d.set(DesignKey::pict, picture);
            QImage page(255 * 5, 260 * 5, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter g(&page);
            platform::Picture last;
            render::drawBackground(render::PageTarget{g, 0, 0, 5.0}, testsupport::pageInputsFor(d, kNoAnniversaries), 4,
                                   last);
            g.end();
            pages[i++] = page;
        }
        const QSize covered = mode == 1 ? own * 5 : QSize(255 * 5, 260 * 5);
        for (QPoint p : {QPoint(covered.width() / 4, covered.height() / 4),
                         QPoint(covered.width() * 3 / 4, covered.height() / 4),
                         QPoint(covered.width() / 4, covered.height() * 3 / 4),
                         QPoint(covered.width() * 3 / 4, covered.height() * 3 / 4),
                         QPoint(covered.width() - 1, covered.height() - 1)}) {
            const QPoint inPage(std::min(p.x(), pages[0].width() - 1), std::min(p.y(), pages[0].height() - 1));
            EXPECT_EQ(pages[1].pixelColor(inPage), pages[0].pixelColor(inPage)) << inPage.x() << "," << inPage.y();
        }
        if (mode == 1) {
            // Beyond the picture's own size the page stays white.
            EXPECT_EQ(pages[1].pixelColor(own.width() * 5, 10), QColor(Qt::white));
            EXPECT_EQ(pages[1].pixelColor(10, own.height() * 5), QColor(Qt::white));
        }
    }
}
