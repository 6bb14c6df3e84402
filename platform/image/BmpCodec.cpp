// Windows bitmaps, our own codec. Reads uncompressed 1, 4, 8 (palette), 16,
// 24 and 32 bits a pixel, with bit-field masks for 16 and 32, bottom-up and
// top-down, and run-length coded 4 and 8 bits; writes 24 bits. Every offset
// and length is checked against the file before it is used. Alpha in 32-bit
// files is ignored (it is unreliable: most writers leave it 0).
#include "platform/Exception.h"
#include "platform/image/Canvas.h"
#include "platform/image/ImageCodecs.h"
#include <bit>
#include <cstring>
#include <vector>

namespace fx::codec {
namespace {

constexpr quint32 BiRgb = 0;
constexpr quint32 BiRle8 = 1;
constexpr quint32 BiRle4 = 2;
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

namespace {

// What the headers say, read from the start of the file.
struct Layout {
    qint64 pixelsAt = 0;
    qint64 width = 0, height = 0;
    bool topDown = false;
    int bpp = 0;
    quint32 compression = BiRgb;
    qint64 xppm = 0, yppm = 0;
    quint32 masks[3] = {0, 0, 0};
    QList<QRgb> palette;
};

// The largest header we know (BITMAPV5HEADER) is 124 bytes; masks after a
// plain header take 16 more, and a palette at most 256 entries of 4.
constexpr qint64 MaxPrefix = FileHeaderSize + 124 + 16 + 256 * 4;

Layout readLayout(ByteSource& in) {
    QByteArray prefix(qsizetype(std::min(in.size(), MaxPrefix)), '\0');
    in.seek(0);
    prefix.resize(qsizetype(in.read(prefix.data(), prefix.size())));
    const Bytes b{reinterpret_cast<const uchar*>(prefix.constData()), prefix.size()};
    if (!b.has(0, FileHeaderSize + 4) || b.data[0] != 'B' || b.data[1] != 'M')
        damaged("Not a bitmap file.");
    Layout l;
    l.pixelsAt = b.u32(10);
    const qint64 headerSize = b.u32(14);
    if (headerSize != 12 && (headerSize < InfoHeaderSize || headerSize > 124))
        damaged("Unknown bitmap header.");
    if (!b.has(FileHeaderSize, headerSize))
        damaged("The bitmap header is cut off.");
    const qint64 h0 = FileHeaderSize;
    qint64 colours = 0;
    int paletteEntrySize = 4;
    qint64 paletteAt = h0 + headerSize;
    if (headerSize == 12) {
        l.width = b.u16(h0 + 4);
        l.height = b.u16(h0 + 6);
        l.bpp = b.u16(h0 + 10);
        paletteEntrySize = 3;
    } else {
        l.width = qint32(b.u32(h0 + 4));
        l.height = qint32(b.u32(h0 + 8));
        l.bpp = b.u16(h0 + 14);
        l.compression = b.u32(h0 + 16);
        l.xppm = qint32(b.u32(h0 + 24));
        l.yppm = qint32(b.u32(h0 + 28));
        colours = b.u32(h0 + 32);
        if (l.compression == BiBitfields || l.compression == BiAlphaBitfields) {
            // Masks follow a plain info header; later headers hold them inside.
            const qint64 at = h0 + InfoHeaderSize;
            if (!b.has(at, 12))
                damaged("The bitmap colour masks are cut off.");
            for (int i = 0; i < 3; ++i)
                l.masks[i] = b.u32(at + 4 * i);
            if (headerSize == InfoHeaderSize)
                paletteAt += l.compression == BiAlphaBitfields ? 16 : 12;
        }
    }
    l.topDown = l.height < 0;
    if (l.topDown)
        l.height = -l.height;
    checkDimensions(l.width, l.height);

    const int bpp = l.bpp;
    switch (l.compression) {
    case BiRgb:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            unsupported(QStringLiteral("每个像素 %1 位").arg(bpp));
        break;
    case BiRle8:
    case BiRle4:
        // Run lengths are defined for these depths only, bottom-up only.
        if (bpp != (l.compression == BiRle8 ? 8 : 4) || l.topDown)
            damaged("The bitmap's run-length coding does not fit its depth.");
        break;
    case BiBitfields:
    case BiAlphaBitfields:
        if (bpp != 16 && bpp != 32)
            unsupported(QStringLiteral("每个像素 %1 位").arg(bpp));
        break;
    default: // JPEG or PNG inside, a printer's CMYK: intact, but not ours to read
        unsupported(QStringLiteral("这种压缩方式"));
    }
    if (l.compression == BiRgb && bpp == 16) {
        l.masks[0] = 0x7C00;
        l.masks[1] = 0x03E0;
        l.masks[2] = 0x001F;
    } else if (l.compression == BiRgb && bpp == 32) {
        l.masks[0] = 0xFF0000;
        l.masks[1] = 0x00FF00;
        l.masks[2] = 0x0000FF;
    }

    if (bpp <= 8) {
        const qint64 full = qint64(1) << bpp;
        const qint64 count = colours > 0 && colours < full ? colours : full;
        // Some writers leave out the unused tail of the palette: read what is there.
        const qint64 room = (l.pixelsAt - paletteAt) / paletteEntrySize;
        const qint64 available = std::min(count, std::max<qint64>(room, 0));
        if (!b.has(paletteAt, available * paletteEntrySize))
            damaged("The bitmap palette is cut off.");
        for (qint64 i = 0; i < available; ++i) {
            const qint64 at = paletteAt + i * paletteEntrySize;
            l.palette.append(qRgb(b.data[at + 2], b.data[at + 1], b.data[at]));
        }
        while (l.palette.size() < full)
            l.palette.append(qRgb(0, 0, 0));
    }
    return l;
}

// Uncompressed rows, one stored row at a time.
void readRows(ByteSource& in, const Layout& l, Canvas& canvas) {
    const qint64 width = l.width, height = l.height;
    const qint64 stride = (width * l.bpp + 31) / 32 * 4;
    if (l.pixelsAt < 0 || l.pixelsAt > in.size() || stride * height > in.size() - l.pixelsAt)
        damaged("The bitmap pixels are cut off.");
    std::vector<uchar> line(static_cast<size_t>(stride));
    const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
    const QRgb* palette = l.palette.constData();
    in.seek(l.pixelsAt);
    for (qint64 row = 0; row < height; ++row) {
        if (in.read(line.data(), stride) != stride)
            damaged("The bitmap pixels are cut off.");
        const uchar* p = line.data();
        const int y = int(l.topDown ? row : height - 1 - row);
        QRgb* out = canvas.row(y);
        switch (l.bpp) {
        case 1:
            for (qint64 x = 0; x < width; ++x)
                out[x] = palette[(p[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (qint64 x = 0; x < width; ++x)
                out[x] = palette[(p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
            break;
        case 8:
            for (qint64 x = 0; x < width; ++x)
                out[x] = palette[p[x]];
            break;
        case 16:
            for (qint64 x = 0; x < width; ++x) {
                const quint32 v = quint32(p[2 * x] | p[2 * x + 1] << 8);
                out[x] = qRgb(red(v), green(v), blue(v));
            }
            break;
        case 24:
            for (qint64 x = 0; x < width; ++x, p += 3)
                out[x] = qRgb(p[2], p[1], p[0]);
            break;
        default:
            for (qint64 x = 0; x < width; ++x, p += 4) {
                const quint32 v =
                    quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
                out[x] = qRgb(red(v), green(v), blue(v));
            }
        }
        canvas.done(y);
    }
}

// The compressed data, a buffer at a time.
class RunReader {
public:
    explicit RunReader(ByteSource& in) : in_(in) {}
    // The next byte, or -1 at the end of the data.
    int next() {
        if (at_ == length_) {
            length_ = in_.read(buffer_, sizeof buffer_);
            at_ = 0;
            if (length_ <= 0) {
                length_ = 0;
                return -1;
            }
        }
        return buffer_[at_++];
    }
    int byte() {
        const int b = next();
        if (b < 0)
            damaged("The bitmap's run-length data is cut off.");
        return b;
    }

private:
    ByteSource& in_;
    uchar buffer_[16 * 1024];
    qint64 at_ = 0, length_ = 0;
};

// Run-length coded rows (RLE8, RLE4), bottom-up. Pixels the coding skips
// (a delta, a line or the bitmap ended early) are transparent. Runs that
// leave the bitmap, or data that ends before the bitmap does, are damage.
void readRuns(ByteSource& in, const Layout& l, Canvas& canvas) {
    const int width = int(l.width), height = int(l.height);
    const bool four = l.compression == BiRle4;
    const QRgb* palette = l.palette.constData();
    in.seek(l.pixelsAt);
    RunReader runs(in);
    const auto past = [] { damaged("A run goes past the bitmap's edge."); };
    int row = 0, x = 0;
    QRgb* out = nullptr;
    const auto start = [&] {
        out = canvas.row(height - 1 - row);
        std::fill_n(out, width, QRgb(0));
    };
    const auto finish = [&] {
        canvas.done(height - 1 - row);
        ++row;
        x = 0;
    };
    start();
    for (;;) {
        const int count = runs.next();
        if (count < 0) {
            // The data may simply stop after the last row.
            if (row < height)
                damaged("The bitmap's run-length data is cut off.");
            return;
        }
        const int value = runs.byte();
        if (count > 0) {
            if (row >= height || x + count > width)
                past();
            for (int i = 0; i < count; ++i)
                out[x + i] = palette[four ? (i & 1 ? value & 15 : value >> 4) : value];
            x += count;
        } else if (value == 0) { // end of line
            if (row >= height)
                past();
            finish();
            if (row < height)
                start();
        } else if (value == 1) { // end of bitmap
            while (row < height) {
                finish();
                if (row < height)
                    start();
            }
            return;
        } else if (value == 2) { // delta: right and down (up the picture)
            const int dx = runs.byte(), dy = runs.byte();
            if (x + dx > width || row + dy > height || (row == height && dx + dy > 0))
                past();
            for (int i = 0; i < dy; ++i) {
                const int keep = x;
                finish();
                x = keep;
                if (row < height)
                    start();
            }
            x += dx;
        } else { // a literal run of `value` pixels, padded to 16 bits
            const int n = value;
            if (row >= height || x + n > width)
                past();
            const int bytes = four ? (n + 1) / 2 : n;
            for (int i = 0, b = 0; i < bytes; ++i) {
                b = runs.byte();
                if (four) {
                    out[x++] = palette[b >> 4];
                    if (2 * i + 1 < n)
                        out[x++] = palette[b & 15];
                } else {
                    out[x++] = palette[b];
                }
            }
            if (bytes & 1)
                runs.byte();
        }
    }
}

} // namespace

QImage decodeBmp(ByteSource& in, SaveParams* params, int thumbSide, QSize* fullSize) {
    const Layout l = readLayout(in);
    const bool runLength = l.compression == BiRle8 || l.compression == BiRle4;
    // Runs can describe a huge picture in a few bytes: held to what the file
    // could plausibly carry, as every other format is.
    if (runLength)
        checkFits(l.width, l.height, in.size());
    if (fullSize)
        *fullSize = QSize(int(l.width), int(l.height));
    Canvas canvas(int(l.width), int(l.height), runLength,
                  Canvas::shrunkTo(l.width, l.height, thumbSide));
    if (runLength)
        readRuns(in, l, canvas);
    else
        readRows(in, l, canvas);
    if (params) {
        params->dpiX = dpiFromDpm(double(l.xppm));
        params->dpiY = dpiFromDpm(double(l.yppm));
    }
    return canvas.take();
}

QImage decodeBmp(const QByteArray& file, SaveParams* params) {
    ByteSource in(file);
    return decodeBmp(in, params);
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
