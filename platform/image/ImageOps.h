#pragma once
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

namespace fx {

// Pixel operations on the pictures ImageIO hands out (RGB32 or ARGB32; other
// formats are converted first). Alpha is left as it is.
class ImageOps {
public:
    // Turns by a multiple of 90 degrees; positive turns counter-clockwise, as
    // a photo turned "left". Other angles throw fx::Exception.
    static QImage rotated(const QImage& image, int degrees);
    // The same, handed the picture to keep: where its memory is its own and
    // a turned copy would not fit beside it (ImageIO::fitsBeside), it is
    // turned within that memory. image is left null, unless this throws:
    // without the memory for the turn (fx::Exception) it keeps the picture.
    static QImage rotated(QImage&& image, int degrees);
    // The part of the picture inside rect (clipped to it), handed the picture
    // to keep: cut within its memory where a copy would not fit beside it.
    // image is left null, unless this throws as rotated does.
    static QImage cropped(QImage&& image, const QRect& rect);
    // A picture stored as the EXIF or TIFF orientation tag says (1..8; other
    // values count as 1) turned and mirrored to stand upright, handed over as
    // to rotated(): within its memory where a copy would not fit beside it.
    static QImage upright(QImage&& image, int orientation);

    // Contrast around mid-grey, amount -100..100 (clamped):
    //   v' = 128 + (v - 128) * f,  f = 1 + amount / 100      for amount <= 0
    //                              f = 100 / (100 - amount)  for amount > 0
    // so -100 gives flat grey, 0 nothing, 50 doubles the distance from 128 and
    // 100 leaves only black and white. Rounded to nearest, clamped to 0..255.
    static void contrast(QImage& image, int amount);
    // Per-channel intensity: each offset is added to its channel, clamped 0..255.
    static void intensity(QImage& image, int red, int green, int blue);
    // Contrast first, then the offsets, in one pass: what the two above do in
    // that order, and what a view shows for its display adjustments.
    static void adjust(QImage& image, int contrast, int red, int green, int blue);
    static QImage adjusted(const QImage& image, int contrast, int red, int green, int blue);
    // The table of one channel for adjust(); exposed for checks.
    static std::array<uchar, 256> channelTable(int contrast, int offset);

    // Copies the rectangle `from` of src into dst with its top-left at `to`.
    // A negative offset of `from` counts as 0 (the rectangle keeps its size
    // and starts at the edge); what then lies outside either picture is left out.
    static void copyRect(const QImage& src, QRect from, QImage& dst, QPoint to);
    // A new picture of the window's size and src's format holding the window's
    // pixels, by copyRect (parts outside src stay black).
    static QImage copied(const QImage& src, const QRect& window);
    // A new picture of that size and format filled with the colour.
    static QImage created(QSize size, const QColor& fill,
                          QImage::Format format = QImage::Format_RGB32);
    // Resampled to exactly that size by Qt's smooth scaling. A picture with
    // straight alpha (ARGB32) made smaller both ways (a thumbnail, a fitted
    // preview) is instead averaged over the area each new pixel covers,
    // transparency weighing each colour as when drawn, read where it lies:
    // no premultiplied copy of a large picture is made.
    static QImage stretched(const QImage& image, QSize size);
    // The part of the picture inside `part` (within it) so resampled.
    static QImage stretched(const QImage& image, const QRect& part, QSize size);
    static void fill(QImage& image, const QColor& colour);
};

} // namespace fx
