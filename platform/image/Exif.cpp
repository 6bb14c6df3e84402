#include "platform/image/Exif.h"
#include "platform/image/ImageIO.h"

namespace fx {
namespace {

constexpr quint16 OrientationTag = 0x0112;
constexpr quint16 TypeShort = 3;

struct Reader {
    const QByteArray& bytes;
    bool bigEndian = false;

    bool has(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset + count <= bytes.size();
    }
    quint16 u16(qint64 at) const {
        const auto b0 = quint8(bytes[at]), b1 = quint8(bytes[at + 1]);
        return bigEndian ? quint16(b0 << 8 | b1) : quint16(b1 << 8 | b0);
    }
    quint32 u32(qint64 at) const {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            const quint32 b = quint8(bytes[at + (bigEndian ? i : 3 - i)]);
            v = v << 8 | b;
        }
        return v;
    }
};

// Offset of the first IFD, its entry count checked against the block; -1 when
// the block is not a TIFF structure.
qint64 firstIfd(Reader& r) {
    if (!r.has(0, 8))
        return -1;
    if (r.bytes.startsWith("MM"))
        r.bigEndian = true;
    else if (!r.bytes.startsWith("II"))
        return -1;
    if (r.u16(2) != 42)
        return -1;
    const qint64 ifd = r.u32(4);
    if (!r.has(ifd, 2) || !r.has(ifd + 2, qint64(r.u16(ifd)) * 12 + 4))
        return -1;
    return ifd;
}

// Offset of the orientation entry's value in the first IFD, or -1.
qint64 orientationValueOffset(const QByteArray& exif, bool* bigEndian) {
    Reader r{exif};
    const qint64 ifd = firstIfd(r);
    if (ifd < 0)
        return -1;
    const int entries = r.u16(ifd);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = ifd + 2 + qint64(i) * 12;
        if (r.u16(entry) == OrientationTag && r.u16(entry + 2) == TypeShort &&
            r.u32(entry + 4) >= 1) {
            *bigEndian = r.bigEndian;
            return entry + 8;
        }
    }
    return -1;
}

} // namespace

int Exif::orientation(const QByteArray& exif) {
    bool bigEndian = false;
    const qint64 at = orientationValueOffset(exif, &bigEndian);
    if (at < 0)
        return 0;
    const int value = Reader{exif, bigEndian}.u16(at);
    return value >= 1 && value <= 8 ? value : 0;
}

bool Exif::setOrientation(QByteArray& exif, int orientation) {
    bool bigEndian = false;
    const qint64 at = orientationValueOffset(exif, &bigEndian);
    if (at < 0)
        return false;
    const auto hi = char(orientation >> 8 & 0xff), lo = char(orientation & 0xff);
    exif[at] = bigEndian ? hi : lo;
    exif[at + 1] = bigEndian ? lo : hi;
    return true;
}

bool Exif::dropThumbnail(QByteArray& exif) {
    Reader r{exif};
    const qint64 ifd = firstIfd(r);
    if (ifd < 0)
        return false;
    const qint64 next = ifd + 2 + qint64(r.u16(ifd)) * 12;
    if (r.u32(next) == 0)
        return false;
    for (int i = 0; i < 4; ++i)
        exif[next + i] = '\0';
    return true;
}

void SaveParams::resetOrientation() {
    orientation = 1;
    Exif::setOrientation(exif, 1);
}

} // namespace fx
