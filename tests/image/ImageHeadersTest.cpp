// Files made by hand: layouts our writers never produce, and headers that
// claim absurd sizes (refused before any pixel memory is taken).
#include "GifWriter.h"
#include "ImageTestUtil.h"
#include "common/TempDir.h"
#include "platform/Exception.h"
#include "platform/image/ImageIO.h"

#include <QFile>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

using namespace fx;
using namespace imagetest;

namespace {

// Grey, 8 bits, one uncompressed strip (which the file does not hold).
QByteArray tiffHeaderOnly(quint32 width, quint32 height) {
    QByteArray b("II*\0", 4);
    le32(b, 8);
    const int entries = 8;
    le16(b, entries);
    const auto entry = [&](int tag, int type, quint32 value) {
        le16(b, tag);
        le16(b, type);
        le32(b, 1);
        le32(b, value);
    };
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 8);
    entry(259, 3, 1);
    entry(262, 3, 1);
    entry(273, 4, 200);
    entry(278, 4, height);
    entry(279, 4, width * height);
    le32(b, 0);
    return b + QByteArray(64, '\0');
}

QByteArray gifHeaderOnly(int width, int height) {
    QByteArray b("GIF89a");
    le16(b, width);
    le16(b, height);
    b.append("\x80\x00\x00", 3); // global map of 2 colours
    b.append("\x00\x00\x00\xff\xff\xff", 6);
    b.append(',');
    le16(b, 0);
    le16(b, 0);
    le16(b, width);
    le16(b, height);
    b.append("\x00\x02\x02\x4c\x01\x00;", 7);
    return b;
}

QByteArray jpegWithSize(int width, int height) {
    return withSize(ImageIO::encode(sample(), ImageFormat::Jpeg), width, height);
}

TEST(ImageHeaders, AbsurdSizesAreRefusedInEveryFormat) {
    const struct {
        const char* name;
        ImageFormat format;
        QByteArray bytes;
    } cases[] = {
        {"jpeg wide", ImageFormat::Jpeg, jpegWithSize(40000, 16)},
        {"jpeg area", ImageFormat::Jpeg, jpegWithSize(25000, 25000)},
        {"png wide", ImageFormat::Png, pngHeaderOnly(40000, 1)},
        {"png area", ImageFormat::Png, pngHeaderOnly(25000, 25000)},
        {"png huge", ImageFormat::Png, pngHeaderOnly(0x7fffffff, 0x7fffffff)},
        {"tiff wide", ImageFormat::Tiff, tiffHeaderOnly(40000, 1)},
        {"tiff area", ImageFormat::Tiff, tiffHeaderOnly(25000, 25000)},
        {"gif", ImageFormat::Gif, gifHeaderOnly(65000, 65000)},
        {"bmp wide", ImageFormat::Bmp, bmp(40000, 1, 24, 0, {}, QByteArray(120000, '\0'))},
        {"bmp area", ImageFormat::Bmp, bmp(25000, -25000, 24, 0, {}, {})},
        {"bmp zero", ImageFormat::Bmp, bmp(0, 5, 24, 0, {}, {})},
    };
    for (const auto& c : cases) {
        try {
            ImageIO::decode(c.bytes, c.format);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const EFOpenError& e) {
            SUCCEED() << e.message().toStdString();
        }
    }
}

// A progressive (SOF2) grey 16 x 12 JPEG, its size then rewritten.
QByteArray progressiveJpegWithSize(int width, int height) {
    const std::vector<unsigned char> row(16, 128);
    return withSize(libjpegFile(16, 12, 1, JCS_GRAYSCALE, row.data(), {}, true), width, height);
}

