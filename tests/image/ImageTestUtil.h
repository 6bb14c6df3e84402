#pragma once
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace imagetest {

// A small picture where every pixel differs and the four quarters have
// plainly different colours, so turns and crops can be told apart.
inline QImage sample(int width = 16, int height = 12) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const int r = right ? 220 : 30, g = bottom ? 200 : 40;
            const int b = 60 + (x * 7 + y * 5) % 120;
            image.setPixel(x, y, qRgb(r, g, b));
        }
    return image;
}

// The largest difference of any colour channel between two pictures of the
// same size; -1 when the sizes differ.
inline int maxDiff(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// The mean difference of the colour channels of two same-size pictures.
inline double meanDiff(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

inline bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The colours of small hand-made fixtures by index, and the letters the
// expected rows of their pixels use for them; '.' is a transparent pixel.
inline constexpr QRgb LetterColours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                          qRgb(9, 9, 9)};

// The picture as rows of letters, top to bottom ('?' for any other colour).
inline std::vector<std::string> lettersOf(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            char c = qAlpha(p) == 0 ? '.' : '?';
            for (int i = 0; i < 4; ++i)
                if (qAlpha(p) == 255 && (p & 0xffffff) == (LetterColours[i] & 0xffffff))
                    c = "rgbk"[i];
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// A little-endian EXIF block with an orientation and a camera make in IFD0.
inline QByteArray exifBlock(int orientation) {
    QByteArray b("II*\0", 4);
    const auto u16 = [&](int v) { b.append(char(v & 0xff)).append(char(v >> 8 & 0xff)); };
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char(v >> (8 * i) & 0xff));
    };
    u32(8); // IFD0 offset
    u16(2); // entries
    u16(0x010F);
    u16(2);
    u32(6);
    u32(8 + 2 + 2 * 12 + 4); // Make, ASCII, 6 bytes, offset
    u16(0x0112);
    u16(3);
    u32(1);
    u16(orientation);
    u16(0);
    u32(0); // no next IFD
    b.append("Maker\0", 6);
    return b;
}

// A JPEG written by libjpeg directly, as other programs write them: every row
// the same `row` of `components` samples in `space`; `markers` may write
// markers after the header; progressive writes the picture in several scans;
// optimised Huffman tables make the smallest file.
inline QByteArray libjpegFile(int width, int height, int components, J_COLOR_SPACE space,
                              const unsigned char* row,
                              const std::function<void(jpeg_compress_struct*)>& markers = {},
                              bool progressive = false, bool optimize = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.optimize_coding = optimize ? TRUE : FALSE;
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    if (markers)
        markers(&info);
    JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// Little- and big-endian numbers as the picture formats write them.
inline void le16(QByteArray& b, int v) {
    b.append(char(v & 0xff)).append(char(v >> 8 & 0xff));
}
inline void le32(QByteArray& b, qint64 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char(v >> (8 * i) & 0xff));
}
inline void be32(QByteArray& b, quint32 v) {
    for (int i = 3; i >= 0; --i)
        b.append(char(v >> (8 * i) & 0xff));
}

// A bitmap with a 40-byte info header: `extra` (masks, palette) between the
// header and the pixels, which are written as given (compression 1 and 2
// are run-length coded).
inline QByteArray bmp(int width, int height, int bpp, quint32 compression, const QByteArray& extra,
                      const QByteArray& pixels) {
    QByteArray b("BM");
    const int offset = 14 + 40 + int(extra.size());
    le32(b, offset + pixels.size());
    le32(b, 0);
    le32(b, offset);
    le32(b, 40);
    le32(b, width);
    le32(b, height);
    le16(b, 1);
    le16(b, bpp);
    le32(b, compression);
    le32(b, pixels.size());
    le32(b, 3780); // 96 dpi
    le32(b, 3780);
    le32(b, 0);
    le32(b, 0);
    return b + extra + pixels;
}

// A PNG chunk whose length field says `declared`, whatever `data` holds.
inline QByteArray pngChunk(const char* type, const QByteArray& data, quint32 declared) {
    QByteArray body(type);
    body += data;
    QByteArray b;
    be32(b, declared);
    b += body;
    be32(b, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return b;
}

// The PNG signature and a header for an 8-bit RGB picture of that size,
// with no picture data after it.
inline QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr, 13);
}

// The JPEG with another size written in its frame header (SOF0 or SOF2).
inline QByteArray withSize(QByteArray b, int width, int height) {
    qsizetype sof = b.indexOf("\xff\xc0");
    if (sof < 0)
        sof = b.indexOf("\xff\xc2");
    b[sof + 5] = char(height >> 8);
    b[sof + 6] = char(height & 0xff);
    b[sof + 7] = char(width >> 8);
    b[sof + 8] = char(width & 0xff);
    return b;
}

} // namespace imagetest
