// Saving as the picture is encoded: what is written, read from the picture a
// band of rows at a time, is what the picture made whole first would have
// given; huge JPEGs; a disk that fills on the way.
#include "ImageTestUtil.h"
#include "common/DiskFull.h"
#include "common/TempDir.h"
#include "platform/Exception.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ImageOps.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace fx;
using namespace imagetest;

namespace {

const char* const Extensions[] = {"jpg", "png", "tif", "gif", "bmp"};

// Every level of transparency, over colours that differ from pixel to pixel.
QImage seeThrough(QImage::Format format) {
    QImage image(61, 37, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 4, 255 - y * 6, (x * y) % 256, (x * 7 + y * 13) % 256));
    return image.convertToFormat(format);
}

// What a save made of a picture with transparency for a format without it:
// a white page the size of the picture with the picture drawn on it.
QImage onWhite(const QImage& image) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// The canvas of a placement made whole, as the upload copies were.
QImage madeWhole(const QImage& image, const ImageIO::Placement& p) {
    QImage canvas = ImageOps::created(p.canvas, p.background, image.format());
    ImageOps::copyRect(image, p.part, canvas, p.at);
    return canvas;
}

TEST(Save, WrittenAsThePictureMadeWholeWouldBe) {
    TempDir dir;
    const struct {
        const char* what;
        ImageIO::Placement placement;
    } placements[] = {
        {"as it is", {{61, 37}, {0, 0, 61, 37}, {0, 0}, Qt::white}},
        {"padded", {{90, 50}, {0, 0, 61, 37}, {20, 6}, Qt::white}},
        {"cut", {{30, 20}, {5, 7, 30, 20}, {0, 0}, Qt::black}},
        {"cut past the edges", {{40, 30}, {-3, 20, 40, 30}, {0, 0}, Qt::black}},
    };
    for (const QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const auto& p : placements)
            for (const char* ext : Extensions) {
                SCOPED_TRACE(QStringLiteral("%1, format %2, %3")
                                 .arg(QLatin1String(p.what))
                                 .arg(int(format))
                                 .arg(QLatin1String(ext))
                                 .toStdString());
                const QImage picture = seeThrough(format);
                const QString written = dir.file(QStringLiteral("written.%1").arg(ext));
                const QString whole = dir.file(QStringLiteral("whole.%1").arg(ext));
                ImageIO::save(picture, p.placement, written, SaveParams());
                QImage reference = madeWhole(picture, p.placement);
                if (QByteArray(ext) == "jpg" || QByteArray(ext) == "bmp")
                    reference = onWhite(reference);
                ImageIO::save(reference, whole);
                const QByteArray bytes = readAll(written);
                ASSERT_FALSE(bytes.isEmpty());
                EXPECT_TRUE(bytes == readAll(whole));
            }
    // The same picture saved whole, without a placement.
    for (const char* ext : Extensions) {
        const QImage picture = seeThrough(QImage::Format_ARGB32);
        ImageIO::save(picture, dir.file(QStringLiteral("plain.%1").arg(ext)));
        ImageIO::save(picture, ImageIO::Placement{picture.size(), picture.rect(), {0, 0}},
                      dir.file(QStringLiteral("placed.%1").arg(ext)), SaveParams());
        EXPECT_TRUE(readAll(dir.file(QStringLiteral("plain.%1").arg(ext))) ==
                    readAll(dir.file(QStringLiteral("placed.%1").arg(ext))))
            << ext;
    }
    EXPECT_THROW(ImageIO::save(sample(), ImageIO::Placement{{0, 5}, {0, 0, 5, 5}, {0, 0}},
                               dir.file("none.png"), SaveParams()),
                 EFCreateError);
}

// The counts of codes of each length (1..16) in the file's first Huffman
// table, the DC table of the brightness.
QByteArray firstHuffmanCounts(const QByteArray& jpeg) {
    const qsizetype at = jpeg.indexOf("\xFF\xC4");
    return at < 0 ? QByteArray() : jpeg.mid(at + 5, 16);
}

// Optimised Huffman tables keep ordinary copies small; a picture too large to
// keep all its coefficients beside it is written with libjpeg's standard
// tables, as it goes, and still reads back as the picture it was.
TEST(Save, HugeJpegTakesTheStandardTablesAndReadsBack) {
    TempDir dir;
    const QByteArray standard("\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00",
                              16);
    SaveParams params;
    params.jpegQuality = 100;
    ImageIO::save(ImageOps::stretched(sample(), QSize(1200, 800)), dir.file("photo.jpg"), params);
    const QByteArray ordinary = firstHuffmanCounts(readAll(dir.file("photo.jpg")));
    ASSERT_EQ(ordinary.size(), 16);
    EXPECT_NE(ordinary, standard);

    // 40 megapixels: the picture and its coefficients pass what may be held.
    const int w = 8000, h = 5000;
    QImage huge(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(huge.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(x * 255 / w, y * 255 / h, (x / 500 + y / 500) % 2 ? 200 : 60);
    }
    ImageIO::save(huge, dir.file("huge.jpg"), params);
    EXPECT_EQ(firstHuffmanCounts(readAll(dir.file("huge.jpg"))), standard);
    const QImage back = ImageIO::load(dir.file("huge.jpg"));
    ASSERT_EQ(back.size(), huge.size());
    int worst = 0;
    for (int y = 3; y < h; y += 97)
        for (int x = 5; x < w; x += 89)
            if ((x % 500) > 8 && (x % 500) < 492 && (y % 500) > 8 && (y % 500) < 492)
                worst = std::max(worst, maxDiff(back.copy(x, y, 1, 1), huge.copy(x, y, 1, 1)));
    EXPECT_LE(worst, 4);
}

// A disk that fills while a picture is written stops the save with that
// cause in every format, and leaves the old file and no part of the new one.
TEST(Save, DiskFullWhileWritingInEveryFormat) {
    TempDir dir;
    QImage noisy(400, 300, QImage::Format_RGB32);
    unsigned seed = 3;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noisy.setPixel(x, y, QRgb(seed >> 8));
        }
    QStringList kept;
    for (const char* ext : Extensions) {
        SCOPED_TRACE(ext);
        const QString path = dir.file(QStringLiteral("kept.%1").arg(ext));
        ImageIO::save(sample(), path);
        kept << QStringLiteral("kept.%1").arg(ext);
        const QByteArray before = readAll(path);
        QString message;
        try {
            const DiskFull full(16 * 1024);
            ImageIO::save(noisy, path);
        } catch (const EFCreateError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(QStringLiteral("磁盘空间不足"))) << message.toStdString();
        EXPECT_EQ(readAll(path), before);
    }
    kept.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), kept);
}

} // namespace
