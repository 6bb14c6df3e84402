// Pixel operations: turns, cuts, contrast, intensity, rectangle copies, resampling.
#include "platform/image/ImageOps.h"
#include "ImageTestUtil.h"
#include "common/MemoryFull.h"
#include "platform/Exception.h"
#include "platform/image/ImageIO.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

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

// Thumbnails and fitted previews: a picture made smaller both ways is averaged
// as drawing would weigh it, so it looks as Qt's smooth scaling made it (which
// first made a premultiplied copy of the whole picture), transparent parts
// included.
TEST(ImageOps, ShrinkingLooksAsSmoothScalingDid) {
    const struct {
        QImage::Format format;
        QSize from, to;
    } cases[] = {
        {QImage::Format_ARGB32, {640, 480}, {72, 54}},
        {QImage::Format_ARGB32, {333, 217}, {160, 107}},
        {QImage::Format_ARGB32, {640, 480}, {3, 2}},
        {QImage::Format_ARGB32_Premultiplied, {640, 480}, {99, 98}},
        {QImage::Format_RGB32, {500, 300}, {72, 43}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 to %3x%4, format %5")
                         .arg(c.from.width())
                         .arg(c.from.height())
                         .arg(c.to.width())
                         .arg(c.to.height())
                         .arg(int(c.format))
                         .toStdString());
        // Clear at the top, opaque at the bottom, a fade in between.
        QImage picture(c.from, QImage::Format_ARGB32);
        for (int y = 0; y < c.from.height(); ++y)
            for (int x = 0; x < c.from.width(); ++x) {
                const int third = y * 3 / c.from.height();
                const int alpha = third == 0 ? 0 : third == 2 ? 255 : x * 255 / c.from.width();
                picture.setPixel(
                    x, y, qRgba(x * 255 / c.from.width(), y * 255 / c.from.height(), 200, alpha));
            }
        picture = picture.convertToFormat(c.format);
        const QImage shrunk = ImageOps::stretched(picture, c.to);
        ASSERT_EQ(shrunk.size(), c.to);
        EXPECT_EQ(shrunk.hasAlphaChannel(), picture.hasAlphaChannel());
        const QImage mine = shrunk.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage qt = picture.scaled(c.to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int worst = 0;
        for (int y = 0; y < c.to.height(); ++y)
            for (int x = 0; x < c.to.width(); ++x) {
                const QRgb p = mine.pixel(x, y), q = qt.pixel(x, y);
                worst =
                    std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                              std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        EXPECT_LE(worst, 3);
    }

    // Exactly: clear stays clear, and a colour beside clear pixels keeps its
    // own shade rather than darkening towards their black.
    QImage half(4, 4, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            half.setPixel(x, y, qRgba(250, 20, 10, 255));
    const QImage two = ImageOps::stretched(half, QSize(2, 2));
    EXPECT_EQ(two.pixel(0, 0), qRgba(250, 20, 10, 255));
    EXPECT_EQ(two.pixel(1, 1), qRgba(250, 20, 10, 128));
    QImage clear(8, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_EQ(qAlpha(ImageOps::stretched(clear, QSize(3, 3)).pixel(1, 1)), 0);
}

// A part of a picture is shrunk as the same part copied out would be.
TEST(ImageOps, ShrinkingAPartReadsOnlyThatPart) {
    const QImage picture = sample(300, 200);
    const QRect part(37, 21, 150, 120);
    EXPECT_EQ(ImageOps::stretched(picture, part, QSize(50, 40)),
              ImageOps::stretched(picture.copy(part), QSize(50, 40)));
    // Enlarged, and the part reaching past the picture is cut to it.
    EXPECT_EQ(ImageOps::stretched(picture, QRect(250, 150, 100, 100), QSize(100, 100)),
              picture.copy(250, 150, 50, 50)
                  .scaled(100, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A picture too large for a turned or cut copy beside it is turned and cut
// within its own memory when handed over; every pixel still lands where a
// copy would put it. Each pixel holds its own index, so any misplaced one
// shows.
TEST(ImageOps, LargePicturesTurnAndCutInPlace) {
    const int w = 7000, h = 4800; // more than half of what a picture may hold
    static_assert(qint64(w) * h * 4 * 2 > ImageIO::WorkingBytes);
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = QRgb(y * w + x);
    }
    picture.setDotsPerMeterX(1000);
    picture.setDotsPerMeterY(2000);
    // source(x, y): where the pixel at (x, y) of the result came from.
    const auto holds = [](const QImage& image, auto source) {
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QPoint from = source(x, y);
                if (row[x] != QRgb(from.y() * w + from.x()))
                    return ::testing::AssertionFailure() << "at " << x << ", " << y;
            }
        }
        return ::testing::AssertionSuccess();
    };

    // Each result lies in the memory the picture had: a copy, even one that
    // placed every pixel right, would lie elsewhere while both were held.
    const uchar* const memory = picture.constBits();
    QImage left = ImageOps::rotated(std::move(picture), 90);
    EXPECT_TRUE(picture.isNull());
    EXPECT_EQ(left.constBits(), memory);
    ASSERT_EQ(left.size(), QSize(h, w));
    EXPECT_EQ(left.dotsPerMeterX(), 2000);
    EXPECT_EQ(left.dotsPerMeterY(), 1000);
    EXPECT_TRUE(holds(left, [](int x, int y) { return QPoint(w - 1 - y, x); }));

    QImage back = ImageOps::rotated(std::move(left), -90);
    EXPECT_EQ(back.constBits(), memory);
    ASSERT_EQ(back.size(), QSize(w, h));
    EXPECT_TRUE(holds(back, [](int x, int y) { return QPoint(x, y); }));

    QImage half = ImageOps::rotated(std::move(back), 180);
    EXPECT_EQ(half.constBits(), memory);
    EXPECT_TRUE(holds(half, [](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }));

    const QRect cut(5, 3, 6990, 4796); // too large a copy to hold beside the picture
    static_assert(qint64(w) * h * 4 + qint64(6990) * 4796 * 4 > ImageIO::WorkingBytes);
    const QImage part = ImageOps::cropped(std::move(half), cut);
    EXPECT_EQ(part.constBits(), memory);
    ASSERT_EQ(part.size(), cut.size());
    EXPECT_EQ(part.dotsPerMeterX(), 1000);
    EXPECT_TRUE(holds(
        part, [&](int x, int y) { return QPoint(w - 1 - (cut.x() + x), h - 1 - (cut.y() + y)); }));

    // A picture someone else still holds is left as it was.
    QImage shared = part;
    const QImage turned = ImageOps::rotated(std::move(shared), 90);
    EXPECT_EQ(turned.pixel(0, turned.height() - 1), part.pixel(0, 0));
    EXPECT_TRUE(holds(
        part, [&](int x, int y) { return QPoint(w - 1 - (cut.x() + x), h - 1 - (cut.y() + y)); }));
}

// A turn or a cut without the memory for its copy leaves the picture handed
// over as it was, and says so.
TEST(ImageOps, TurnAndCutWithoutMemoryKeepThePicture) {
    const QImage original = sample(2000, 1500); // 12 MB: its copy fits beside it
    const struct {
        const char* name;
        std::function<QImage(QImage&&)> edit;
    } edits[] = {
        {"left", [](QImage&& p) { return ImageOps::rotated(std::move(p), 90); }},
        {"right", [](QImage&& p) { return ImageOps::rotated(std::move(p), -90); }},
        {"half", [](QImage&& p) { return ImageOps::rotated(std::move(p), 180); }},
        {"cut",
         [](QImage&& p) { return ImageOps::cropped(std::move(p), QRect(1, 1, 1900, 1400)); }},
        {"upright", [](QImage&& p) { return ImageOps::upright(std::move(p), 6); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        QImage picture = original.copy();
        const uchar* const memory = picture.constBits();
        QString told;
        {
            const MemoryFull full;
            try {
                e.edit(std::move(picture));
            } catch (const Exception& ex) {
                told = ex.message();
            }
        }
        EXPECT_TRUE(told.startsWith(QStringLiteral("内存不足"))) << told.toStdString();
        EXPECT_EQ(picture.constBits(), memory);
        EXPECT_EQ(picture, original);
        // With the memory back, the same edit goes through.
        EXPECT_FALSE(e.edit(std::move(picture)).isNull());
    }
}

// A turn that cannot be made leaves the picture handed over as it was.
TEST(ImageOps, RefusedTurnKeepsThePicture) {
    QImage picture = sample();
    EXPECT_THROW(ImageOps::rotated(std::move(picture), 45), Exception);
    EXPECT_EQ(picture, sample());
    EXPECT_EQ(ImageOps::rotated(std::move(picture), 90), ImageOps::rotated(sample(), 90));
    QImage small = sample();
    EXPECT_EQ(ImageOps::cropped(std::move(small), QRect(2, 3, 100, 4)), sample().copy(2, 3, 14, 4));
    EXPECT_TRUE(small.isNull());
}

} // namespace
