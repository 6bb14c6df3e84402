#include "platform/image/ImageOps.h"
#include "platform/Exception.h"
#include "platform/image/ImageCodecs.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace fx {
namespace {

QImage working(const QImage& image) {
    return codec::to32Bit(image);
}

[[noreturn]] void failMemory(int width, int height) {
    throw Exception(QStringLiteral("内存不足，放不下 %1 × %2 像素的图片。").arg(width).arg(height));
}

QImage blank(int width, int height, QImage::Format format) {
    QImage out(width, height, format);
    if (out.isNull() && width > 0 && height > 0)
        failMemory(width, height);
    return out;
}

// Rotates in tiles so both pictures are walked close to cache order. map
// gives the destination of source pixel (x, y).
template <typename Map> void turn(const QImage& src, QImage& dst, Map map) {
    constexpr int Tile = 64;
    const int w = src.width(), h = src.height();
    auto* out = reinterpret_cast<QRgb*>(dst.bits());
    const qsizetype stride = dst.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int ty = 0; ty < h; ty += Tile)
        for (int tx = 0; tx < w; tx += Tile)
            for (int y = ty; y < std::min(h, ty + Tile); ++y) {
                const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
                for (int x = tx; x < std::min(w, tx + Tile); ++x) {
                    const auto [dx, dy] = map(x, y);
                    out[qsizetype(dy) * stride + dx] = in[x];
                }
            }
}

// Counter-clockwise quarter turns, 0..3.
int quarterTurns(int degrees) {
    if (degrees % 90 != 0)
        throw Exception(QStringLiteral("图片只能按 90 度旋转（%1 度）。").arg(degrees));
    return ((degrees / 90) % 4 + 4) % 4;
}

// A picture of width x height in the pixel memory of owner, which it keeps
// alive: an edit that moved the pixels within their memory hands out its
// result without a second picture. owner holds its memory alone, 32 bits a
// pixel.
QImage reshaped(std::unique_ptr<QImage> owner, int width, int height) {
    const QImage::Format format = owner->format();
    const int dpmX = owner->dotsPerMeterX(), dpmY = owner->dotsPerMeterY();
    uchar* bits = owner->bits();
    QImage out(
        bits, width, height, qsizetype(width) * 4, format,
        [](void* kept) { delete static_cast<QImage*>(kept); }, owner.get());
    if (out.isNull())
        failMemory(width, height);
    owner.release(); // out frees it now
    out.setDotsPerMeterX(dpmX);
    out.setDotsPerMeterY(dpmY);
    return out;
}

// The pixels visited by an in-place transposition, a bit each.
using Visited = std::vector<quint64>;

// Pixel (x, y) of a w x h picture goes to (y, x) of an h x w one, within the
// same memory. A square swaps across its diagonal in tiles; otherwise the
// moves form cycles (the pixel at i comes from i * w mod (n - 1)), each
// followed once; visited must hold a bit for every pixel.
void transposeInPlace(QRgb* p, int w, int h, Visited& visited) {
    if (w == h) {
        constexpr int Tile = 64;
        for (int ty = 0; ty < h; ty += Tile)
            for (int tx = ty; tx < w; tx += Tile)
                for (int y = ty; y < std::min(h, ty + Tile); ++y)
                    for (int x = std::max(tx, y + 1); x < std::min(w, tx + Tile); ++x)
                        std::swap(p[qsizetype(y) * w + x], p[qsizetype(x) * w + y]);
        return;
    }
    const quint64 last = quint64(w) * quint64(h) - 1;
    for (quint64 start = 1; start < last; ++start) {
        if (visited[start >> 6] >> (start & 63) & 1)
            continue;
        const QRgb kept = p[start];
        quint64 at = start;
        for (;;) {
            visited[at >> 6] |= quint64(1) << (at & 63);
            const quint64 from = at * quint64(w) % last;
            if (from == start) {
                p[at] = kept;
                break;
            }
            p[at] = p[from];
            at = from;
        }
    }
}

// Where the pixels of one side land when it shrinks from `from` to `to`
// pixels. Measured so that an old pixel is `to` long and a new one `from`,
// old pixel s covers [s * to, (s + 1) * to): it lies in new pixel `first`
// for `weight` of that, and in the next one for the rest of `to`.
struct Span {
    int first;
    int weight;
};

