// Pictures as cameras, phones, scanners and other programs write them: stored
// on their side with an orientation tag, stray bytes among the JPEG header's
// markers, full-colour JPEGs, slivers.
#include "ImageTestUtil.h"
#include "common/PictureFixtures.h"
#include "common/TempDir.h"
#include "platform/Exception.h"
#include "platform/image/Exif.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"

#include <QPoint>
#include <csetjmp>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>

using namespace fx;
using namespace imagetest;

namespace {

// The orientations as EXIF and TIFF define them: where the pixel shown at
// (x, y) of the upright picture lies in the stored one of w x h.
struct Orientation {
    int tag;
    const char* name;
    bool onItsSide; // shown h wide and w tall
    QPoint (*stored)(int x, int y, int w, int h);
};

const Orientation Orientations[] = {
    {1, "as stored", false, [](int x, int y, int, int) { return QPoint(x, y); }},
    {2, "mirrored", false, [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); }},
    {3, "upside down", false,
     [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }},
    {4, "mirrored upside down", false,
     [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); }},
    {5, "transposed", true, [](int x, int y, int, int) { return QPoint(y, x); }},
    {6, "turned right to show", true,
     [](int x, int y, int, int h) { return QPoint(y, h - 1 - x); }},
    {7, "transversed", true,
     [](int x, int y, int w, int h) { return QPoint(w - 1 - y, h - 1 - x); }},
    {8, "turned left to show", true, [](int x, int y, int w, int) { return QPoint(w - 1 - y, x); }},
};

// Four by two blocks of plainly different colours, each block `block` pixels
// square: any turn or mirror puts a wrong colour somewhere.
const QRgb Palette[8] = {qRgb(220, 30, 30),   qRgb(30, 200, 40),  qRgb(40, 50, 220),
                         qRgb(230, 220, 40),  qRgb(210, 40, 200), qRgb(40, 210, 210),
                         qRgb(250, 250, 250), qRgb(60, 60, 60)};

QRgb blockColour(QPoint stored, int block) {
    return Palette[stored.y() / block * 4 + stored.x() / block];
}

QImage blocks(int block) {
    QImage image(4 * block, 2 * block, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, blockColour(QPoint(x, y), block));
    return image;
}

// Every pixel of `shown` (the upright picture, maybe scaled down) has the
// colour of the block it shows; a scaled one only where it lies well inside
// its block.
::testing::AssertionResult standsAs(const QImage& shown, const Orientation& o, int block,
                                    int tolerance) {
    const int w = 4 * block, h = 2 * block;
    const QSize upright = o.onItsSide ? QSize(h, w) : QSize(w, h);
    if (shown.width() * upright.height() != shown.height() * upright.width())
        return ::testing::AssertionFailure() << "shape " << shown.width() << "x" << shown.height();
    int checked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QPoint at = o.stored(
                x * upright.width() / shown.width() + upright.width() / shown.width() / 2,
                y * upright.height() / shown.height() + upright.height() / shown.height() / 2, w,
                h);
            const int bx = at.x() % block, by = at.y() % block;
            const bool scaled = shown.width() != upright.width();
            if (scaled &&
                (bx < block / 4 || bx >= block * 3 / 4 || by < block / 4 || by >= block * 3 / 4))
                continue;
            ++checked;
            if (!near(shown.pixel(x, y), blockColour(at, block), tolerance))
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << ": " << std::hex << shown.pixel(x, y) << " for "
                       << blockColour(at, block);
        }
    if (checked == 0)
        return ::testing::AssertionFailure() << "nothing checked";
    return ::testing::AssertionSuccess();
}

// A JPEG of the picture as stored, tagged, at full colour and quality 100.
void writeTaggedJpeg(const QString& path, const QImage& stored, int tag) {
    SaveParams params;
    params.exif = exifBlock(tag);
    params.jpegQuality = 100;
    params.jpegSubsampling = QSize(1, 1);
    ImageIO::save(stored, path, params);
}

