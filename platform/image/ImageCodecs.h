#pragma once
// Shared by the codec files of fximage; not for use outside platform/image.
#include "platform/image/ImageIO.h"
#include <algorithm>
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
constexpr qint64 FreeDecodeBytes = ImageIO::WorkingBytes;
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
// RGB32, ARGB32 or ARGB32_Premultiplied: a QRgb a pixel, rows without gaps.
bool plain32(QImage::Format format);

// What an encoder writes: a picture, or its placement on a canvas.
struct Picture {
    const QImage& image;
    const ImageIO::Placement* placement = nullptr;
};

// The rows an encoder writes, 32 bits a pixel, either keeping transparency
// (RGB32, or ARGB32 where the picture has alpha) or composed onto white as
// it would print (RGB32). Rows already in that form are handed out where
// they lie in the picture; the others are made a band at a time, so no
// second picture is ever held beside the first.
class Rows {
public:
    enum class Form { Keep, OnWhite };
    static constexpr int Band = 16;

    Rows(const Picture& picture, Form form);
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the rows carry transparency (ARGB32).
    bool alpha() const { return alpha_; }
    // Row y, valid together with the other rows of its band (y / Band)
    // until a row of another band is asked for.
    const QRgb* row(int y);
    // How many rows from y on lie in y's band.
    int bandRowsFrom(int y) const { return std::min(Band - y % Band, height_ - y); }

private:
    void makeBand(int top);

    QImage source_;
    const ImageIO::Placement* placement_;
    Form form_;
    int width_, height_;
    bool alpha_;
    bool direct_;
    int bandTop_ = -1;
    QImage piece_, band_;
};

// Where an encoder's bytes go, at a position that may move back (TIFF
// patches its header). The C libraries' callbacks call it, so it never
// throws: after a failure every call fails.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool write(const void* bytes, size_t count) noexcept = 0;
    virtual bool seek(size_t position) noexcept = 0;
    virtual size_t pos() const noexcept = 0;
    virtual size_t size() const noexcept = 0;
    // Reads back what was written, from the position; 0 where it cannot.
    virtual size_t read(void* out, size_t count) noexcept = 0;
};

// A growing buffer in plain C memory.
class MemSink : public Sink {
public:
    MemSink() = default;
    MemSink(const MemSink&) = delete;
    MemSink& operator=(const MemSink&) = delete;
    ~MemSink() override;
    bool write(const void* bytes, size_t count) noexcept override;
    bool seek(size_t position) noexcept override;
    size_t pos() const noexcept override { return pos_; }
    size_t size() const noexcept override { return size_; }
    size_t read(void* out, size_t count) noexcept override;
    QByteArray take() const;

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t pos_ = 0;
    bool failed_ = false;
};

// Decoders throw EFOpenError and encoders EFCreateError with the reason only;
// ImageIO adds the file name and sets the picture's resolution from params.
// thumbSide > 0 picks the DCT scale for a thumbnail; fullSize gets the
// picture's own size. Encoders write the picture to the sink as they go.
QImage decodeJpeg(const QByteArray& data, SaveParams* params, int thumbSide = 0,
                  QSize* fullSize = nullptr);
// The same read from the file as it goes, a small buffer at a time.
QImage decodeJpeg(FileReader& file, SaveParams* params, int thumbSide = 0,
                  QSize* fullSize = nullptr);
void encodeJpeg(const Picture& picture, const SaveParams& params, Sink& sink);
QImage decodePng(const QByteArray& data, SaveParams* params);
void encodePng(const Picture& picture, const SaveParams& params, Sink& sink);
QImage decodeTiff(const QByteArray& data, SaveParams* params);
void encodeTiff(const Picture& picture, const SaveParams& params, Sink& sink);
QImage decodeGif(const QByteArray& data, SaveParams* params);
void encodeGif(const Picture& picture, const SaveParams& params, Sink& sink);
QImage decodeBmp(const QByteArray& data, SaveParams* params);
void encodeBmp(const Picture& picture, const SaveParams& params, Sink& sink);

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