std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<size_t>(from));
    for (int s = 0; s < from; ++s) {
        const qint64 start = qint64(s) * to;
        const int first = int(start / from);
        const qint64 boundary = qint64(first + 1) * from;
        out[size_t(s)] = {first, int(std::min(start + to, boundary) - start)};
    }
    return out;
}

// The part of a 32-bit picture averaged down to size (no side larger than
// the part's), a row at a time: each old pixel counts by the area it shares
// with a new one and by its opacity, as drawing the picture would weigh it.
// Sums per new pixel: opacity, then each colour times opacity.
QImage averaged(const QImage& image, const QRect& part, QSize size) {
    const bool alpha = image.hasAlphaChannel();
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    const int tw = size.width(), th = size.height();
    QImage out = blank(tw, th, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const std::vector<Span> xs = spans(part.width(), tw), ys = spans(part.height(), th);
    std::vector<quint64> row(size_t(tw + 1) * 4), current(row.size()), next(row.size());
    const quint64 whole = quint64(part.width()) * quint64(part.height());
    int target = 0;
    const auto finishRow = [&] {
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(target));
        for (int x = 0; x < tw; ++x) {
            const quint64* sum = &current[size_t(x) * 4];
            const quint64 a = sum[0];
            if (a == 0) {
                o[x] = 0;
                continue;
            }
            const auto colour = [&](int c) {
                return int(std::min<quint64>(255, (sum[c] + a / 2) / a));
            };
            o[x] =
                qRgba(colour(1), colour(2), colour(3), alpha ? int((a + whole / 2) / whole) : 255);
        }
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
        ++target;
    };
    for (int y = 0; y < part.height(); ++y) {
        std::fill(row.begin(), row.end(), 0);
        const auto* in =
            reinterpret_cast<const QRgb*>(image.constScanLine(part.y() + y)) + part.x();
        for (int x = 0; x < part.width(); ++x) {
            const QRgb p = in[x];
            const quint64 a = alpha ? quint64(qAlpha(p)) : 255;
            const quint64 scale = premultiplied ? 255 : a;
            const quint64 v[4] = {a, qRed(p) * scale, qGreen(p) * scale, qBlue(p) * scale};
            const Span sx = xs[size_t(x)];
            quint64* first = &row[size_t(sx.first) * 4];
            const quint64 w0 = quint64(sx.weight), w1 = quint64(tw - sx.weight);
            for (int c = 0; c < 4; ++c) {
                first[c] += w0 * v[c];
                first[4 + c] += w1 * v[c];
            }
        }
        const Span sy = ys[size_t(y)];
        while (target < sy.first)
            finishRow();
        const quint64 w0 = quint64(sy.weight), w1 = quint64(th - sy.weight);
        for (size_t i = 0; i < size_t(tw) * 4; ++i) {
            current[i] += w0 * row[i];
            next[i] += w1 * row[i];
        }
    }
    while (target < th)
        finishRow();
    return out;
}

} // namespace

QImage ImageOps::rotated(const QImage& image, int degrees) {
    const int quarter = quarterTurns(degrees);
    const QImage src = working(image);
    if (quarter == 0 || src.isNull())
        return src;
    const int w = src.width(), h = src.height();
    QImage dst = quarter == 2 ? blank(w, h, src.format()) : blank(h, w, src.format());
    dst.setDotsPerMeterX(quarter == 2 ? src.dotsPerMeterX() : src.dotsPerMeterY());
    dst.setDotsPerMeterY(quarter == 2 ? src.dotsPerMeterY() : src.dotsPerMeterX());
    if (quarter == 1) // left: the top-right corner comes to the top-left
        turn(src, dst, [w](int x, int y) { return std::pair(y, w - 1 - x); });
    else if (quarter == 3) // right: the top-left corner goes to the top-right
        turn(src, dst, [h](int x, int y) { return std::pair(h - 1 - y, x); });
    else
        turn(src, dst, [w, h](int x, int y) { return std::pair(w - 1 - x, h - 1 - y); });
    return dst;
}

std::array<uchar, 256> ImageOps::channelTable(int contrast, int offset) {
    const int amount = std::clamp(contrast, -100, 100);
    const double f = amount <= 0    ? 1.0 + amount / 100.0
                     : amount < 100 ? 100.0 / (100.0 - amount)
                                    : 1e9; // a step at mid-grey
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v) {
        const double c = std::clamp(128.0 + (v - 128) * f, 0.0, 255.0);
        table[size_t(v)] = uchar(std::clamp(int(std::lround(c)) + offset, 0, 255));
    }
    return table;
}

