// The background picture under a page: actual size and fitted rectangles at
// any origin and scale, and the per-month picture that a month without its
// own borrows from the one found last.
#include "RecordingPaintDevice.h"
#include "PageTestSupport.h"

#include "mainwindow/Window1.h"
#include "render/PageBackground.h"
#include "render/PageLayers.h"

#include <gtest/gtest.h>

using documents::DesignKey;

using testsupport::RecordedOp;
using testsupport::RecordingPaintDevice;

namespace {

// A default-made list, handed to every page built in these tests, so that each page is drawn from
// its design alone.
const anniversaries::AnniversaryList kNoAnniversaries;

// Format_RGB32 holds no alpha, so every pixel of the picture is opaque and compares equal by
// colour and by QImage equality.
QImage solid(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// The pictures the page drew, in order.
std::vector<RecordedOp> drawnPictures(const documents::DesignRecord& d, int64_t month, platform::Picture& last,
                                      double scale = 1.0, int64_t left = 0, int64_t top = 0)
{
    // Draws one month of 2021 onto a recording device and keeps only the image operations, in the
    // order they were drawn. last is read and written by drawMonthPage, so a caller that passes
    // the same Picture again carries what an earlier month found.
    const render::PageInputs in = testsupport::pageInputsFor(d, kNoAnniversaries);
    // 4000 points on a side holds the largest target below: the fitted page at scale 5 from origin
    // 42,41 ends at 210 + 1275 = 1485.
    RecordingPaintDevice device(4000, 4000);
    QPainter painter(&device);
    render::drawMonthPage(render::PageTarget{painter, left, top, scale}, in, 2021, month, last);
    painter.end();
    return device.opsOf(RecordedOp::Image);
}

// Mode 1 draws at actual size and mode 2 fits the page, as the cases below show; kind 1 uses the
// one picture in pict for every month.
documents::DesignRecord withPicture(int64_t size, int64_t mode, const QImage& picture)
{
    documents::DesignRecord d = testsupport::pageDesign(size);
    d.set(DesignKey::pictMode, mode);
    d.set(DesignKey::pictKind, 1);
    d.set(DesignKey::pict, picture);
    return d;
}

TEST(PageBackground, LandsOnTheActualSizeOrFittedRectangle)
{
    // Each case gives a page size index, a picture mode and size, and the scale and origin the
    // page is drawn at; expected is the target in device coordinates.
    struct Case {
        int64_t size;
        int64_t mode;
        QSize picture;
        double scale;
        int64_t left, top;
        QRectF expected;
    };
    // The origin is scaled with the page: fitted size 0 at scale 5 from (42, 41) starts at 42×5 =
    // 210, 41×5 = 205 and spans 255×5 = 1275 by 260×5 = 1300.
    const std::vector<Case> cases = {
        // Fitted: the whole page, proportions not kept.
        {0, 2, {100, 50}, 1.0, 0, 0, {0, 0, 255, 260}},
        {2, 2, {100, 50}, 1.0, 0, 0, {0, 0, 337, 391}},
        {0, 2, {100, 50}, 5.0, 42, 41, {210, 205, 1275, 1300}},
        // Actual size: one picture pixel per point.
        {0, 1, {100, 50}, 1.0, 0, 0, {0, 0, 100, 50}},
        {0, 1, {100, 50}, 5.0, 0, 0, {0, 0, 500, 250}},
        {1, 1, {100, 50}, 5.0, 42, 41, {210, 205, 500, 250}},
        // Larger than the page: not clipped to it.
        {0, 1, {400, 300}, 1.0, 0, 0, {0, 0, 400, 300}},
    };
    for (const Case& c : cases) {
        QImage picture = solid(c.picture.width(), c.picture.height(), Qt::red);
        picture.setDotsPerMeterX(11811); // declares 300 dpi: still a pixel per point
        picture.setDotsPerMeterY(11811);
        // A fresh Picture for each case, so that no case draws a picture left by the one before
        // it.
        platform::Picture last;
        const auto pictures = drawnPictures(withPicture(c.size, c.mode, picture), 4, last, c.scale, c.left, c.top);
        ASSERT_EQ(pictures.size(), 1u) << c.size << "/" << c.mode;
        EXPECT_EQ(pictures[0].target, c.expected) << c.size << "/" << c.mode << " scale " << c.scale;
        // The whole picture is always the source, whatever the target size.
        EXPECT_EQ(pictures[0].source, QRectF(QPointF(0, 0), QSizeF(c.picture)));
    }
}

TEST(PageBackground, FittedPictureCoversThePagePixels)
{
    // The white image is larger than the 255×260 page, so that the pixels just past the page's
    // right and bottom edges show where the fitted picture stops.
    QImage image = testsupport::whitePage(300, 300);
    QPainter painter(&image);
    platform::Picture last;
    const documents::DesignRecord d = withPicture(0, 2, solid(10, 10, Qt::red));
    render::drawMonthPage(render::PageTarget{painter, 0, 0, 1.0}, testsupport::pageInputsFor(d, kNoAnniversaries),
                          2021, 4, last);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    // (254, 259) is the page's last pixel and is still red; x = 255 and y = 260 lie outside it and
    // stay white.
    EXPECT_EQ(image.pixelColor(254, 259), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(255, 100), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(100, 260), QColor(Qt::white));
}

TEST(PageBackground, NoPictureWithoutModeOrSource)
{
    // last starts blue. Had the per-month lookup run, it would have stored one of the green month
    // pictures there.
    platform::Picture last = solid(3, 3, Qt::blue);
    const platform::Picture remembered = last;

    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::pictKind, 2);
    for (int m = 1; m <= 12; ++m)
        d.set(*documents::monthPictKey(m), solid(2, 2, Qt::green));
    d.set(DesignKey::pictMode, 0);
    EXPECT_TRUE(drawnPictures(d, 5, last).empty());
    EXPECT_EQ(last, remembered); // the lookup did not even run

    // Kind 1 with no pict: nothing is drawn, and last still holds the blue picture.
    d = testsupport::pageDesign(0);
    d.set(DesignKey::pictMode, 2);
    d.set(DesignKey::pictKind, 1); // one picture, but none loaded
    EXPECT_TRUE(drawnPictures(d, 5, last).empty());
    EXPECT_EQ(last, remembered);

    // Kind 0 draws nothing, even with pict loaded.
    d.set(DesignKey::pictKind, 0);
    d.set(DesignKey::pict, solid(2, 2, Qt::green));
    EXPECT_TRUE(drawnPictures(d, 5, last).empty());
}

TEST(PageBackground, MonthWithoutItsOwnPictureTakesTheOneFoundLast)
{
    documents::DesignRecord d = testsupport::pageDesign(0);
    d.set(DesignKey::pictMode, 2);
    d.set(DesignKey::pictKind, 2);
    const QImage february = solid(7, 7, Qt::magenta);
    d.set(DesignKey::pict2, february);

    // A year from January: January has nothing yet, March to December show
    // February's picture.
    platform::Picture last;
    // January, with an empty last, finds no picture. February finds its own and stores it in last,
    // and each later month borrows it.
    EXPECT_TRUE(drawnPictures(d, 1, last).empty());
    for (int m = 2; m <= 12; ++m) {
        const auto pictures = drawnPictures(d, m, last);
        ASSERT_EQ(pictures.size(), 1u) << m;
        EXPECT_EQ(pictures[0].image, february) << m;
    }

    // A later design without its own picture for the month keeps showing it.
    documents::DesignRecord other = testsupport::pageDesign(0);
    // Mode 1 with no month pictures: the February picture kept in last is drawn at its own 7×7
    // size from the origin.
    other.set(DesignKey::pictMode, 1);
    other.set(DesignKey::pictKind, 2);
    const auto pictures = drawnPictures(other, 1, last);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].image, february);
    EXPECT_EQ(pictures[0].target, QRectF(0, 0, 7, 7));
}

TEST(PageBackground, WindowRemembersThePerMonthPicture)
{
    // The window's pPicBG serves as last, so the remembered picture lives with the window between
    // calls.
    Window1 window;
    window.pDataset = testsupport::pageDesign(0);
    const QImage october = solid(5, 5, Qt::cyan);
    window.pDataset.set(DesignKey::pict10, october);
    // September comes before any picture is found, so the result is null. November borrows
    // October's picture, and pPicBG keeps it.
    EXPECT_TRUE(render::pictureForMonth(window.pDataset, 9, window.pPicBG).isNull());
    EXPECT_EQ(render::pictureForMonth(window.pDataset, 10, window.pPicBG), october);
    EXPECT_EQ(render::pictureForMonth(window.pDataset, 11, window.pPicBG), october);
    EXPECT_EQ(window.pPicBG, october);
}

} // namespace
