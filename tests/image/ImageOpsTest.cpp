// Pixel operations: turns, contrast, intensity, rectangle copies.
#include "platform/image/ImageOps.h"
#include "ImageTestUtil.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace fx;
using namespace imagetest;

namespace {

// 3 x 2, every pixel named by its position.
QImage labelled() {
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, 99));
    return image;
}

QRgb at(int x, int y) {
    return qRgb(x * 10, y * 10, 99);
}

TEST(ImageOps, PositiveQuarterTurnIsCounterClockwise) {
    const QImage src = labelled();
    const QImage left = ImageOps::rotated(src, 90);
    ASSERT_EQ(left.size(), QSize(2, 3));
    EXPECT_EQ(left.pixel(0, 0), at(2, 0)); // top-right came to the top-left
    EXPECT_EQ(left.pixel(0, 2), at(0, 0)); // top-left went to the bottom-left
    EXPECT_EQ(left.pixel(1, 2), at(0, 1));

    const QImage right = ImageOps::rotated(src, -90);
    ASSERT_EQ(right.size(), QSize(2, 3));
    EXPECT_EQ(right.pixel(1, 0), at(0, 0)); // top-left went to the top-right
    EXPECT_EQ(right.pixel(0, 0), at(0, 1));
    EXPECT_EQ(right.pixel(1, 2), at(2, 0));

    const QImage half = ImageOps::rotated(src, 180);
    EXPECT_EQ(half.pixel(2, 1), at(0, 0));
    EXPECT_EQ(half.pixel(0, 0), at(2, 1));

    EXPECT_EQ(ImageOps::rotated(src, 270), right);
    EXPECT_EQ(ImageOps::rotated(src, -270), left);
    EXPECT_EQ(ImageOps::rotated(ImageOps::rotated(src, 90), -90), src);
    EXPECT_THROW(ImageOps::rotated(src, 45), Exception);
}

TEST(ImageOps, RotationSwapsResolutionAndKeepsAlpha) {
    QImage src(4, 2, QImage::Format_ARGB32);
    src.fill(qRgba(1, 2, 3, 77));
    src.setDotsPerMeterX(1000);
    src.setDotsPerMeterY(2000);
    const QImage out = ImageOps::rotated(src, 90);
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(out.pixel(1, 3)), 77);
    EXPECT_EQ(out.dotsPerMeterX(), 2000);
    EXPECT_EQ(out.dotsPerMeterY(), 1000);
}

TEST(ImageOps, ContrastAroundMidGrey) {
    const struct {
        int amount, in, out;
    } points[] = {
        {0, 37, 37},     {0, 255, 255},   {-100, 0, 128},  {-100, 255, 128}, {-50, 0, 64},
        {-50, 255, 192}, {50, 100, 72},   {50, 160, 192},  {50, 0, 0},       {50, 200, 255},
        {100, 127, 0},   {100, 129, 255}, {100, 128, 128}, {150, 129, 255},  {-300, 7, 128},
    };
    for (const auto& p : points) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.fill(qRgb(p.in, p.in, p.in));
        ImageOps::contrast(image, p.amount);
        EXPECT_EQ(qRed(image.pixel(0, 0)), p.out) << p.amount << " " << p.in;
        EXPECT_EQ(qBlue(image.pixel(0, 0)), p.out) << p.amount << " " << p.in;
    }
}

TEST(ImageOps, IntensityAddsPerChannelAndClamps) {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(10, 100, 250));
    image.setPixel(1, 0, qRgb(240, 5, 0));
    ImageOps::intensity(image, 30, -20, 10);
    EXPECT_EQ(image.pixel(0, 0), qRgb(40, 80, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 10));
    ImageOps::intensity(image, -512, 512, 0);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 255));
}

// The confirm step applies contrast, then intensity; the display shows both in
// one pass. The two must agree to the pixel.
TEST(ImageOps, OnePassAdjustEqualsContrastThenIntensity) {
    const QImage src = sample(32, 32);
    QImage stepwise = src;
    ImageOps::contrast(stepwise, 40);
    ImageOps::intensity(stepwise, 30, -10, 5);
    EXPECT_EQ(ImageOps::adjusted(src, 40, 30, -10, 5), stepwise);
    EXPECT_EQ(ImageOps::adjusted(src, 0, 0, 0, 0), src);

    QImage alpha(1, 1, QImage::Format_ARGB32);
    alpha.fill(qRgba(100, 100, 100, 40));
    ImageOps::intensity(alpha, 10, 10, 10);
    EXPECT_EQ(alpha.pixel(0, 0), qRgba(110, 110, 110, 40));
}

TEST(ImageOps, RectangleCopyTakesNegativeOffsetsAsZero) {
    QImage src(10, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src.setPixel(x, y, qRgb(x, y, 7));

    QImage dst(4, 4, QImage::Format_RGB32);
    dst.fill(Qt::white);
    ImageOps::copyRect(src, QRect(-3, 2, 4, 4), dst, QPoint(0, 0));
    EXPECT_EQ(dst.pixel(0, 0), qRgb(0, 2, 7));
    EXPECT_EQ(dst.pixel(3, 3), qRgb(3, 5, 7)); // kept its width: filled to the edge

    const QImage window = ImageOps::copied(src, QRect(-1000000, -5, 6, 3));
    ASSERT_EQ(window.size(), QSize(6, 3));
    EXPECT_EQ(window.pixel(0, 0), qRgb(0, 0, 7));
    EXPECT_EQ(window.pixel(5, 2), qRgb(5, 2, 7));

    // Past the far edge the rest stays as it was (black for a new picture).
    const QImage past = ImageOps::copied(src, QRect(8, 8, 4, 4));
    EXPECT_EQ(past.pixel(1, 1), qRgb(9, 9, 7));
    EXPECT_EQ(past.pixel(3, 3), qRgb(0, 0, 0));

    // Into a white canvas at an offset, clipped by the canvas.
    QImage canvas = ImageOps::created(QSize(12, 6), Qt::white);
    ImageOps::copyRect(src, src.rect(), canvas, QPoint(3, 1));
    EXPECT_EQ(canvas.pixel(2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(3, 1), qRgb(0, 0, 7));
    EXPECT_EQ(canvas.pixel(11, 5), qRgb(8, 4, 7));
}

TEST(ImageOps, StretchAndFill) {
    const QImage out = ImageOps::stretched(sample(16, 12), QSize(72, 54));
    EXPECT_EQ(out.size(), QSize(72, 54));
    EXPECT_TRUE(ImageOps::stretched(sample(), QSize(0, 5)).isNull());
    QImage image = sample();
    ImageOps::fill(image, QColor(1, 2, 3));
    EXPECT_EQ(image.pixel(5, 5), qRgb(1, 2, 3));
}

} // namespace
