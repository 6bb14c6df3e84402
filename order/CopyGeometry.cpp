#include "order/CopyGeometry.h"

#include "controls/CropGeometry.h"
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
    const bool centred = s.expireLeft == CropSettings::unsetOffset;
    if (double(H) / W > a / b) {
        // The photo is taller than the print: the window spans its width.
        width = W;
        height = cut(W * a / b);
        if (centred)
            top = cut((H - height) / 2.0);
        else if (s.expireHeight != 0)
            top = cutOffset(double(H) * s.expireTop / s.expireHeight, H);
        if (top + height > H)
            top = H - height;
    } else {
        height = H;
        width = cut(H * b / a);
        if (centred)
            left = cut((W - width) / 2.0);
        else if (s.expireWidth != 0)
            left = cutOffset(double(W) * s.expireLeft / s.expireWidth, W);
        if (left + width > W)
            left = W - width;
    }
    // An offset pulled past the near edge starts at it.
    return QRect(qMax(left, 0), qMax(top, 0), width, height);
}

CopyPlan CopyGeometry::padPlan(QSize photo, double a, double b, const CropSettings& s) {
    const int W = photo.width();
    const int H = photo.height();
    CopyPlan p;
    p.pad = true;
    p.source = QRect(QPoint(0, 0), photo);
    const bool centred = s.expireLeft == CropSettings::unsetOffset;
    int left = 0, top = 0;
    if (double(H) / W > a / b) {
        p.canvas = QSize(cut(H * b / a), H);
        if (centred)
            left = cut((p.canvas.width() - W) / 2.0);
        else if (s.panelWidth != 0)
            left =
                cutOffset(double(s.expireLeft) * p.canvas.width() / s.panelWidth, p.canvas.width());
        if (left + W > p.canvas.width())
            left = p.canvas.width() - W;
    } else {
        p.canvas = QSize(W, cut(W * a / b));
        if (centred)
            top = cut((p.canvas.height() - H) / 2.0);
        else if (s.panelHeight != 0)
            top = cutOffset(double(s.expireTop) * p.canvas.height() / s.panelHeight,
                            p.canvas.height());
        if (top + H > p.canvas.height())
            top = p.canvas.height() - H;
    }
    p.at = QPoint(qMax(left, 0), qMax(top, 0));
    return p;
}

CropSettings CopyGeometry::effective(QSize photo, const CropSettings& settings) {
    CropSettings s = settings;
    if (s.expireLeft != CropSettings::unsetOffset)
        return s;
    // Never shown on a print page: the import's 60 : 40 (or whatever an
    // older build stored) is not the print's shape, so the panel's own rule
    // gives the mode and aspect, from the photo and its print size.
    const CropGeometry shown = CropGeometry::shown(photo, s.printSize, s.printMode);
    s.printMode = shown.printMode;
    s.printModeW = shown.printModeW;
    s.printModeH = shown.printModeH;
    return s;
}

CopyPlan CopyGeometry::plan(QSize photo, const CropSettings& settings) {
    if (photo.width() < 1 || photo.height() < 1)
        throw fx::Exception(QStringLiteral("Upload copy: empty photo"));
    const CropSettings s = effective(photo, settings);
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
