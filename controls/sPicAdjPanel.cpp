/*
 * Implements the print crop panel: it keeps a full-size copy of the photo and leaves the crop, fit
 * and offset arithmetic to the CropGeometry in geo_. Before that arithmetic runs, most entry
 * points copy the widget's current geometry into geo_.box with takeBox, and SetPrintScale writes
 * the resulting box back with applyBox. Painting branches on printMode. Modes 1 and 3 draw the
 * scaled photo at the geometry's origin and outline the crop rectangle; mode 2 draws the photo on
 * the paper at paperPhoto_, which catches up with the dragged offsets only on release.
 */
#include "controls/sPicAdjPanel.h"
#include "platform/image/ImageOps.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace {
const QColor kYellow(255, 255, 0);
const QColor kGrey(128, 128, 128);

// A one-pixel outline over the inclusive pixel rectangle (left, top) to
// (right, bottom).
void outline(QPainter& p, int left, int top, int right, int bottom) {
    // With no pen, each drawRect fills exactly its width and height, so left 10 and right 12 give
    // a line covering columns 10, 11 and 12; a pen would widen it.
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawRect(left, top, right - left + 1, 1);
    p.drawRect(left, bottom, right - left + 1, 1);
    p.drawRect(left, top, 1, bottom - top + 1);
    p.drawRect(right, top, 1, bottom - top + 1);
}
} // namespace

sPicAdjPanel::sPicAdjPanel(QWidget* owner) : QWidget(owner) {
    resize(320, 240);
    color_ = Qt::black;
    setMouseTracking(false);
}

sPicAdjPanel::~sPicAdjPanel() = default;

void sPicAdjPanel::SetColor(const QColor& colour) {
    color_ = colour;
    update();
}

void sPicAdjPanel::takeBox() {
    geo_.box = geometry();
}

void sPicAdjPanel::applyBox() {
    // Skipping an unchanged box avoids a needless move or resize of the widget.
    if (geometry() != geo_.box)
        setGeometry(geo_.box);
}

void sPicAdjPanel::Clear() {
    geo_.clear();
}

void sPicAdjPanel::Reset() {
    geo_.clear();
    isSelected = false;
    hasPicture_ = false;
    dragging_ = false;
    isEmpty = true;
    itemIndex = -1;
    update();
}

void sPicAdjPanel::SetGlyph(const QImage& picture) {
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
        hasPicture_ = false;
        update();
        return;
    }
    // The box is taken before the geometry is cleared and refitted, so the new photo is fitted
    // into the box the owner set.
    takeBox();
    Clear();
    glyph_ = picture;
    geo_.setPicture(picture.width(), picture.height());
    hasPicture_ = true;
    isEmpty = false;
    // Mode 2 draws the photo at paperPhoto_, so it must follow the offsets the fit just chose.
    paperPhoto_ = {geo_.expireLeft, geo_.expireTop};
    update();
}

void sPicAdjPanel::SetPrintScale(int id) {
    takeBox();
    // Without a picture both sides are 0, and only the id and the box are recorded.
    geo_.pictureWidth = glyph_.width();
    geo_.pictureHeight = glyph_.height();
    geo_.setPrintScale(id);
    applyBox();
    paperPhoto_ = {geo_.expireLeft, geo_.expireTop};
    update();
}

void sPicAdjPanel::SetPrintMode(int mode) {
    // Any other mode is still stored but keeps the current colour.
    if (mode == 1 || mode == 3)
        color_ = QApplication::palette().color(QPalette::Button);
    else if (mode == 2)
        color_ = Qt::white;
    geo_.printMode = mode;
    update();
}

void sPicAdjPanel::setExpireOffset(int left, int top) {
    geo_.expireLeft = left;
    geo_.expireTop = top;
    paperPhoto_ = {left, top};
    update();
}

void sPicAdjPanel::clampOffsets() {
    takeBox();
    geo_.clampOffsets();
    paperPhoto_ = {geo_.expireLeft, geo_.expireTop};
    update();
}

