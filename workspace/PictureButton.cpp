/*
 * Creates the picture buttons of the library and import windows. The artwork is set first, and
 * only when it leaves the main picture empty are three captioned pictures drawn in code, one for
 * each picture the button keeps. The caption also becomes the tooltip, and the click callback is
 * wrapped so that an empty one does nothing.
 */
#include "workspace/PictureButton.h"

#include "controls/Artwork.h"
#include "controls/ImgBtn.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

QImage captionPicture(const QString& caption, const QColor& fill, const QColor& text) {
    QFont font;
    font.setPointSize(9);
    const QFontMetrics fm(font);
    // The width is the caption's advance plus 8 pixels on each side, never below 40: a caption 10
    // wide gives 40.
    const int w = std::max(40, fm.horizontalAdvance(caption) + 16);
    const int h = fm.height() + 10;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x5a, 0x8c, 0xc8));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    p.setFont(font);
    p.setPen(text);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, caption);
    return img;
}

} // namespace

TImgBtn* PictureButton::make(QWidget* parent, const QString& objectName, const QString& artName,
                             const QString& caption, QPoint pos, std::function<void()> onClick) {
    auto* b = new TImgBtn(parent);
    b->setObjectName(objectName);
    fx::setButtonArt(*b, artName);
    if (b->Pic().isNull()) {
        b->SetPicDown(captionPicture(caption, QColor(0xff, 0x96, 0x00), Qt::white));
        b->SetPicUp(captionPicture(caption, QColor(0xe4, 0xf2, 0xff), QColor(0x00, 0x31, 0x73)));
        b->SetPic(captionPicture(caption, Qt::white, QColor(0x00, 0x31, 0x73)));
    }
    b->setToolTip(caption);
    b->move(pos);
    b->OnClick = [fn = std::move(onClick)](TImgBtn*) {
        if (fn)
            fn();
    };
    return b;
}
