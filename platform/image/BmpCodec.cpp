// Windows bitmaps, our own codec. Reads uncompressed 1, 4, 8 (palette), 16,
// 24 and 32 bits a pixel, with bit-field masks for 16 and 32, bottom-up and
// top-down; writes 24 bits. Every offset and length is checked against the
// file before it is used. Alpha in 32-bit files is ignored (it is unreliable:
// most writers leave it 0).
#include "platform/Exception.h"
#include "platform/image/ImageCodecs.h"
#include <bit>
#include <cstring>

namespace fx::codec {
namespace {

constexpr quint32 BiRgb = 0;
constexpr quint32 BiBitfields = 3;
constexpr quint32 BiAlphaBitfields = 6;
constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;

[[noreturn]] void damaged(const char* what) {
    throw EFOpenError(QString::fromLatin1(what));
}

struct Bytes {
    const uchar* data;
    qint64 size;
    bool has(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
    }
    quint16 u16(qint64 at) const { return quint16(data[at] | data[at + 1] << 8); }
    quint32 u32(qint64 at) const {
        return quint32(data[at]) | quint32(data[at + 1]) << 8 | quint32(data[at + 2]) << 16 |
               quint32(data[at + 3]) << 24;
    }
};

// One colour channel described by a bit mask, widened to 8 bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;
    explicit Channel(quint32 m) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            max = (m >> shift);
            if ((max & (max + 1)) != 0) // not contiguous: keep the low run
                max = (1u << std::countr_one(max)) - 1;
        }
    }
    int operator()(quint32 pixel) const {
        return max ? int((((pixel & mask) >> shift) & max) * 255 / max) : 0;
    }
};

void put(uchar* out, qint64 at, quint32 v) {
    out[at] = uchar(v);
    out[at + 1] = uchar(v >> 8);
    out[at + 2] = uchar(v >> 16);
    out[at + 3] = uchar(v >> 24);
}

} // namespace

QImage decodeBmp(const QByteArray& file, SaveParams* params) {
    const Bytes b{reinterpret_cast<const uchar*>(file.constData()), file.size()};
    if (!b.has(0, FileHeaderSize + 4) || b.data[0] != 'B' || b.data[1] != 'M')
        damaged("Not a bitmap file.");
    const qint64 pixelsAt = b.u32(10);
    const qint64 headerSize = b.u32(14);
    if (headerSize != 12 && headerSize < InfoHeaderSize)
        damaged("Unknown bitmap header.");
    if (!b.has(FileHeaderSize, headerSize))
        damaged("The bitmap header is cut off.");
    const qint64 h0 = FileHeaderSize;
    qint64 width, height;
    int bpp;
    quint32 compression = BiRgb;
    qint64 colours = 0;
    int paletteEntrySize = 4;
    qint64 xppm = 0, yppm = 0;
    quint32 masks[3] = {0, 0, 0};
    qint64 paletteAt = h0 + headerSize;
    if (headerSize == 12) {
        width = b.u16(h0 + 4);
        height = b.u16(h0 + 6);
        bpp = b.u16(h0 + 10);
        paletteEntrySize = 3;
    } else {
        width = qint32(b.u32(h0 + 4));
        height = qint32(b.u32(h0 + 8));
        bpp = b.u16(h0 + 14);
        compression = b.u32(h0 + 16);
        xppm = qint32(b.u32(h0 + 24));
        yppm = qint32(b.u32(h0 + 28));
        colours = b.u32(h0 + 32);
        if (compression == BiBitfields || compression == BiAlphaBitfields) {
            // Masks follow a plain info header; later headers hold them inside.
            const qint64 at = h0 + InfoHeaderSize;
            if (!b.has(at, 12))
                damaged("The bitmap colour masks are cut off.");
            for (int i = 0; i < 3; ++i)
                masks[i] = b.u32(at + 4 * i);
            if (headerSize == InfoHeaderSize)
                paletteAt += compression == BiAlphaBitfields ? 16 : 12;
        }
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    checkDimensions(width, height);

    const bool fields = compression == BiBitfields || compression == BiAlphaBitfields;
    const bool supported = (compression == BiRgb && (bpp == 1 || bpp == 4 || bpp == 8 ||
                                                     bpp == 16 || bpp == 24 || bpp == 32)) ||
                           (fields && (bpp == 16 || bpp == 32));
    if (!supported)
        damaged("This kind of bitmap (compressed or unusual depth) is not supported.");
    if (compression == BiRgb && bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (compression == BiRgb && bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }

    QList<QRgb> palette;
    if (bpp <= 8) {
        const qint64 full = qint64(1) << bpp;
        const qint64 count = colours > 0 && colours < full ? colours : full;
        // Some writers leave out the unused tail of the palette: read what is there.
        const qint64 room = (pixelsAt - paletteAt) / paletteEntrySize;
        const qint64 available = std::min(count, std::max<qint64>(room, 0));
        if (!b.has(paletteAt, available * paletteEntrySize))
            damaged("The bitmap palette is cut off.");
        for (qint64 i = 0; i < available; ++i) {
            const qint64 at = paletteAt + i * paletteEntrySize;
            palette.append(qRgb(b.data[at + 2], b.data[at + 1], b.data[at]));
        }
        while (palette.size() < full)
            palette.append(qRgb(0, 0, 0));
    }

    const qint64 stride = (width * bpp + 31) / 32 * 4;
    if (!b.has(pixelsAt, stride * height))
        damaged("The bitmap pixels are cut off.");

    QImage image = allocate(int(width), int(height), QImage::Format_RGB32);
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (qint64 row = 0; row < height; ++row) {
        const uchar* in = b.data + pixelsAt + row * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(topDown ? row : height - 1 - row)));
        for (qint64 x = 0; x < width; ++x) {
            switch (bpp) {
            case 1:
                out[x] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                out[x] = palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                out[x] = palette[in[x]];
                break;
            case 16: {
                const quint32 p = quint32(in[2 * x] | in[2 * x + 1] << 8);
                out[x] = qRgb(red(p), green(p), blue(p));
                break;
            }
            case 24:
                out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            default: {
                const quint32 p = quint32(in[4 * x]) | quint32(in[4 * x + 1]) << 8 |
                                  quint32(in[4 * x + 2]) << 16 | quint32(in[4 * x + 3]) << 24;
                out[x] = qRgb(red(p), green(p), blue(p));
            }
            }
        }
    }
    if (params) {
        params->dpiX = dpiFromDpm(double(xppm));
        params->dpiY = dpiFromDpm(double(yppm));
    }
    return image;
}