// Sizes within the limits that the few bytes of the file cannot hold: each is
// refused on its header, before memory for the pixels is taken (the message
// names the file size, where a failed decode would name the damage).
TEST(ImageHeaders, SizesTheFileCannotHoldAreRefusedBeforeDecoding) {
    const int w = 30000, h = 13333;
    QByteArray wideScreenGif = gifHeaderOnly(w, h);
    wideScreenGif[20] = 1; // the frame itself is 1 x 1 at (0, 0) on the huge screen
    wideScreenGif[21] = 0;
    wideScreenGif[22] = 1;
    wideScreenGif[23] = 0;
    const struct {
        const char* name;
        ImageFormat format;
        QByteArray bytes;
    } cases[] = {
        {"jpeg baseline", ImageFormat::Jpeg, jpegWithSize(w, h)},
        {"jpeg progressive", ImageFormat::Jpeg, progressiveJpegWithSize(w, h)},
        {"jpeg square", ImageFormat::Jpeg, jpegWithSize(9000, 9000)},
        {"png", ImageFormat::Png,
         pngHeaderOnly(w, h) + QByteArray("\0\0\0\x02IDAT\x78\x9c\0\0\0\0", 14)},
        {"tiff", ImageFormat::Tiff, tiffHeaderOnly(w, h)},
        {"gif", ImageFormat::Gif, gifHeaderOnly(w, h)},
        {"gif screen", ImageFormat::Gif, wideScreenGif},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 4096);
        try {
            ImageIO::decode(c.bytes, c.format);
            ADD_FAILURE() << "decoded";
        } catch (const EFOpenError& e) {
            EXPECT_TRUE(e.message().contains(QString::number(c.bytes.size())))
                << e.message().toStdString();
        }
    }
    // The same bound holds for a thumbnail, which decodes a JPEG at 1/8.
    TempDir dir;
    QFile f(dir.file("huge.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(progressiveJpegWithSize(w, h));
    f.close();
    EXPECT_THROW(ImageIO::loadThumbnail(dir.file("huge.jpg"), 160), EFOpenError);
    // An honest file of ordinary size is untouched by the bound.
    EXPECT_EQ(ImageIO::decode(progressiveJpegWithSize(16, 12), ImageFormat::Jpeg).size(),
              QSize(16, 12));
}

// A chunk states its own length; a text chunk claiming 2 GB in a file of a
// few hundred bytes fails on the missing bytes, and real text chunks (which
// the client never uses) do not get in the way of the picture.
TEST(ImageHeaders, PngTextChunksAreSkippedAndTheirLengthsNotTrusted) {
    const QByteArray png = ImageIO::encode(sample(), ImageFormat::Png);
    const qsizetype idat = png.indexOf("IDAT") - 4;
    const QByteArray head = png.left(idat), tail = png.mid(idat);
    const QByteArray text = pngChunk("tEXt", QByteArray("Comment\0hello", 13), 13);
    const QByteArray ztxt = pngChunk("zTXt", QByteArray("Comment\0\0", 9), 9);
    EXPECT_EQ(maxDiff(ImageIO::decode(head + text + ztxt + tail, ImageFormat::Png), sample()), 0);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP"}) {
        SCOPED_TRACE(type);
        const QByteArray liar = head + pngChunk(type, QByteArray(200, 'x'), 0x7fffffff);
        EXPECT_LT(liar.size(), 400);
        EXPECT_THROW(ImageIO::decode(liar, ImageFormat::Png), EFOpenError);
    }
}

TEST(ImageHeaders, TiffWhosePixelsAreMissingFails) {
    EXPECT_THROW(ImageIO::decode(tiffHeaderOnly(64, 64), ImageFormat::Tiff), EFOpenError);
}

TEST(ImageHeaders, BitmapLayouts) {
    // 8-bit palette, bottom-up, rows padded to 4 bytes: 3 x 2.
    QByteArray palette;
    for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)})
        palette.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    palette.append(QByteArray(4 * 252, '\0'));
    const QByteArray rows8("\x02\x01\x00\x00"  // bottom row: blue green red
                           "\x03\x00\x01\x00", // top row: grey red green
                           8);
    SaveParams params;
    QImage img = ImageIO::decode(bmp(3, 2, 8, 0, palette, rows8), ImageFormat::Bmp, &params);
    ASSERT_EQ(img.size(), QSize(3, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(img.pixel(2, 0), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(params.dpiX, 96);

    // 32-bit, top-down (negative height).
    const QByteArray rows32("\x10\x20\x30\x00\x40\x50\x60\x00"
                            "\x01\x02\x03\x00\x04\x05\x06\x00",
                            16);
    img = ImageIO::decode(bmp(2, -2, 32, 0, {}, rows32), ImageFormat::Bmp);
    EXPECT_EQ(img.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
    EXPECT_EQ(img.pixel(1, 1), qRgb(0x06, 0x05, 0x04));

    // 16-bit 5-6-5 with bit-field masks.
    QByteArray masks;
    le32(masks, 0xF800);
    le32(masks, 0x07E0);
    le32(masks, 0x001F);
    const QByteArray rows16("\x00\xF8\xE0\x07", 4); // red, green
    img = ImageIO::decode(bmp(2, 1, 16, 3, masks, rows16), ImageFormat::Bmp);
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 255, 0));

    // 1-bit: 10 pixels in one row.
    QByteArray mono;
    mono.append("\0\0\0\0\xff\xff\xff\0", 8);
    img = ImageIO::decode(bmp(10, 1, 1, 0, mono, QByteArray("\xA0\x40\0\0", 4)), ImageFormat::Bmp);
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(9, 0), qRgb(255, 255, 255));
}

TEST(ImageHeaders, InterlacedGifRowsLandInPlace) {
    const int width = 5, height = 10;
    std::vector<GifColorType> colours(16);
    for (int i = 0; i < 16; ++i)
        colours[size_t(i)] = {GifByteType(i * 16), GifByteType(255 - i * 16), GifByteType(i)};
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
    ColorMapObject* map = GifMakeMapObject(16, colours.data());
    EGifPutScreenDesc(gif, width, height, 4, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, true, nullptr);
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) {
            std::vector<GifPixelType> row(width, GifPixelType(y));
            EGifPutLine(gif, row.data(), width);
        }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);

    const QImage img = ImageIO::decode(out, ImageFormat::Gif);
    ASSERT_EQ(img.size(), QSize(width, height));
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(img.pixel(2, y), qRgb(y * 16, 255 - y * 16, y)) << "row " << y;
}

} // namespace
