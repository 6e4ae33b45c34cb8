// The preview's paper, the centimetre rulers and the data-set list's shading,
// painted onto pictures.
#include "mainwindow/PreviewPaint.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage transparentPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

bool inked(const QImage& img, int x, int y)
{
    return qAlpha(img.pixel(x, y)) > 0;
}

// Any ink in the rectangle [x0, x1] x [y0, y1].
bool anyInk(const QImage& img, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && inked(img, x, y))
                return true;
    return false;
}

} // namespace

TEST(PreviewPaint, PaperIsWhiteOverTheWholeCanvas)
{
    QImage img(337, 391, QImage::Format_RGB32);
    img.fill(QColor(200, 0, 0));
    {
        QPainter g(&img);
        preview::fillPaper(g, 337, 391);
    }
    for (const QPoint p : {QPoint(0, 0), QPoint(336, 390), QPoint(168, 200), QPoint(336, 0)})
        EXPECT_EQ(img.pixelColor(p), QColor(255, 255, 255)) << p.x() << "," << p.y();
}

TEST(PreviewPaint, HorizontalRulerHasFourteenTicksAndTwoLabels)
{
    // The ruler canvas is 390 x 30; its base line lies at y 26.
    QImage img = transparentPicture(390, 30);
    {
        QPainter g(&img);
        preview::drawHorizontalRuler(g, 30);
    }
    // Ticks 5 long above the base line at every whole centimetre from x 10.
    for (int i = 0; i <= 13; ++i) {
        const double x = 10 + 28.34645669291339 * i;
        EXPECT_TRUE(anyInk(img, int(std::floor(x)) - 1, 22, int(std::ceil(x)) + 1, 23)) << "tick " << i;
    }
    // Nothing rises between two ticks, and there is no 15th tick.
    EXPECT_FALSE(anyInk(img, 22, 21, 26, 24));
    EXPECT_FALSE(anyInk(img, 382, 0, 389, 29));
    // The base line runs from the first tick to 378.
    EXPECT_TRUE(inked(img, 10, 26));
    EXPECT_TRUE(inked(img, 200, 26));
    EXPECT_TRUE(inked(img, 377, 26));
    // "5" stands above the 5 cm tick, "10" above the 10 cm tick, no "0".
    EXPECT_TRUE(anyInk(img, 149, 10, 156, 19));
    EXPECT_TRUE(anyInk(img, 287, 10, 300, 19));
    EXPECT_FALSE(anyInk(img, 0, 0, 20, 19));
    EXPECT_FALSE(anyInk(img, 160, 0, 280, 19));
}

TEST(PreviewPaint, VerticalRulerHasFifteenTicksAndTwoLabels)
{
    // The ruler canvas is 30 x 410; its base line lies at x 26.
    QImage img = transparentPicture(30, 410);
    {
        QPainter g(&img);
        preview::drawVerticalRuler(g, 30);
    }
    for (int i = 0; i <= 14; ++i) {
        const double y = 10 + 28.34645669291339 * i;
        EXPECT_TRUE(anyInk(img, 22, int(std::floor(y)) - 1, 23, int(std::ceil(y)) + 1)) << "tick " << i;
    }
    EXPECT_FALSE(anyInk(img, 21, 22, 24, 26));
    EXPECT_TRUE(inked(img, 26, 10));
    EXPECT_TRUE(inked(img, 26, 400));
    // Labels left of the ticks, their baselines 3 below the 5 and 10 cm ticks.
    EXPECT_TRUE(anyInk(img, 14, 146, 20, 154));
    EXPECT_TRUE(anyInk(img, 8, 288, 20, 296));
    EXPECT_FALSE(anyInk(img, 0, 160, 20, 280));
    EXPECT_FALSE(anyInk(img, 0, 0, 20, 140));
}

TEST(PreviewPaint, OddListRowsAreShadedEvenRowsAreNot)
{
    for (int row = 0; row < 6; ++row) {
        QImage cell(190, 18, QImage::Format_RGB32);
        cell.fill(Qt::white);
        bool result = true;
        {
            QPainter g(&cell);
            result = preview::paintListCellBackground(g, row, 190);
        }
        EXPECT_FALSE(result) << row;
        const QColor expected = (row % 2) ? QColor(237, 243, 254) : QColor(255, 255, 255);
        EXPECT_EQ(cell.pixelColor(0, 0), expected) << row;
        EXPECT_EQ(cell.pixelColor(189, 17), expected) << row;
    }
}
