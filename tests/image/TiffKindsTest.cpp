// TIFFs of the kinds scanners and cameras write: BigTIFF, and every
// orientation tag, handed back as stored with the orientation reported.
#include "ImageTestUtil.h"
#include "TiffWriter.h"
#include "common/TempDir.h"
#include "platform/image/ImageIO.h"

#include <gtest/gtest.h>

using namespace fx;
using namespace imagetest;

namespace {

// The picture as it stands upright, from pixels stored under an
// orientation tag (numbered as TIFF and EXIF number them).
QImage upright(const QImage& stored, int orientation) {
    const int w = stored.width(), h = stored.height();
    const bool across = orientation >= 5;
    QImage out(across ? h : w, across ? w : h, QImage::Format_RGB32);
    for (int v = 0; v < out.height(); ++v)
        for (int u = 0; u < out.width(); ++u) {
            QPoint from;
            switch (orientation) {
            case 2:
                from = {w - 1 - u, v};
                break;
            case 3:
                from = {w - 1 - u, h - 1 - v};
                break;
            case 4:
                from = {u, h - 1 - v};
                break;
            case 5:
                from = {v, u};
                break;
            case 6:
                from = {v, h - 1 - u};
                break;
            case 7:
                from = {w - 1 - v, h - 1 - u};
                break;
            case 8:
                from = {w - 1 - v, u};
                break;
            default:
                from = {u, v};
            }
            out.setPixel(u, v, stored.pixel(from));
        }
    return out;
}

// Whatever ImageIO hands back, turned by the orientation it reports, is the
// picture upright: never turned half-way, as libtiff's own reading does for
// the tags 5 to 8.
TEST(TiffKinds, EveryOrientationTagIsReportedWithTheStoredPixels) {
    TempDir dir;
    const QImage stored = sample(6, 4);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = dir.file(QStringLiteral("o%1.tif").arg(orientation));
        writeTiff(path, stored, {.orientation = orientation});
        SaveParams params;
        const QImage read = ImageIO::load(path, &params);
        ASSERT_GE(params.orientation, 1);
        ASSERT_LE(params.orientation, 8);
        EXPECT_EQ(maxDiff(upright(read, params.orientation), upright(stored, orientation)), 0);
    }
}

TEST(TiffKinds, BigTiffIsRecognisedAndRead) {
    TempDir dir;
    const QImage picture = sample(300, 200);
    const QString path = dir.file("big.tif");
    writeTiff(path, picture, {.big = true, .rowsPerStrip = 7});
    ASSERT_EQ(readAll(path).left(4), QByteArray("II+\0", 4));
    EXPECT_EQ(maxDiff(ImageIO::load(path), picture), 0);
    // The content decides, whatever the name says.
    QFile::copy(path, dir.file("named.jpg"));
    EXPECT_EQ(maxDiff(ImageIO::load(dir.file("named.jpg")), picture), 0);
    QSize full;
    const QImage thumb = ImageIO::loadThumbnail(path, 72, &full);
    EXPECT_EQ(full, picture.size());
    EXPECT_EQ(thumb.size(), QSize(72, 48));
}

} // namespace
