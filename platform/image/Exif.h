#pragma once
#include <QByteArray>

namespace fx {

// Reads and patches the few EXIF fields we care about in a TIFF-structured
// EXIF block (as kept in SaveParams::exif). Never grows or moves the block.
class Exif {
public:
    // The orientation tag of the first IFD (1..8), or 0 when there is none or
    // the block cannot be read.
    static int orientation(const QByteArray& exif);
    // Rewrites an existing orientation tag in place; false when there is none.
    static bool setOrientation(QByteArray& exif, int orientation);
    // Unlinks the embedded preview (IFD1): once the pixels are edited it would
    // show the old picture in other programs. False when there was none.
    static bool dropThumbnail(QByteArray& exif);
};

} // namespace fx
