#pragma once
// TIFFs as scanners and cameras write them, through libtiff directly: strips
// or tiles, BigTIFF, an orientation tag, alpha, and sample depths and
// compressions our own writer never uses.
#include <QFile>
#include <QImage>
#include <QString>
#include <stdexcept>
#include <tiffio.h>
#include <vector>

namespace imagetest {

struct TiffLayout {
    bool big = false;
    uint32_t rowsPerStrip = 0; // 0: libtiff's default
    uint32_t tile = 0;         // tiles of tile x tile pixels in place of strips
    uint16_t compression = COMPRESSION_LZW;
    int orientation = ORIENTATION_TOPLEFT;
};

// The picture's RGB (and, for ARGB32, unassociated alpha) at 8 bits a sample,
// rows as the picture holds them.
inline void writeTiff(const QString& path, const QImage& picture, const TiffLayout& layout = {}) {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), layout.big ? "w8" : "w");
    if (!tif)
        throw std::runtime_error("cannot write the TIFF fixture");
    const bool alpha = picture.hasAlphaChannel();
    const uint16_t samples = alpha ? 4 : 3;
    const uint32_t w = uint32_t(picture.width()), h = uint32_t(picture.height());
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(layout.orientation));
    if (alpha) {
        const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    const auto sampleRow = [&](uint32_t y, uint32_t x0, uint32_t count, unsigned char* out) {
        for (uint32_t x = x0; x < x0 + count; ++x) {
            const bool inside = x < w && y < h;
            const QRgb p = inside ? picture.pixel(int(x), int(y)) : 0;
            *out++ = uchar(qRed(p));
            *out++ = uchar(qGreen(p));
            *out++ = uchar(qBlue(p));
            if (alpha)
                *out++ = uchar(qAlpha(p));
        }
    };
    if (layout.tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, layout.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, layout.tile);
        std::vector<unsigned char> tile(size_t(layout.tile) * layout.tile * samples);
        for (uint32_t ty = 0; ty < h; ty += layout.tile)
            for (uint32_t tx = 0; tx < w; tx += layout.tile) {
                for (uint32_t y = 0; y < layout.tile; ++y)
                    sampleRow(ty + y, tx, layout.tile, &tile[size_t(y) * layout.tile * samples]);
                TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0);
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                     layout.rowsPerStrip ? layout.rowsPerStrip : TIFFDefaultStripSize(tif, 0));
        std::vector<unsigned char> row(size_t(w) * samples);
        for (uint32_t y = 0; y < h; ++y) {
            sampleRow(y, 0, w, row.data());
            TIFFWriteScanline(tif, row.data(), y, 0);
        }
    }
    TIFFClose(tif);
}

// A grey TIFF of `bits` bits a sample (12, 32 as floats, ...) holding
// whatever its rows hold: intact files of kinds the client does not read.
inline void writeOddTiff(const QString& path, uint16_t bits, uint16_t format = SAMPLEFORMAT_UINT) {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        throw std::runtime_error("cannot write the TIFF fixture");
    const uint32_t w = 8, h = 4;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, format);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    std::vector<unsigned char> row(size_t(TIFFScanlineSize(tif)), 0x40);
    for (uint32_t y = 0; y < h; ++y)
        TIFFWriteScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
}

} // namespace imagetest
