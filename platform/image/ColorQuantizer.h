#pragma once
#include <QImage>
#include <QList>
#include <vector>

namespace fx {

// A picture as palette indices, for formats that store at most 256 colours.
struct IndexedImage {
    int width = 0;
    int height = 0;
    QList<QRgb> palette;       // opaque colours, plus the transparent entry if any
    std::vector<uchar> pixels; // row after row, width a row
    int transparentIndex = -1; // -1 when no pixel is transparent
};

class ColorQuantizer {
public:
    // A picture with no more distinct colours than fit is kept exactly.
    // Otherwise the palette comes from a median cut (Heckbert) over a histogram
    // of 5 bits a channel, each entry the mean of the colours in its box, and
    // every pixel takes the nearest entry; no dithering. Pixels with alpha
    // below 128 share one transparent entry, which counts towards maxColors.
    static IndexedImage quantize(const QImage& image, int maxColors = 256);
};

} // namespace fx