const QPixmap& sPicAdjPanel::scaledPhoto(int width, int height) {
    // The photo is kept at full size; scaling it again on every paint of a
    // drag would make the outline lag behind the mouse.
    if (scaledKey_ != glyph_.cacheKey() || scaled_.size() != QSize(width, height)) {
        scaled_ = QPixmap::fromImage(fx::ImageOps::stretched(glyph_, QSize(width, height)));
        scaledKey_ = glyph_.cacheKey();
    }
    return scaled_;
}

void sPicAdjPanel::paintEvent(QPaintEvent*) {
    takeBox();
    QPainter p(this);
    const int w = width(), h = height();
    const int fw = geo_.expireWidth, fh = geo_.expireHeight;
    // A scaled photo wider than the panel is not drawn, but the outlines still are.
    const bool drawable = !glyph_.isNull() && fw > 0 && fh > 0 && fw <= w;
    try {
        if (geo_.printMode == 1 || geo_.printMode == 3) {
            p.fillRect(rect(), isSelected ? QColor(Qt::black) : kGrey);
            // This return leaves paintEvent after the background fill.
            if (!hasPicture_ || glyph_.isNull())
                return;
            const QPoint o = geo_.pictureOrigin();
            if (drawable)
                p.drawPixmap(o.x(), o.y(), scaledPhoto(fw, fh));
            const QRect c = geo_.cropRect();
            if (c.width() > 0 && c.height() > 0)
                outline(p, c.left(), c.top(), c.right(), c.bottom());
        } else if (geo_.printMode == 2) {
            p.fillRect(rect(), isSelected ? color_ : kGrey);
            outline(p, 0, 0, w - 1, h - 1);
            if (!hasPicture_)
                return;
            if (drawable)
                p.drawPixmap(paperPhoto_.x(), paperPhoto_.y(), scaledPhoto(fw, fh));
            // During a drag the outline moves with the live offsets while the photo stays at
            // paperPhoto_ until leftButtonUp.
            if (dragging_ && fw <= w)
                outline(p, geo_.expireLeft, geo_.expireTop, geo_.expireLeft + fw,
                        geo_.expireTop + fh);
        }
    } catch (...) {
        // A picture that cannot be drawn leaves the panel partly painted.
    }
}

void sPicAdjPanel::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(this, event->button(), at);
    // A drag also begins on an unselected panel, but mouseMoveEvent ignores it unless isSelected
    // is set.
    if (hasPicture_ && event->button() == Qt::LeftButton) {
        takeBox();
        dragging_ = true;
        geo_.beginDrag(at.x(), at.y());
    }
}

void sPicAdjPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!isSelected || !hasPicture_ || !dragging_ || glyph_.isNull())
        return;
    const QPoint at = event->position().toPoint();
    takeBox();
    geo_.dragTo(at.x(), at.y());
    update();
}

void sPicAdjPanel::leftButtonUp() {
    if (geo_.printMode == 2)
        paperPhoto_ = {geo_.expireLeft, geo_.expireTop};
    dragging_ = false;
    update();
}

void sPicAdjPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (hasPicture_) {
        if (event->button() == Qt::LeftButton) {
            leftButtonUp();
        } else if (event->button() == Qt::RightButton) {
            // The toggle happens before OnMouseUp runs, so the handler sees the new state.
            isSelected = !isSelected;
            update();
        }
    }
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->position().toPoint());
}

void sPicAdjPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A fast second press of another button is handled as an ordinary press and still reaches
    // OnMouseDown.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    if (OnDblClick)
        OnDblClick(this);
    // The owner's handler may have held a modal dialog open; whatever drag
    // the double click began ends here.
    if (hasPicture_)
        leftButtonUp();
    // The handler receives the left button at (0, 0), not the pointer's position.
    if (OnMouseUp)
        OnMouseUp(this, Qt::LeftButton, QPoint(0, 0));
}
