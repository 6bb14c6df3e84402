// Run-length coded bitmaps (RLE8, RLE4) as the format defines them: runs,
// literal runs, end of line, delta and end of bitmap, with the pixels they
// skip left transparent; data that stops early or leaves the bitmap refused.
#include "ImageTestUtil.h"
#include "common/TempDir.h"
#include "platform/Exception.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace fx;
using namespace imagetest;

namespace {

QByteArray palette() {
    QByteArray p;
    for (QRgb c : LetterColours)
        p.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    return p;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

TEST(BitmapRuns, DecodeAsTheFormatDefinesThem) {
    const struct {
        const char* name;
        int width, height, bpp;
        QByteArray data;
        std::vector<std::string> rows; // top to bottom
    } cases[] = {
        // Rows bottom-up: a run, end of line, a literal run padded to 16 bits
        // and a run, end of line, end of bitmap.
        {"rle8 runs and literals",
         4,
         2,
         8,
         bytes({4, 1, 0, 0, 0, 3, 0, 2, 3, 0, 1, 0, 0, 0, 0, 1}),
         {"rbkr", "gggg"}},
        // A delta right 1 and down 1, then the bitmap ends early: what was
        // skipped is transparent.
        {"rle8 delta and early end",
         4,
         3,
         8,
         bytes({2, 2, 0, 2, 1, 1, 1, 0, 0, 0, 0, 1}),
         {"....", "...r", "bb.."}},
        // A line ended early.
        {"rle8 short line", 3, 2, 8, bytes({1, 3, 0, 0, 3, 2, 0, 1}), {"bbb", "k.."}},
        // Runs alternate the two nibbles of their byte.
        {"rle4 runs", 5, 1, 4, bytes({5, 0x12, 0, 0, 0, 1}), {"gbgbg"}},
        // A literal run of five pixels in three bytes, padded to four.
        {"rle4 literal",
         5,
         2,
         4,
         bytes({0, 5, 0x01, 0x23, 0x00, 0, 0, 0, 5, 0x30, 0, 1}),
         {"krkrk", "rgbkr"}},
        {"rle4 delta", 4, 2, 4, bytes({0, 2, 2, 1, 2, 0x33, 0, 1}), {"..kk", "...."}},
        // The data may stop once every line has ended.
        {"rle8 without end of bitmap", 2, 1, 8, bytes({2, 0, 0, 0}), {"rr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file =
            bmp(c.width, c.height, c.bpp, c.bpp == 8 ? 1 : 2, palette(), c.data);
        const QImage image = ImageIO::decode(file, ImageFormat::Bmp);
        EXPECT_EQ(lettersOf(image), c.rows);
        const bool skips = std::any_of(c.rows.begin(), c.rows.end(), [](const std::string& r) {
            return r.find('.') != std::string::npos;
        });
        EXPECT_EQ(image.format(), skips ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
}

TEST(BitmapRuns, DataThatStopsEarlyOrLeavesTheBitmapIsRefused) {
    const struct {
        const char* name;
        int width, height;
        QByteArray data;
    } cases[] = {
        {"cut in the last line", 4, 2, bytes({4, 1, 0, 0, 2, 0})},
        {"cut inside a literal run", 4, 1, bytes({0, 4, 1, 2})},
        {"cut after a line", 4, 2, bytes({4, 1, 0, 0})},
        {"run past the line", 4, 1, bytes({5, 1, 0, 1})},
        {"literal past the line", 2, 1, bytes({0, 3, 1, 1, 1, 0, 0, 1})},
        {"delta past the side", 4, 2, bytes({0, 2, 5, 0, 0, 1})},
        {"delta past the top", 4, 2, bytes({0, 2, 0, 3, 0, 1})},
        {"pixels after the last line", 2, 1, bytes({2, 0, 0, 0, 1, 0, 0, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(
            ImageIO::decode(bmp(c.width, c.height, 8, 1, palette(), c.data), ImageFormat::Bmp),
            EFOpenError);
    }
}

// A run-length coded photo-sized bitmap: its thumbnail, shrunk as the runs
// are read, is the whole picture shrunk.
TEST(BitmapRuns, ThumbnailIsTheWholePictureShrunk) {
    const int width = 600, height = 400;
    QByteArray data;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 100)
            data += bytes({100, (x / 100 + y / 50) % 4});
        data += bytes({0, 0});
    }
    data += bytes({0, 1});
    TempDir dir;
    const QString path = dir.file("runs.bmp");
    writeAll(path, bmp(width, height, 8, 1, palette(), data));
    QSize full;
    const QImage thumb = ImageIO::loadThumbnail(path, 72, &full);
    EXPECT_EQ(full, QSize(width, height));
    ASSERT_EQ(thumb.size(), QSize(72, 48));
    EXPECT_LE(maxDiff(thumb, ImageOps::stretched(ImageIO::load(path), thumb.size())), 2);
    EXPECT_LE(meanDiff(thumb, ImageOps::stretched(ImageIO::load(path), thumb.size())), 0.2);
}

} // namespace
