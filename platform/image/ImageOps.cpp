#include "platform/image/ImageOps.h"
#include "platform/Exception.h"
#include "platform/image/ImageCodecs.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace fx {
namespace {

QImage working(const QImage& image) {
    return codec::to32Bit(image);
}

QImage blank(int width, int height, QImage::Format format) {
    QImage out(width, height, format);
    if (out.isNull() && width > 0 && height > 0)
        throw Exception(
            QStringLiteral("内存不足，放不下 %1 × %2 像素的图片。").arg(width).arg(height));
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

} // namespace

QImage ImageOps::rotated(const QImage& image, int degrees) {
    if (degrees % 90 != 0)
        throw Exception(QStringLiteral("图片只能按 90 度旋转（%1 度）。").arg(degrees));
    const int quarter = ((degrees / 90) % 4 + 4) % 4; // counter-clockwise quarter turns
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

QImage ImageOps::stretched(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty())
        return QImage();
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ImageOps::fill(QImage& image, const QColor& colour) {
    image.fill(colour);
}

} // namespace fx
