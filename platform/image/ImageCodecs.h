#pragma once
// Shared by the codec files of fximage; not for use outside platform/image.
#include "platform/image/ImageIO.h"
#include <cstddef>
#include <mutex>

namespace fx {
class FileReader;
}

namespace fx::codec {

// A failure whose text the customer reads as it stands (a size limit, lack of
// memory). Every other codec failure carries the library's or the codec's own
// detail, and ImageIO tells the customer of damaged data or a failed write.
template <class Base> class Told : public Base {
public:
    using Base::Base;
};

// Throws EFOpenError before anything is allocated for a picture this size.
void checkDimensions(qint64 width, qint64 height);
// The memory a decoder may spend on one picture: any picture up to
// FreeDecodeBytes, beyond that no more than DecodeBytesPerFileByte for each
// byte of the file. A real photo holds far more than a byte of file for every
// few hundred bytes of pixels; a damaged file of a few hundred bytes that
// declares 30000 x 13333 pixels does not, and must not get gigabytes.
constexpr qint64 FreeDecodeBytes = qint64(256) << 20;
constexpr qint64 DecodeBytesPerFileByte = 256;
qint64 decodeBudget(qint64 fileBytes);
// checkDimensions, then throws EFOpenError when a picture this size would
// take more than decodeBudget(fileBytes), counting bytesPerPixel for each
// pixel and extraBytes beside.
void checkFits(qint64 width, qint64 height, qint64 fileBytes, qint64 bytesPerPixel = 4,
               qint64 extraBytes = 0);
// The error for a file too short for the picture it declares.
[[noreturn]] void failTooShort(qint64 width, qint64 height, qint64 fileBytes);
// A picture of that size and format; EFOpenError when memory runs out.
QImage allocate(int width, int height, QImage::Format format);
// RGB32 or ARGB32, whichever keeps the picture's transparency.
QImage to32Bit(const QImage& image);
// RGB32 with any transparency composed onto white.
QImage opaque(const QImage& image);

// A growing output buffer for the C libraries' write callbacks: plain C
// memory, so a callback never throws through library code.
struct MemSink {
    unsigned char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    size_t pos = 0;
    bool failed = false;

    MemSink() = default;
    MemSink(const MemSink&) = delete;
    MemSink& operator=(const MemSink&) = delete;
    ~MemSink();
    // Writes at pos, growing the buffer; false when memory ran out.
    bool write(const void* bytes, size_t count) noexcept;
    QByteArray take() const;
};

// Decoders throw EFOpenError and encoders EFCreateError with the reason only;
// ImageIO adds the file name and sets the picture's resolution from params.
// thumbSide > 0 picks the DCT scale for a thumbnail; fullSize gets the
// picture's own size.
QImage decodeJpeg(const QByteArray& data, SaveParams* params, int thumbSide = 0,
                  QSize* fullSize = nullptr);
// The same read from the file as it goes, a small buffer at a time.
QImage decodeJpeg(FileReader& file, SaveParams* params, int thumbSide = 0,
                  QSize* fullSize = nullptr);
QByteArray encodeJpeg(const QImage& image, const SaveParams& params);
QImage decodePng(const QByteArray& data, SaveParams* params);
QByteArray encodePng(const QImage& image, const SaveParams& params);
QImage decodeTiff(const QByteArray& data, SaveParams* params);
QByteArray encodeTiff(const QImage& image, const SaveParams& params);
QImage decodeGif(const QByteArray& data, SaveParams* params);
QByteArray encodeGif(const QImage& image, const SaveParams& params);
QImage decodeBmp(const QByteArray& data, SaveParams* params);
QByteArray encodeBmp(const QImage& image, const SaveParams& params);

// The EXIF block as it goes into a written file: without the embedded
// preview, which would still show the picture as it was before the edit.
QByteArray exifToWrite(const SaveParams& params);

// Held by a thumbnail decode that needs the whole file or picture in memory,
// so loads on every core make such thumbnails one at a time.
std::mutex& heavyDecodeLock();

// Dots per inch from dots per metre and back, rounded.
int dpiFromDpm(double dotsPerMetre);
int dpmFromDpi(int dpi);

} // namespace fx::codec
