// TIFF (and BigTIFF) through libtiff, read from memory or from the file.
// libtiff reports failures through return codes; its messages are caught per
// handle (never printed) so the reason can go into the exception.
#include "platform/Exception.h"
#include "platform/image/Canvas.h"
#include "platform/image/ImageCodecs.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tiffio.h>
#include <vector>

namespace fx::codec {
namespace {

struct Messages {
    char text[256] = "";
};

int captureError(TIFF*, void* user, const char* module, const char* fmt, va_list args) {
    auto* m = static_cast<Messages*>(user);
    char body[200];
    std::vsnprintf(body, sizeof body, fmt, args);
    std::snprintf(m->text, sizeof m->text, "%s%s%s", module ? module : "", module ? ": " : "",
                  body);
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Read side: the bytes come from a ByteSource, handed out as a mapping where
// they are all in memory.
tmsize_t sourceRead(thandle_t h, void* buf, tmsize_t count) {
    return count > 0 ? tmsize_t(static_cast<ByteSource*>(h)->read(buf, qint64(count))) : 0;
}

tmsize_t sourceWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t sourceSeek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<ByteSource*>(h);
    const toff_t base = whence == SEEK_CUR   ? toff_t(s->pos())
                        : whence == SEEK_END ? toff_t(s->size())
                                             : 0;
    s->seek(qint64(base + off));
    return toff_t(s->pos());
}

int closeNothing(thandle_t) {
    return 0;
}

toff_t sourceSize(thandle_t h) {
    return toff_t(static_cast<ByteSource*>(h)->size());
}

int sourceMap(thandle_t h, void** base, toff_t* size) {
    auto* s = static_cast<ByteSource*>(h);
    if (!s->memory())
        return 0;
    *base = const_cast<uchar*>(s->memory());
    *size = toff_t(s->size());
    return 1;
}

void sourceUnmap(thandle_t, void*, toff_t) {}

// Write side: libtiff seeks back to patch offsets, so the sink is positioned.
tmsize_t sinkRead(thandle_t h, void* buf, tmsize_t count) {
    return count > 0 ? tmsize_t(static_cast<Sink*>(h)->read(buf, size_t(count))) : 0;
}

tmsize_t sinkWrite(thandle_t h, void* buf, tmsize_t count) {
    return count >= 0 && static_cast<Sink*>(h)->write(buf, size_t(count)) ? count : -1;
}

toff_t sinkSeek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<Sink*>(h);
    const toff_t base = whence == SEEK_CUR ? s->pos() : whence == SEEK_END ? s->size() : 0;
    return s->seek(size_t(base + off)) ? toff_t(s->pos()) : toff_t(-1);
}

toff_t sinkSize(thandle_t h) {
    return static_cast<Sink*>(h)->size();
}

int mapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

class Handle {
public:
    Handle(const char* mode, thandle_t io, TIFFReadWriteProc read, TIFFReadWriteProc write,
           TIFFSeekProc seek, TIFFSizeProc size, TIFFMapFileProc map, TIFFUnmapFileProc unmap) {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (!options)
            return;
        TIFFOpenOptionsSetErrorHandlerExtR(options, captureError, &messages_);
        TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
        // No single buffer of libtiff's (a strip, a tile, a tag's values)
        // may take more than the picture itself could.
        if (mode[0] == 'r')
            TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(decodeBudget(qint64(size(io)))));
        tif_ = TIFFClientOpenExt("picture", mode, io, read, write, seek, closeNothing, size, map,
                                 unmap, options);
        TIFFOpenOptionsFree(options);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (tif_)
            TIFFClose(tif_);
    }
    TIFF* get() const { return tif_; }
    QString reason(const char* fallback) const {
        return QString::fromLocal8Bit(messages_.text[0] ? messages_.text : fallback);
    }

private:
    Messages messages_;
    TIFF* tif_ = nullptr;
};

TiffCompression compressionOf(uint16_t code) {
    switch (code) {
    case COMPRESSION_NONE:
        return TiffCompression::None;
    case COMPRESSION_PACKBITS:
        return TiffCompression::PackBits;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return TiffCompression::Deflate;
    default:
        return TiffCompression::Lzw;
    }
}

uint16_t codeOf(TiffCompression compression) {
    switch (compression) {
    case TiffCompression::None:
        return COMPRESSION_NONE;
    case TiffCompression::PackBits:
        return COMPRESSION_PACKBITS;
    case TiffCompression::Deflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case TiffCompression::Lzw:
        break;
    }
    return COMPRESSION_LZW;
}

