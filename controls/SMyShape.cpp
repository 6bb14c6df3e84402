#include "controls/SMyShape.h"

#include "controls/Artwork.h"
#include "platform/ElidedLabel.h"
#include "platform/image/ImageOps.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>

namespace {

// The caption's font and ink as the skin's style sheet (skin.qss) gives every
// control's text, in the one font it names: the tile looks as a check box
// under the sheet does, without the sheet's polish.
const QColor kCaptionColour(0x17, 0x32, 0x4d);
const QColor kCaptionOffColour(0x8d, 0x9a, 0xa7);
const QColor kSelectedColour(255, 150, 0);
constexpr int kCheckWidth = 66;
constexpr int kCheckHeight = 18;
// Room the check box takes at the bottom of the tile.
constexpr int kCaptionBand = 18;

// Shared by every tile: one font, never a copy a tile.
const QFont& captionFont() {
    static const QFont font = [] {
        QFont f;
        f.setFamily(QStringLiteral("宋体"));
        f.setPointSize(9);
        return f;
    }();
    return font;
}

// The application's own style, not the window's style sheet: the sheet only
// sets the caption's font and ink, which the tile gives itself.
QStyle* checkStyle() {
    return QApplication::style();
}

} // namespace

SMyShape::SMyShape(QWidget* owner) : QWidget(owner) {
    setGeometry(-100, -100, kTileWidth, kTileHeight);
    // The tile paints every pixel it covers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // As a check box takes focus: by Tab, and by a click on the box.
    setFocusPolicy(Qt::TabFocus);
    color_ = QApplication::palette().color(QPalette::Button);
    ColorSelected = QColor(0x00, 0x00, 0x80);
}

SMyShape::~SMyShape() = default;

QRect SMyShape::checkBoxRect() const {
    return QRect(width() / 2 - kCheckWidth / 2, height() - kCheckHeight - 4, kCheckWidth,
                 kCheckHeight);
}

void SMyShape::checkOption(QStyleOptionButton* opt) const {
    opt->initFrom(this);
    opt->rect = checkBoxRect();
    opt->fontMetrics = QFontMetrics(captionFont());
    QPalette pal = QApplication::palette();
    pal.setCurrentColorGroup(opt->palette.currentColorGroup());
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        pal.setColor(QPalette::Active, role, kCaptionColour);
        pal.setColor(QPalette::Inactive, role, kCaptionColour);
        pal.setColor(QPalette::Disabled, role, kCaptionOffColour);
    }
    opt->palette = pal;
    opt->state |= checked_ ? QStyle::State_On : QStyle::State_Off;
    opt->state |= checkDown_ || spaceDown_ ? QStyle::State_Sunken : QStyle::State_Raised;
    opt->text = caption_;
}

QRect SMyShape::checkClickRect() const {
    QStyleOptionButton opt;
    checkOption(&opt);
    // As a check box counts a click: on its box or on its caption, not on
    // the empty rest of its width, which belongs to the tile.
    return checkStyle()->subElementRect(QStyle::SE_CheckBoxClickRect, &opt, this);
}

void SMyShape::SetFileName(const QString& name) {
    fileName_ = name;
    // The box is narrower than most names: a name that does not fit ends in
    // "…" rather than being cut through a character.
    QStyleOptionButton opt;
    checkOption(&opt);
    const int room = checkStyle()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this).width();
    caption_ = opt.fontMetrics.elidedText(name, Qt::ElideRight, std::max(0, room - 2));
    update(checkBoxRect());
}

void SMyShape::SetCheck(bool checked) {
    if (checked_ == checked)
        return;
    checked_ = checked;
    update(checkBoxRect());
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

bool SMyShape::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
        // Not handed to the style: under the window's style sheet that keeps
        // a palette, a font and the sheet's rules for every tile, and the
        // tile's painting asks the sheet for nothing.
        setAttribute(Qt::WA_WState_Polished);
        return true;
    case QEvent::ToolTip: {
        // A shortened caption shows the whole name over the check box.
        const auto* help = static_cast<QHelpEvent*>(event);
        const QRect box = checkBoxRect();
        if (caption_ != fileName_ && box.contains(help->pos()))
            QToolTip::showText(help->globalPos(), fx::plainToolTip(fileName_), this, box);
        else
            QToolTip::hideText();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void SMyShape::paintEvent(QPaintEvent*) {
    static const QImage normalBack = fx::artwork(QStringLiteral("tiles/101"));
    static const QImage selectedBack = fx::artwork(QStringLiteral("tiles/102"));
    color_ = Selected ? kSelectedColour : QColor(Qt::white);

    QPainter p(this);
    p.fillRect(rect(), color_);
    p.drawImage(0, 0, Selected ? selectedBack : normalBack);

    const int tw = thumb_.width();
    const int th = thumb_.height();
    if (!thumb_.isNull() && tw > 0 && th > 0 && tw < width()) {
        const int x = (width() - tw) / 2;
        const int y = th < height() - kCaptionBand ? (height() - kCaptionBand - th) / 2 : 4;
        p.drawImage(x, y, thumb_);
    }

    // The check box stands on the tile's colour, not on the card picture.
    QStyleOptionButton opt;
    checkOption(&opt);
    p.fillRect(opt.rect, color_);
    p.setFont(captionFont());
    checkStyle()->drawControl(QStyle::CE_CheckBox, &opt, &p, this);
}

void SMyShape::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (checkClickRect().contains(event->position().toPoint())) {
            checkPressed_ = checkDown_ = true;
            setFocus(Qt::MouseFocusReason);
            update(checkBoxRect());
            return;
        }
        pressed_ = true;
    }
    QWidget::mousePressEvent(event);
}

void SMyShape::mouseMoveEvent(QMouseEvent* event) {
    if (checkPressed_) {
        // Pressed as long as the pointer stays on it, as a check box is.
        const bool over = checkClickRect().contains(event->position().toPoint());
        if (over != checkDown_) {
            checkDown_ = over;
            update(checkBoxRect());
        }
        return;
    }
    QWidget::mouseMoveEvent(event);
}

// The second press of a double click is no new click: the photo is shown
// once. On the check box it is: a double click toggles twice.
void SMyShape::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (checkClickRect().contains(event->position().toPoint()))
            mousePressEvent(event);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void SMyShape::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && checkPressed_) {
        const bool toggle = checkClickRect().contains(event->position().toPoint());
        checkPressed_ = checkDown_ = false;
        update(checkBoxRect());
        if (toggle)
            SetCheck(!checked_);
        return;
    }
    const bool click = event->button() == Qt::LeftButton && pressed_ &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click && OnClick)
        OnClick(this);
}

void SMyShape::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceDown_ = true;
        update(checkBoxRect());
        return;
    }
    QWidget::keyPressEvent(event);
}

void SMyShape::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceDown_) {
        spaceDown_ = false;
        SetCheck(!checked_);
        update(checkBoxRect());
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void SMyShape::focusOutEvent(QFocusEvent* event) {
    spaceDown_ = false;
    QWidget::focusOutEvent(event);
    update(checkBoxRect());
}