TEST(CameraFiles, PicturesAreReadUprightAsTheirOrientationTagSays) {
    TempDir dir;
    const struct {
        const char* ext;
        int tolerance;
        void (*write)(const QString&, const QImage&, int);
    } formats[] = {{"jpg", 8, writeTaggedJpeg}, {"tif", 0, fixtures::writeOrientedTiff}};
    constexpr int Block = 8;
    for (const auto& f : formats)
        for (const Orientation& o : Orientations) {
            SCOPED_TRACE(QStringLiteral("%1, %2 (%3)").arg(f.ext, o.name).arg(o.tag).toStdString());
            const QString path = dir.file(QStringLiteral("o%1.%2").arg(o.tag).arg(f.ext));
            f.write(path, blocks(Block), o.tag);
            const QSize upright =
                o.onItsSide ? QSize(2 * Block, 4 * Block) : QSize(4 * Block, 2 * Block);

            SaveParams read;
            const QImage loaded = ImageIO::load(path, &read);
            ASSERT_EQ(loaded.size(), upright);
            EXPECT_TRUE(standsAs(loaded, o, Block, f.tolerance));
            // Written back, it stands as it was shown, in every program.
            EXPECT_EQ(read.orientation, 1);
            if (!read.exif.isEmpty())
                EXPECT_EQ(Exif::orientation(read.exif), 1);

            // A tile is the same picture, its size the upright one.
            QSize full;
            const QImage thumb = ImageIO::loadThumbnail(path, 72, &full);
            EXPECT_EQ(full, upright);
            EXPECT_EQ(thumb, loaded);
        }
}

// A camera's photo is large: its tile is decoded at a fraction of its size
// (JPEG) or shrunk (TIFF), and turned as the photo is.
TEST(CameraFiles, TilesOfLargeTaggedPhotosStandUpright) {
    TempDir dir;
    constexpr int Block = 160; // 640 x 320 stored: a JPEG decoded at 1/4
    for (const Orientation& o : Orientations) {
        SCOPED_TRACE(o.name);
        for (const char* ext : {"jpg", "tif"}) {
            const QString path = dir.file(QStringLiteral("big%1.%2").arg(o.tag).arg(ext));
            if (QByteArray(ext) == "jpg")
                writeTaggedJpeg(path, blocks(Block), o.tag);
            else
                fixtures::writeOrientedTiff(path, blocks(Block), o.tag);
            QSize full;
            const QImage thumb = ImageIO::loadThumbnail(path, 72, &full);
            EXPECT_EQ(full, o.onItsSide ? QSize(320, 640) : QSize(640, 320)) << ext;
            EXPECT_TRUE(standsAs(thumb, o, Block, 12)) << ext;
        }
    }
}

// An edited photo is written upright with orientation 1: read again it is
// not turned a second time.
TEST(CameraFiles, AnUprightPictureWrittenBackIsReadAsItWasShown) {
    TempDir dir;
    const QString path = dir.file("phone.jpg");
    writeTaggedJpeg(path, blocks(8), 6);
    SaveParams params;
    const QImage shown = ImageIO::load(path, &params);
    ImageIO::save(shown, path, params);
    SaveParams again;
    const QImage back = ImageIO::load(path, &again);
    EXPECT_EQ(back.size(), QSize(16, 32));
    EXPECT_LE(maxDiff(back, shown), 4);
    EXPECT_EQ(Exif::orientation(again.exif), 1);
    // The rest of the EXIF block went along.
    EXPECT_EQ(again.exif.size(), exifBlock(6).size());
    EXPECT_TRUE(again.exif.endsWith(QByteArray("Maker\0", 6)));
}

struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// A JPEG as another program writes it: colour sampled hSamp x vSamp against
// brightness, a restart marker after every `restartRows` MCU rows (0: none).
QByteArray foreignJpeg(const QImage& picture, int hSamp, int vSamp, int restartRows = 0,
                       int quality = 95) {
    jpeg_compress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr i) {
        std::longjmp(reinterpret_cast<JpegError*>(i->err)->jump, 1);
    };
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(out);
        return QByteArray();
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &size);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.comp_info[0].h_samp_factor = hSamp;
    info.comp_info[0].v_samp_factor = vSamp;
    info.restart_in_rows = restartRows;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// The brightness component's sampling factors as the frame header states
// them (the colour components are written 1 x 1).
QSize frameSampling(const QByteArray& jpeg) {
    for (const char* sof : {"\xFF\xC0", "\xFF\xC1", "\xFF\xC2"}) {
        const qsizetype at = jpeg.indexOf(sof);
        if (at >= 0 && at + 11 < jpeg.size()) {
            const int factors = quint8(jpeg[at + 11]);
            return QSize(factors >> 4, factors & 15);
        }
    }
    return QSize();
}

// Fine colour detail, as full colour keeps and half colour smears.
QImage colourDetail() {
    QImage image(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y / 4) % 2 ? qRgb(200, 40, 60 + y) : qRgb(40, 90 + x, 200));
    return image;
}