void readParams(TIFF* tif, SaveParams* params) {
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    params->tiffCompression = compressionOf(compression);
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) &&
        TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && xres > 0 && yres > 0) {
        TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        if (unit == RESUNIT_INCH) {
            params->dpiX = int(xres + 0.5f);
            params->dpiY = int(yres + 0.5f);
        } else if (unit == RESUNIT_CENTIMETER) {
            params->dpiX = dpiFromDpm(xres * 100.0);
            params->dpiY = dpiFromDpm(yres * 100.0);
        }
    }
    uint32_t iccSize = 0;
    void* icc = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &iccSize, &icc) && icc && iccSize > 0)
        params->iccProfile = QByteArray(static_cast<const char*>(icc), qsizetype(iccSize));
    uint16_t bits = 8;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    params->bitsPerSample = bits;
}

// Pages after the current one; reduced-resolution previews a scanner or
// camera stores beside the picture are not pages. Moves off the current
// directory, so it runs last.
int pagesAfterCurrent(TIFF* tif) {
    int pages = 0;
    // libtiff stops at a directory chain that loops or points outside the file.
    while (TIFFReadDirectory(tif)) {
        uint32_t kind = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_SUBFILETYPE, &kind);
        if (!(kind & FILETYPE_REDUCEDIMAGE))
            ++pages;
    }
    return pages;
}

bool hasAlpha(TIFF* tif) {
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || !kinds)
        return false;
    return std::any_of(kinds, kinds + count, [](uint16_t k) {
        return k == EXTRASAMPLE_ASSOCALPHA || k == EXTRASAMPLE_UNASSALPHA;
    });
}

} // namespace

namespace {

// An intact file of a kind libtiff's RGBA reading does not cover is named
// for what it is; whatever else fails is damage.
void checkReadable(TIFF* tif) {
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFIsCODECConfigured(compression))
        unsupported(QStringLiteral("这种压缩方式"));
    uint16_t bits = 1, format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    if (format == SAMPLEFORMAT_IEEEFP)
        unsupported(QStringLiteral("颜色用浮点数记录"));
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        unsupported(QStringLiteral("每个颜色 %1 位").arg(bits));
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tif, why))
        unsupported(QStringLiteral("这种颜色格式"));
}

// libtiff's RGBA reading, asked for the rows as stored (not turned by the
// orientation tag), a band of whole strips or tiles at a time.
class RgbaReader {
public:
    explicit RgbaReader(const Handle& handle) : handle_(handle) {
        char why[1024] = "";
        if (!TIFFRGBAImageBegin(&img_, handle.get(), 1, why))
            throw EFOpenError(QString::fromLocal8Bit(why));
        img_.req_orientation = img_.orientation;
    }
    RgbaReader(const RgbaReader&) = delete;
    RgbaReader& operator=(const RgbaReader&) = delete;
    ~RgbaReader() { TIFFRGBAImageEnd(&img_); }

    int orientation() const { return img_.orientation; }
    // Rows [top, top + count) into raster, top to bottom, width pixels each.
    void read(uint32_t top, uint32_t count, uint32_t* raster) {
        img_.row_offset = int(top);
        img_.col_offset = 0;
        if (!TIFFRGBAImageGet(&img_, raster, img_.width, count))
            throw EFOpenError(handle_.reason("The picture data is damaged."));
    }

private:
    const Handle& handle_;
    TIFFRGBAImage img_{};
};

// How many rows one read takes: whole strips or tiles, never fewer than a
// few rows.
uint32_t bandRows(TIFF* tif, uint32_t height) {
    uint32_t rows = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    rows = std::clamp<uint32_t>(rows, 1, height);
    if (rows < 16)
        rows *= (16 + rows - 1) / rows;
    return std::min(rows, height);
}

// libtiff's packing (R in the low byte, alpha premultiplied) as QRgb.
void toQRgb(uint32_t* p, qsizetype count, bool alpha) {
    for (qsizetype i = 0; i < count; ++i) {
        const uint32_t v = p[i];
        const QRgb c = (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
        p[i] = alpha ? qUnpremultiply(c) : c | 0xff000000u;
    }
}

// Past this, the band a thumbnail reads (a file stored as one strip) takes
// its share of the memory that thumbnails made at once may hold.
constexpr qint64 HeavyBandBytes = 8 * 1024 * 1024;

} // namespace

