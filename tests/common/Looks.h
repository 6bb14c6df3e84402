#pragma once
// How a control looks as drawn: the darkest grey it paints (the ink of its
// text, on the skin's light grounds), the colour of one of its points, and
// how many rows its open drop-down list shows; and plain artwork to dress
// it with.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>

// A picture of one colour: artwork whose states a test tells apart at a glance.
inline QImage solid(const QColor& c, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The darkest grey level (0 black .. 255 white) the widget paints within
// area (its own coordinates; the whole widget when empty).
inline int darkestInk(QWidget* w, QRect area = {}) {
    const QImage img = w->grab().toImage();
    const qreal ratio = img.devicePixelRatio();
    const QRect pixels = area.isEmpty()
                             ? img.rect()
                             : QRect((area.topLeft() * ratio), area.size() * ratio) & img.rect();
    int darkest = 255;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            darkest = std::min(darkest, qGray(img.pixel(x, y)));
    return darkest;
}

// The colour the widget paints at a point of its own.
inline QColor colourAt(QWidget* w, QPoint at) {
    const QImage img = w->grab().toImage();
    const qreal ratio = img.devicePixelRatio();
    return img.pixelColor(int(at.x() * ratio), int(at.y() * ratio));
}

// The rows of a combo box's open drop-down list that show whole.
inline int visibleRows(QComboBox* box) {
    QAbstractItemView* view = box->view();
    const QRect seen = view->viewport()->rect();
    int rows = 0;
    for (int i = 0; i < box->count(); ++i)
        rows += seen.contains(view->visualRect(box->model()->index(i, 0)));
    return rows;
}