void encodeBmp(const Picture& picture, const SaveParams& params, Sink& sink) {
    Rows rows(picture, Rows::Form::OnWhite);
    const qint64 width = rows.width(), height = rows.height();
    const qint64 stride = (width * 24 + 31) / 32 * 4;
    const qint64 pixelsAt = FileHeaderSize + InfoHeaderSize;
    const qint64 total = pixelsAt + stride * height;
    if (total > 0xFFFFFFFFLL)
        throw EFCreateError(QStringLiteral("The picture is too large for a bitmap file."));
    uchar header[FileHeaderSize + InfoHeaderSize] = {};
    header[0] = 'B';
    header[1] = 'M';
    put(header, 2, quint32(total));
    put(header, 10, quint32(pixelsAt));
    put(header, 14, InfoHeaderSize);
    put(header, 18, quint32(width));
    put(header, 22, quint32(height)); // positive: rows stored bottom-up
    header[26] = 1;                   // planes
    header[28] = 24;                  // bits a pixel
    put(header, 30, BiRgb);
    put(header, 34, quint32(stride * height));
    put(header, 38, quint32(dpmFromDpi(params.dpiX)));
    put(header, 42, quint32(dpmFromDpi(params.dpiY)));
    const auto failed = [] { throw EFCreateError(QStringLiteral("Cannot write the picture.")); };
    if (!sink.write(header, sizeof header))
        failed();
    QByteArray line(qsizetype(stride), '\0');
    for (qint64 row = 0; row < height; ++row) {
        const QRgb* in = rows.row(int(height - 1 - row));
        auto* p = reinterpret_cast<uchar*>(line.data());
        for (qint64 x = 0; x < width; ++x) {
            *p++ = uchar(qBlue(in[x]));
            *p++ = uchar(qGreen(in[x]));
            *p++ = uchar(qRed(in[x]));
        }
        if (!sink.write(line.constData(), size_t(stride)))
            failed();
    }
}

} // namespace fx::codec
