#pragma once
#include <QSize>
#include <QString>

namespace fx {

// What a picture file's header says, read without decoding its pixels.
class ImageHeader {
public:
    // The picture's size as it is shown, upright: a JPEG's EXIF orientation
    // or a TIFF's own orientation tag that turns it a quarter swaps the sides.
    // Empty when the file cannot be read or is no picture we know.
    static QSize uprightSize(const QString& path);
};

} // namespace fx