void ImageOps::adjust(QImage& image, int contrast, int red, int green, int blue) {
    if (image.isNull() || (contrast == 0 && red == 0 && green == 0 && blue == 0))
        return;
    image = working(image);
    const auto r = channelTable(contrast, red), g = channelTable(contrast, green),
               b = channelTable(contrast, blue);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            row[x] =
                qRgba(r[size_t(qRed(p))], g[size_t(qGreen(p))], b[size_t(qBlue(p))], qAlpha(p));
        }
    }
}

QImage ImageOps::adjusted(const QImage& image, int contrast, int red, int green, int blue) {
    QImage copy = image;
    adjust(copy, contrast, red, green, blue);
    return copy;
}

void ImageOps::contrast(QImage& image, int amount) {
    adjust(image, amount, 0, 0, 0);
}

void ImageOps::intensity(QImage& image, int red, int green, int blue) {
    adjust(image, 0, red, green, blue);
}

void ImageOps::copyRect(const QImage& src, QRect from, QImage& dst, QPoint to) {
    if (src.isNull() || dst.isNull() || from.isEmpty())
        return;
    from.moveTo(std::max(0, from.x()), std::max(0, from.y()));
    from &= src.rect();
    QRect target(to, from.size());
    target &= dst.rect();
    if (target.isEmpty())
        return;
    from = QRect(from.topLeft() + (target.topLeft() - to), target.size());
    const QImage source = src.format() == dst.format() ? src : src.convertToFormat(dst.format());
    const int depth = dst.depth() / 8;
    if (depth == 0) { // sub-byte formats: let Qt's painter-free path do it pixel by pixel
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                dst.setPixel(target.x() + x, target.y() + y,
                             source.pixelIndex(from.x() + x, from.y() + y));
        return;
    }
    for (int y = 0; y < target.height(); ++y)
        std::copy_n(source.constScanLine(from.y() + y) + qsizetype(from.x()) * depth,
                    qsizetype(target.width()) * depth,
                    dst.scanLine(target.y() + y) + qsizetype(target.x()) * depth);
}

QImage ImageOps::copied(const QImage& src, const QRect& window) {
    QImage out = blank(window.width(), window.height(), src.format());
    if (out.isNull())
        return out;
    out.setDotsPerMeterX(src.dotsPerMeterX());
    out.setDotsPerMeterY(src.dotsPerMeterY());
    out.fill(Qt::black);
    copyRect(src, window, out, QPoint(0, 0));
    return out;
}

QImage ImageOps::created(QSize size, const QColor& fill, QImage::Format format) {
    QImage out = blank(size.width(), size.height(), format);
    out.fill(fill);
    return out;
}

QImage ImageOps::rotated(QImage&& image, int degrees) {
    const int quarter = quarterTurns(degrees);
    const bool own = image.isDetached();
    QImage src = working(image);
    if (src.isNull() && !image.isNull())
        failMemory(image.width(), image.height());
    const qint64 bytes = src.sizeInBytes();
    const int w = src.width(), h = src.height();
    if (!own || quarter == 0 || src.isNull() || ImageIO::fitsBeside(bytes, bytes) ||
        src.bytesPerLine() != qsizetype(w) * 4) {
        // Made before the picture is let go: a turn without memory for its
        // copy leaves the picture it was handed.
        QImage out = rotated(src, degrees);
        image = QImage();
        return out;
    }
    // Everything the turn needs besides the pixels is had before the first
    // pixel moves, so a turn that cannot start leaves the picture as it was.
    Visited visited;
    auto keeper = std::make_unique<QImage>();
    try {
        if (quarter != 2 && w != h)
            visited.resize((size_t(w) * size_t(h) + 63) / 64);
    } catch (const std::bad_alloc&) {
        failMemory(w, h);
    }
    image = QImage(); // the memory is src's alone from here
    auto* p = reinterpret_cast<QRgb*>(src.bits());
    if (quarter == 2) {
        std::reverse(p, p + qsizetype(w) * h);
        return src;
    }
    transposeInPlace(p, w, h, visited);
    visited = Visited();
    // Transposed, the picture is h wide and w tall: a left turn puts its
    // last row first, a right turn reads each row backwards.
    if (quarter == 1)
        for (int y = 0; y < w / 2; ++y)
            std::swap_ranges(p + qsizetype(y) * h, p + qsizetype(y + 1) * h,
                             p + qsizetype(w - 1 - y) * h);
    else
        for (int y = 0; y < w; ++y)
            std::reverse(p + qsizetype(y) * h, p + qsizetype(y + 1) * h);
    const int dpmX = src.dotsPerMeterX(), dpmY = src.dotsPerMeterY();
    *keeper = std::move(src);
    QImage out = reshaped(std::move(keeper), h, w);
    out.setDotsPerMeterX(dpmY);
    out.setDotsPerMeterY(dpmX);
    return out;
}