QImage decodeTiff(ByteSource& in, SaveParams* params, int thumbSide, QSize* fullSize) {
    in.seek(0);
    Handle handle("r", &in, sourceRead, sourceWrite, sourceSeek, sourceSize, sourceMap,
                  sourceUnmap);
    TIFF* tif = handle.get();
    if (!tif)
        throw EFOpenError(handle.reason("Not a TIFF file."));
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
        throw EFOpenError(handle.reason("The file gives no picture size."));
    checkDimensions(width, height);
    checkReadable(tif);
    const QSize out = Canvas::shrunkTo(width, height, thumbSide);
    const bool whole = out == QSize(int(width), int(height));
    const uint32_t band = whole ? height : bandRows(tif, height);
    const qint64 bandBytes = qint64(width) * band * 4;
    // The picture, and libtiff's strip or tile buffer of up to as much again;
    // a thumbnail is refused what the picture would be.
    checkFits(width, height, in.size(), 8);
    if (fullSize)
        *fullSize = QSize(int(width), int(height));
    std::optional<MemoryShare> share;
    if (!whole && bandBytes > HeavyBandBytes)
        share.emplace(2 * bandBytes);

    const bool alpha = hasAlpha(tif);
    Canvas canvas(int(width), int(height), alpha, out);
    RgbaReader reader(handle);
    static_assert(sizeof(uint32_t) == sizeof(QRgb));
    // Kept whole, the picture's own rows are the band.
    std::vector<uint32_t> own;
    uint32_t* raster = reinterpret_cast<uint32_t*>(canvas.wholeRows());
    if (!raster) {
        own.resize(size_t(width) * band);
        raster = own.data();
    }
    for (uint32_t top = 0; top < height; top += band) {
        const uint32_t count = std::min(band, height - top);
        reader.read(top, count, raster);
        toQRgb(raster, qsizetype(width) * count, alpha);
        if (!own.empty())
            for (uint32_t i = 0; i < count; ++i)
                canvas.put(int(top + i), reinterpret_cast<const QRgb*>(raster) + size_t(i) * width);
    }
    if (params) {
        readParams(tif, params);
        params->orientation = std::clamp(reader.orientation(), 1, 8);
        if (thumbSide <= 0)
            params->frameCount = 1 + pagesAfterCurrent(tif);
    }
    return canvas.take();
}

QImage decodeTiff(const QByteArray& data, SaveParams* params) {
    ByteSource in(data);
    return decodeTiff(in, params);
}

void encodeTiff(const Picture& picture, const SaveParams& params, Sink& sink) {
    Rows rows(picture, Rows::Form::Keep);
    const bool alpha = rows.alpha();
    const uint16_t samples = alpha ? 4 : 3;
    const uint32_t width = uint32_t(rows.width()), height = uint32_t(rows.height());
    const uint16_t compression = codeOf(params.tiffCompression);
    QString failure;
    {
        Handle handle("w", &sink, sinkRead, sinkWrite, sinkSeek, sinkSize, mapNothing, sourceUnmap);
        TIFF* tif = handle.get();
        if (!tif)
            throw EFCreateError(handle.reason("Cannot start the TIFF writer."));
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        if (alpha) {
            const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
        }
        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
        if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (params.dpiX > 0 && params.dpiY > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(params.dpiX));
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(params.dpiY));
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        if (!params.iccProfile.isEmpty())
            TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(params.iccProfile.size()),
                         params.iccProfile.constData());
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

        std::vector<unsigned char> row(size_t(width) * samples);
        for (uint32_t y = 0; y < height && failure.isEmpty(); ++y) {
            const QRgb* in = rows.row(int(y));
            unsigned char* out = row.data();
            for (uint32_t x = 0; x < width; ++x) {
                *out++ = uchar(qRed(in[x]));
                *out++ = uchar(qGreen(in[x]));
                *out++ = uchar(qBlue(in[x]));
                if (alpha)
                    *out++ = uchar(qAlpha(in[x]));
            }
            if (TIFFWriteScanline(tif, row.data(), y, 0) < 0)
                failure = handle.reason("Cannot write the picture data.");
        }
        if (failure.isEmpty() && !TIFFFlush(tif))
            failure = handle.reason("Cannot write the picture directory.");
    }
    if (!failure.isEmpty())
        throw EFCreateError(failure);
}

} // namespace fx::codec
