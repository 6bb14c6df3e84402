#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>

namespace fx {

enum class ImageFormat;

// What a picture file's header says, read without decoding its pixels.
class ImageHeader {
public:
    // The picture's size as it is shown, upright: a JPEG's EXIF orientation
    // or a TIFF's own orientation tag that turns it a quarter swaps the sides.
    // Empty when the file cannot be read or is no picture we know.
    static QSize uprightSize(const QString& path);
    // The sides a PNG, GIF or BMP declares within its first 32 bytes, as its
    // pixels are stored, so the bytes its format was told by are enough.
    // Empty for other formats, or a PNG whose first chunk is not IHDR.
    static QSize storedSize(const QByteArray& head, ImageFormat format);
};

} // namespace fx