QImage ImageOps::cropped(QImage&& image, const QRect& rect) {
    const QRect r = rect & image.rect();
    if (r.isEmpty()) {
        image = QImage();
        return QImage();
    }
    if (r == image.rect())
        return std::exchange(image, QImage());
    const bool own = image.isDetached();
    const qint64 cut = qint64(r.width()) * r.height() * (image.depth() / 8);
    if (!own || !codec::plain32(image.format()) || ImageIO::fitsBeside(image.sizeInBytes(), cut)) {
        // Made before the picture is let go, as a turn's copy is.
        QImage out = image.copy(r);
        if (out.isNull())
            failMemory(r.width(), r.height());
        image = QImage();
        return out;
    }
    auto keeper = std::make_unique<QImage>();
    *keeper = std::exchange(image, QImage());
    // Row by row to the front of the memory: each row moves to no later
    // place than it had, so none is overwritten before it has moved.
    uchar* base = keeper->bits();
    const qsizetype stride = keeper->bytesPerLine(), length = qsizetype(r.width()) * 4;
    for (int y = 0; y < r.height(); ++y)
        std::memmove(base + y * length, base + (r.y() + y) * stride + qsizetype(r.x()) * 4,
                     size_t(length));
    return reshaped(std::move(keeper), r.width(), r.height());
}

QImage ImageOps::upright(QImage&& image, int orientation) {
    // As EXIF and TIFF number them: 2 and 4 mirrored, 3 upside down, 6 and 8
    // lying on a side, 5 and 7 both; each undone by a turn, then a mirror.
    constexpr struct {
        int degrees;
        bool mirrorX, mirrorY;
    } Undo[9] = {{0, false, false},   {0, false, false},  {0, true, false},
                 {180, false, false}, {0, false, true},   {-90, true, false},
                 {-90, false, false}, {-90, false, true}, {90, false, false}};
    const auto& undo = Undo[orientation >= 1 && orientation <= 8 ? orientation : 1];
    QImage out = undo.degrees ? rotated(std::move(image), undo.degrees) : std::move(image);
    image = QImage();
    if (undo.mirrorX || undo.mirrorY) {
        const QSize size = out.size();
        out.mirror(undo.mirrorX, undo.mirrorY); // within its memory, unless shared
        if (out.isNull())
            failMemory(size.width(), size.height());
    }
    return out;
}

QImage ImageOps::stretched(const QImage& image, QSize size) {
    return stretched(image, image.rect(), size);
}

QImage ImageOps::stretched(const QImage& image, const QRect& part, QSize size) {
    const QRect from = part & image.rect();
    if (image.isNull() || size.isEmpty() || from.isEmpty())
        return QImage();
    const bool whole = from == image.rect();
    if (size == from.size())
        return whole ? image : image.copy(from);
    // Qt's smooth scaling first makes a premultiplied copy of a picture with
    // straight alpha; such a picture made smaller is averaged where it lies.
    if (size.width() <= from.width() && size.height() <= from.height() &&
        image.format() == QImage::Format_ARGB32)
        return averaged(image, from, size);
    // A part of a 32-bit picture is scaled from where it lies, not copied out.
    const QImage source =
        whole ? image
        : codec::plain32(image.format())
            ? QImage(image.constScanLine(from.y()) + qsizetype(from.x()) * 4, from.width(),
                     from.height(), image.bytesPerLine(), image.format())
            : image.copy(from);
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ImageOps::fill(QImage& image, const QColor& colour) {
    image.fill(colour);
}

} // namespace fx
