// Bringing a whole decoded picture down to the kept pixels.

#include "pictures/PictureShrink.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A picture of many narrow rows, in a palette, striped red and blue every
// 1000 rows: it is converted a band of rows at a time, so a kept row made
// from the wrong rows of the picture shows the wrong stripe.
TEST(PictureShrink, EachKeptRowIsTheMeanOfThePictureRowsItCovers)
{
    const int width = 2, height = 100000, stripe = 1000;
    QImage whole(width, height, QImage::Format_Indexed8);
    whole.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < height; ++y)
        std::fill_n(whole.scanLine(y), width, uchar((y / stripe) % 2));

    const QSize kept(1, 1955);
    const QImage out = pictures::shrinkPicture(whole, kept);
    ASSERT_EQ(out.size(), kept);
    int pure = 0;
    for (int k = 0; k < kept.height(); ++k) {
        // The picture rows [first, last] this kept row covers.
        const int64_t first = int64_t(k) * height / kept.height();
        const int64_t last = (int64_t(k + 1) * height - 1) / kept.height();
        const QColor colour = out.pixelColor(0, k);
        if (first / stripe == last / stripe) {
            ++pure;
            const bool red = (first / stripe) % 2 == 0;
            EXPECT_EQ(colour, red ? QColor(255, 0, 0) : QColor(0, 0, 255)) << "kept row " << k;
        } else {
            // Across a stripe's edge: a blend of the two, never green.
            EXPECT_EQ(colour.green(), 0) << "kept row " << k;
            EXPECT_NEAR(colour.red() + colour.blue(), 255, 1) << "kept row " << k;
        }
    }
    EXPECT_GT(pure, kept.height() / 2);
}

} // namespace
