#pragma once
#include <QHash>
#include <QImage>
#include <QList>
#include <vector>

namespace fx {

namespace codec {
class Rows;
}

// The palette of a picture for formats that store at most 256 colours, and
// its rows as palette indices, a row at a time.
class ColorQuantizer {
public:
    // A picture with no more distinct colours than fit is kept exactly.
    // Otherwise the palette comes from a median cut (Heckbert) over a histogram
    // of 5 bits a channel, each entry the mean of the colours in its box, and
    // every pixel takes the nearest entry; no dithering. Pixels with alpha
    // below 128 share one transparent entry, which counts towards maxColors.
    // The rows (of RGB32 or ARGB32 pixels) are read here and again for each
    // row asked for, so they must outlive the quantizer.
    explicit ColorQuantizer(codec::Rows& rows, int maxColors = 256);

    // Opaque colours, plus the transparent entry if any.
    const QList<QRgb>& palette() const { return palette_; }
    // -1 when no pixel is transparent.
    int transparentIndex() const { return transparentIndex_; }
    // Row y as palette indices, one a pixel into out.
    void indices(int y, uchar* out);

private:
    codec::Rows& rows_;
    QList<QRgb> palette_;
    int transparentIndex_ = -1;
    bool exactColours_ = false;
    QHash<QRgb, int> exact_;
    std::vector<int> binIndex_;
};

} // namespace fx
