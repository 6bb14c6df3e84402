#include "platform/image/ImageCodecs.h"
#include "platform/Exception.h"
#include "platform/image/Exif.h"
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fx::codec {

std::mutex& heavyDecodeLock() {
    static std::mutex lock;
    return lock;
}

void checkDimensions(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0)
        throw Told<EFOpenError>(QStringLiteral("图片没有像素（%1 × %2）").arg(width).arg(height));
    if (width > ImageIO::MaxSide || height > ImageIO::MaxSide ||
        width * height > ImageIO::MaxPixels)
        throw Told<EFOpenError>(QStringLiteral("图片太大（%1 × %2 像素）").arg(width).arg(height));
}

qint64 decodeBudget(qint64 fileBytes) {
    return std::max(FreeDecodeBytes, std::max<qint64>(fileBytes, 0) * DecodeBytesPerFileByte);
}

void checkFits(qint64 width, qint64 height, qint64 fileBytes, qint64 bytesPerPixel,
               qint64 extraBytes) {
    checkDimensions(width, height);
    if (width * height * bytesPerPixel + extraBytes > decodeBudget(fileBytes))
        failTooShort(width, height, fileBytes);
}

void failTooShort(qint64 width, qint64 height, qint64 fileBytes) {
    throw Told<EFOpenError>(
        QStringLiteral("文件只有 %1 字节，装不下它声明的 %2 × %3 像素，文件已损坏")
            .arg(fileBytes)
            .arg(width)
            .arg(height));
}

QImage allocate(int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    if (image.isNull())
        throw Told<EFOpenError>(
            QStringLiteral("内存不足，放不下 %1 × %2 像素的图片").arg(width).arg(height));
    return image;
}

QImage to32Bit(const QImage& image) {
    const QImage::Format want =
        image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return image.format() == want ? image : image.convertToFormat(want);
}

QImage opaque(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.format() == QImage::Format_RGB32 ? image
                                                      : image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull())
        throw Told<EFCreateError>(QStringLiteral("内存不足"));
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

MemSink::~MemSink() {
    std::free(data);
}

bool MemSink::write(const void* bytes, size_t count) noexcept {
    if (failed)
        return false;
    const size_t end = pos + count;
    if (end < pos) {
        failed = true;
        return false;
    }
    if (end > capacity) {
        size_t grown = capacity ? capacity : 64 * 1024;
        while (grown < end) {
            if (grown > SIZE_MAX / 2) {
                grown = end;
                break;
            }
            grown *= 2;
        }
        auto* bigger = static_cast<unsigned char*>(std::realloc(data, grown));
        if (!bigger) {
            failed = true;
            return false;
        }
        data = bigger;
        capacity = grown;
    }
    if (pos > size) // a seek past the end leaves a gap of zeros
        std::memset(data + size, 0, pos - size);
    std::memcpy(data + pos, bytes, count);
    pos = end;
    if (pos > size)
        size = pos;
    return true;
}

QByteArray MemSink::take() const {
    if (failed)
        throw Told<EFCreateError>(QStringLiteral("内存不足"));
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QByteArray exifToWrite(const SaveParams& params) {
    QByteArray exif = params.exif;
    Exif::dropThumbnail(exif);
    return exif;
}

int dpiFromDpm(double dotsPerMetre) {
    return dotsPerMetre > 0 ? int(std::lround(dotsPerMetre * 0.0254)) : 0;
}

int dpmFromDpi(int dpi) {
    return dpi > 0 ? int(std::lround(dpi / 0.0254)) : 0;
}

} // namespace fx::codec