// Stray bytes among the header's markers leave the picture whole: other
// programs show it, and so do we, pixel for pixel as the clean file. Inside
// the picture data they mean damage.
TEST(CameraFiles, StrayBytesBeforeThePictureDataAreHarmless) {
    const QByteArray clean = foreignJpeg(colourDetail(), 2, 2, 1);
    ASSERT_FALSE(clean.isEmpty());
    const QImage expected = ImageIO::decode(clean, ImageFormat::Jpeg);
    const auto before = [&](const char* marker, const QByteArray& junk) {
        QByteArray b = clean;
        b.insert(b.indexOf(marker), junk);
        return b;
    };
    // An Adobe segment whose length says one byte less than it holds.
    const QByteArray shortAdobe("\xFF\xEE\x00\x0D"
                                "Adobe\x00\x64\x00\x00\x00\x00\x01",
                                16);
    const struct {
        const char* name;
        QByteArray bytes;
        bool intact;
    } cases[] = {
        {"junk before the quantisation tables", before("\xFF\xDB", "\x12\x34\x56"), true},
        {"junk before the frame header", before("\xFF\xC0", QByteArray(7, '\0')), true},
        {"junk before the scan", before("\xFF\xDA", "\x01"), true},
        {"a segment one byte off", clean.left(2) + shortAdobe + clean.mid(2), true},
        {"junk before a restart marker", before("\xFF\xD0", "\x5A\x5A"), false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file("stray.jpg");
        writeAll(path, c.bytes);
        if (c.intact) {
            EXPECT_EQ(ImageIO::load(path), expected);
            QSize full;
            EXPECT_FALSE(ImageIO::loadThumbnail(path, 72, &full).isNull());
            EXPECT_EQ(full, expected.size());
        } else {
            EXPECT_THROW(ImageIO::load(path), EFOpenError);
            EXPECT_THROW(ImageIO::loadThumbnail(path, 72), EFOpenError);
        }
    }
}

// Edits save at quality 100 with the colour sampled as the photo had it:
// turned four times, a full-colour photo stays close to the original.
TEST(CameraFiles, EditsKeepTheColourSamplingOfThePhoto) {
    TempDir dir;
    const struct {
        QSize sampling;
        double meanAfterFourTurns; // against the original's pixels; 0: not checked
    } cases[] = {{{1, 1}, 3.0}, {{2, 1}, 0}, {{2, 2}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(c.sampling.width()).arg(c.sampling.height()).toStdString());
        const QString path = dir.file("photo.jpg");
        writeAll(path, foreignJpeg(colourDetail(), c.sampling.width(), c.sampling.height()));
        ASSERT_EQ(frameSampling(readAll(path)), c.sampling);
        const QImage original = ImageIO::load(path);
        for (int turn = 0; turn < 4; ++turn) {
            SaveParams params;
            const QImage turned = ImageOps::rotated(ImageIO::load(path, &params), 90);
            params.jpegQuality = 100;
            ImageIO::save(turned, path, params);
            EXPECT_EQ(frameSampling(readAll(path)), c.sampling) << "turn " << turn;
        }
        if (c.meanAfterFourTurns > 0)
            EXPECT_LE(meanDiff(ImageIO::load(path), original), c.meanAfterFourTurns);
    }
}

// However thin a picture, its tile has a thumbnail, so it gets the picture's
// size and print mode.
TEST(CameraFiles, ThumbnailsOfSliversKeepAPixelEachWay) {
    TempDir dir;
    const QSize sizes[] = {{1000, 10}, {10, 1000}, {3000, 7}, {7, 3000}, {1600, 1200}};
    for (const char* ext : {"png", "bmp", "gif", "tif", "jpg"})
        for (const QSize size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3")
                             .arg(ext)
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            const QString path = dir.file(QStringLiteral("thin.%1").arg(ext));
            ImageIO::save(ImageOps::created(size, QColor(200, 100, 50)), path);
            QSize full;
            const QImage thumb = ImageIO::loadThumbnail(path, 72, &full);
            EXPECT_EQ(full, size);
            ASSERT_FALSE(thumb.isNull());
            EXPECT_GE(thumb.width(), 1);
            EXPECT_GE(thumb.height(), 1);
            EXPECT_TRUE(near(thumb.pixel(0, 0), qRgb(200, 100, 50), 8));
            if (QByteArray(ext) != "jpg") // JPEG tiles keep their DCT scale
                EXPECT_EQ(std::max(thumb.width(), thumb.height()), 72);
        }
}

} // namespace
