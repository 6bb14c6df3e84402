#include "controls/SMyShape.h"

#include "controls/Artwork.h"
#include "platform/ElidedLabel.h"
#include "platform/image/ImageOps.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

const QColor kCaptionColour(0x00, 0x31, 0x73);
const QColor kSelectedColour(255, 150, 0);
constexpr int kCheckWidth = 66;
constexpr int kCheckHeight = 18;
// Room the check box takes at the bottom of the tile.
constexpr int kCaptionBand = 18;

} // namespace

SMyShape::SMyShape(QWidget* owner) : QFrame(owner) {
    setFrameShape(QFrame::NoFrame);
    setGeometry(-100, -100, kTileWidth, kTileHeight);

    normalBack_ = fx::artwork(QStringLiteral("tiles/101"));
    selectedBack_ = fx::artwork(QStringLiteral("tiles/102"));

    check_ = new QCheckBox(this);
    check_->setObjectName(QStringLiteral("checkBox"));
    QFont font;
    font.setFamilies(
        {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    check_->setFont(font);
    QPalette pal = check_->palette();
    pal.setColor(QPalette::WindowText, kCaptionColour);
    pal.setColor(QPalette::ButtonText, kCaptionColour);
    check_->setPalette(pal);
    // The check box shows the tile's colour behind it, not the card picture.
    check_->setAutoFillBackground(true);
    check_->resize(kCheckWidth, kCheckHeight);
    placeCheckBox();
    check_->show();

    color_ = QApplication::palette().color(QPalette::Button);
    ColorSelected = QColor(0x00, 0x00, 0x80);
}

SMyShape::~SMyShape() = default;

void SMyShape::SetFileName(const QString& name) {
    fileName_ = name;
    if (!check_)
        return;
    // The box is narrower than most names: a name that does not fit ends in
    // "…" rather than being cut through a character.
    QStyleOptionButton opt;
    opt.initFrom(check_);
    opt.rect = check_->rect();
    const int room =
        check_->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, check_).width();
    const QString shown =
        check_->fontMetrics().elidedText(name, Qt::ElideRight, std::max(0, room - 2));
    check_->setText(shown);
    // The whole name, on the tile, wherever the pointer rests on it.
    setToolTip(shown == name ? QString() : fx::plainToolTip(name));
}

bool SMyShape::GetCheck() const {
    return check_ && check_->isChecked();
}

void SMyShape::SetCheck(bool checked) {
    if (check_)
        check_->setChecked(checked);
}

void SMyShape::SetGlyph(const QImage& picture) {
    SetGlyph(picture, picture.size());
}

QImage SMyShape::thumbnailOf(const QImage& picture, QSize realSize, int* maxPixel) {
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0 ||
        realSize.width() <= 0 || realSize.height() <= 0)
        return QImage();
    const int w = realSize.width();
    const int h = realSize.height();
    int tw, th;
    if (w > h) {
        tw = kThumbSide;
        th = static_cast<int>(static_cast<long long>(h) * kThumbSide / w);
    } else {
        th = kThumbSide;
        tw = static_cast<int>(static_cast<long long>(w) * kThumbSide / h);
    }
    if (maxPixel)
        *maxPixel = std::max(w, h);
    // A sliver picture gives a thumbnail with no rows (or columns): nothing to show.
    if (tw == 0 || th == 0)
        return QImage();
    // Already the thumbnail (made ahead by the import): kept as it is. An
    // edited photo comes whole: shrunk where it lies, never copied first.
    return fx::ImageOps::stretched(picture, QSize(tw, th));
}

void SMyShape::SetGlyph(const QImage& picture, QSize realSize) {
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0 ||
        realSize.width() <= 0 || realSize.height() <= 0) {
        update();
        return;
    }
    PrintMode = realSize.height() > realSize.width() ? 3 : 1;
    thumb_ = thumbnailOf(picture, realSize, &maxPixel_);
    pictureSize_ = realSize;
    update();
}

void SMyShape::placeCheckBox() {
    check_->move(width() / 2 - check_->width() / 2, height() - check_->height() - 4);
}

void SMyShape::paintEvent(QPaintEvent*) {
    placeCheckBox();
    color_ = Selected ? kSelectedColour : QColor(Qt::white);
    const QPalette::ColorRole back = check_->backgroundRole();
    if (check_->palette().color(back) != color_) {
        QPalette pal = check_->palette();
        pal.setColor(back, color_);
        check_->setPalette(pal);
    }

    QPainter p(this);
    p.fillRect(rect(), color_);
    p.drawImage(0, 0, Selected ? selectedBack_ : normalBack_);

    const int tw = thumb_.width();
    const int th = thumb_.height();
    if (!thumb_.isNull() && tw > 0 && th > 0 && tw < width()) {
        const int x = (width() - tw) / 2;
        const int y = th < height() - kCaptionBand ? (height() - kCaptionBand - th) / 2 : 4;
        p.drawImage(x, y, thumb_);
    }
}

void SMyShape::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QFrame::mousePressEvent(event);
}

// The second press of a double click is no new click: the photo is shown once.
void SMyShape::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        QFrame::mouseDoubleClickEvent(event);
}

void SMyShape::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = event->button() == Qt::LeftButton && pressed_ &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    QFrame::mouseReleaseEvent(event);
    if (click && OnClick)
        OnClick(this);
}
