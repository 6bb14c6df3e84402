#include "order/CopyGeometry.h"

#include "platform/Exception.h"
#include "platform/image/ImageIO.h"

#include <algorithm>
#include <cmath>

namespace {

// Conversion toward zero, refusing what no image could be made of.
int cut(double v) {
    if (!std::isfinite(v) || std::fabs(v) > double(fx::ImageIO::MaxSide) * 1000.0)
        throw fx::Exception(QStringLiteral("Upload copy: arithmetic out of range"));
    return int(std::trunc(v));
}

// An offset into a side of `extent` pixels. The unset offset (-1000000)
// scaled by a large photo over a small panel lies far beyond any int range
// an image has; every offset below 0 starts at the edge and every one past
// the side is pulled back to it anyway, so only the range in between counts.
int cutOffset(double v, int extent) {
    if (std::isnan(v))
        throw fx::Exception(QStringLiteral("Upload copy: arithmetic out of range"));
    return cut(std::clamp(v, 0.0, double(qMax(extent, 0))));
}

void checkCanvas(QSize size) {
    if (size.width() < 1 || size.height() < 1 || size.width() > fx::ImageIO::MaxSide ||
        size.height() > fx::ImageIO::MaxSide ||
        qint64(size.width()) * size.height() > fx::ImageIO::MaxPixels)
        throw fx::Exception(QStringLiteral("Upload copy: no usable size"));
}

} // namespace

QRect CopyGeometry::cropWindow(QSize photo, double a, double b, const CropSettings& s) {
    const int W = photo.width();
    const int H = photo.height();
    int left = 0, top = 0, width = 0, height = 0;
    if (double(H) / W > a / b) {
        // The photo is taller than the print: the window spans its width.
        width = W;
        height = cut(W * a / b);
        top = s.expireHeight != 0 ? cutOffset(double(H) * s.expireTop / s.expireHeight, H) : 0;
        if (top + height > H)
            top = H - height;
    } else {
        height = H;
        width = cut(H * b / a);
        left = s.expireWidth != 0 ? cutOffset(double(W) * s.expireLeft / s.expireWidth, W) : 0;
        if (left + width > W)
            left = W - width;
    }
    // An offset never set (-1000000) or pulled past the near edge starts at it.
    return QRect(qMax(left, 0), qMax(top, 0), width, height);
}

CopyPlan CopyGeometry::padPlan(QSize photo, double a, double b, const CropSettings& s) {
    const int W = photo.width();
    const int H = photo.height();
    CopyPlan p;
    p.pad = true;
    p.source = QRect(QPoint(0, 0), photo);
    int left = 0, top = 0;
    if (double(H) / W > a / b) {
        p.canvas = QSize(cut(H * b / a), H);
        left = s.panelWidth != 0 ? cutOffset(double(s.expireLeft) * p.canvas.width() / s.panelWidth,
                                             p.canvas.width())
                                 : 0;
        if (left + W > p.canvas.width())
            left = p.canvas.width() - W;
    } else {
        p.canvas = QSize(W, cut(W * a / b));
        top = s.panelHeight != 0
                  ? cutOffset(double(s.expireTop) * p.canvas.height() / s.panelHeight,
                              p.canvas.height())
                  : 0;
        if (top + H > p.canvas.height())
            top = p.canvas.height() - H;
    }
    // "Apply to all" leaves the unset offset with the old panel box, which
    // would put the picture off the canvas and send a blank print.
    p.at = QPoint(qMax(left, 0), qMax(top, 0));
    return p;
}

CopyPlan CopyGeometry::plan(QSize photo, const CropSettings& s) {
    if (photo.width() < 1 || photo.height() < 1)
        throw fx::Exception(QStringLiteral("Upload copy: empty photo"));
    if (s.printModeW <= 0 || s.printModeH <= 0)
        throw fx::Exception(QStringLiteral("Upload copy: no print aspect"));
    const double h = s.printModeH;
    const double w = s.printModeW;
    CopyPlan p;
    switch (s.printMode) {
    case 1:
        p.source = cropWindow(photo, h, w, s);
        break;
    case 3:
        // The print turned to portrait turns its aspect.
        p.source = cropWindow(photo, w, h, s);
        break;
    case 2:
        p = padPlan(photo, h, w, s);
        break;
    default:
        throw fx::Exception(QStringLiteral("Upload copy: unknown print mode"));
    }
    if (!p.pad)
        p.canvas = p.source.size();
    checkCanvas(p.canvas);
    return p;
}
