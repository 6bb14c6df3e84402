#include "platform/image/ImageIO.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/image/ImageCodecs.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

namespace fx {
namespace {

// Larger than any picture within MaxPixels needs, even uncompressed.
constexpr qint64 MaxFileBytes = qint64(2) * 1024 * 1024 * 1024 - 1;

QString openFailure(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

void openFile(QFile& file, const QString& path) {
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(openFailure(path, file.errorString()));
    if (file.size() > MaxFileBytes)
        throw EFOpenError(openFailure(path, QStringLiteral("The file is too large.")));
}

QByteArray readOpened(QFile& file, const QString& path) {
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(openFailure(path, file.errorString()));
    return data;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    openFile(file, path);
    return readOpened(file, path);
}

// What the bytes say they are, when they say it clearly.
ImageFormat sniff(const QByteArray& data) {
    if (data.startsWith("\xFF\xD8\xFF"))
        return ImageFormat::Jpeg;
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return ImageFormat::Png;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return ImageFormat::Gif;
    if (data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4)))
        return ImageFormat::Tiff;
    if (data.startsWith("BM") && data.size() >= 26)
        return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

ImageFormat contentFormat(const QString& path, const QByteArray& data) {
    const ImageFormat byContent = sniff(data);
    const ImageFormat byName = ImageIO::formatOf(path);
    if (byContent != ImageFormat::Unknown)
        return byContent;
    if (byName == ImageFormat::Unknown)
        throw EFOpenError(openFailure(path, QStringLiteral("Unknown picture file type.")));
    return byName;
}

struct Codec {
    ImageFormat format;
    QImage (*decode)(const QByteArray&, SaveParams*);
    QByteArray (*encode)(const QImage&, const SaveParams&);
};

const Codec Codecs[] = {
    {ImageFormat::Jpeg, [](const QByteArray& d, SaveParams* p) { return codec::decodeJpeg(d, p); },
     codec::encodeJpeg},
    {ImageFormat::Png, codec::decodePng, codec::encodePng},
    {ImageFormat::Tiff, codec::decodeTiff, codec::encodeTiff},
    {ImageFormat::Gif, codec::decodeGif, codec::encodeGif},
    {ImageFormat::Bmp, codec::decodeBmp, codec::encodeBmp},
};

const Codec* codecOf(ImageFormat format) {
    for (const Codec& c : Codecs)
        if (c.format == format)
            return &c;
    return nullptr;
}

} // namespace

ImageFormat ImageIO::formatOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe")
        return ImageFormat::Jpeg;
    if (ext == u"png")
        return ImageFormat::Png;
    if (ext == u"tif" || ext == u"tiff")
        return ImageFormat::Tiff;
    if (ext == u"gif")
        return ImageFormat::Gif;
    if (ext == u"bmp" || ext == u"dib")
        return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

QImage ImageIO::decode(const QByteArray& data, ImageFormat format, SaveParams* params) {
    const Codec* codec = codecOf(format);
    if (!codec)
        throw EFOpenError(QStringLiteral("Unknown picture file type."));
    SaveParams read;
    QImage image = codec->decode(data, &read);
    image.setDotsPerMeterX(codec::dpmFromDpi(read.dpiX));
    image.setDotsPerMeterY(codec::dpmFromDpi(read.dpiY));
    if (params)
        *params = read;
    return image;
}

QByteArray ImageIO::encode(const QImage& image, ImageFormat format, const SaveParams& params) {
    if (image.isNull())
        throw EFCreateError(QStringLiteral("There is no picture to write."));
    const Codec* codec = codecOf(format);
    if (!codec)
        throw EFCreateError(QStringLiteral("Unknown picture file type."));
    return codec->encode(image, params);
}

QImage ImageIO::load(const QString& path, SaveParams* params) {
    const QByteArray data = readFile(path);
    try {
        return decode(data, contentFormat(path, data), params);
    } catch (const EFOpenError& e) {
        throw EFOpenError(openFailure(path, e.message()));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(openFailure(path, QStringLiteral("Not enough memory.")));
    }
}

void ImageIO::save(const QImage& image, const QString& path, const SaveParams& params) {
    const auto failure = [&](const QString& reason) {
        return EFCreateError(QStringLiteral("无法保存文件“%1”：%2。").arg(path, reason));
    };
    QByteArray bytes;
    try {
        bytes = encode(image, formatOf(path), params);
    } catch (const EFCreateError& e) {
        throw failure(e.message());
    } catch (const std::bad_alloc&) {
        throw failure(fileErrorCause(ENOMEM));
    }
    // The customer is told why in words (disk full, no permission, folder
    // gone), not with the file layer's text; errno is read before the file
    // is cleaned up.
    const auto ioFailure = [&](int error) {
        return failure(fileErrorCause(writeErrorOf(path, error, bytes.size())));
    };
    // Edits overwrite the photo itself: a failed write must leave the old file.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw ioFailure(errno);
    if (file.write(bytes) != bytes.size()) {
        const int error = errno;
        file.cancelWriting();
        throw ioFailure(error);
    }
    if (!file.commit())
        throw ioFailure(errno);
}

QImage ImageIO::loadThumbnail(const QString& path, int maxSide, QSize* fullSize) {
    // A library load decodes on every core at once: a JPEG is read as it is
    // decoded, so no decode holds a whole file.
    QFile file(path);
    openFile(file, path);
    try {
        if (contentFormat(path, file.peek(32)) == ImageFormat::Jpeg)
            return codec::decodeJpeg(file, nullptr, std::max(0, maxSide), fullSize);
    } catch (const EFOpenError& e) {
        throw EFOpenError(openFailure(path, e.message()));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(openFailure(path, QStringLiteral("Not enough memory.")));
    }
    const QByteArray data = readOpened(file, path);
    try {
        const ImageFormat format = contentFormat(path, data);
        QImage image = decode(data, format, nullptr);
        if (fullSize)
            *fullSize = image.size();
        if (maxSide > 0 && qMax(image.width(), image.height()) > maxSide)
            image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    } catch (const EFOpenError& e) {
        throw EFOpenError(openFailure(path, e.message()));
    } catch (const std::bad_alloc&) {
        throw EFOpenError(openFailure(path, QStringLiteral("Not enough memory.")));
    }
}

} // namespace fx
