#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <functional>

// A speed button painted from three bitmaps: GlyphUp, GlyphOver (under the
// mouse) and GlyphDown. With a group index the buttons of one group that share
// a parent widget act as a switch: exactly one of them is Down.
//
// Down() is the switch state; QAbstractButton::isDown() is only the transient
// press and plays no part in the painting.
class MySpeedButton : public QAbstractButton {
public:
    explicit MySpeedButton(QWidget* owner = nullptr);
    ~MySpeedButton() override;

    // A null or zero-sized bitmap keeps the previous one; every call repaints.
    // SetGlyphUp also gives the button the bitmap's size.
    void SetGlyphUp(const QImage& bitmap);
    void SetGlyphOver(const QImage& bitmap);
    void SetGlyphDown(const QImage& bitmap);
    const QImage& GlyphUp() const { return glyphUp_; }
    const QImage& GlyphOver() const { return glyphOver_; }
    const QImage& GlyphDown() const { return glyphDown_; }

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);

    // Setting Down puts the other buttons of the group up, without OnClick.
    // Without a group a button is never down; with AllowAllUp off the down
    // button of a group cannot be put up directly, only by downing another.
    bool Down() const { return down_; }
    void SetDown(bool down);

    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool on) { allowAllUp_ = on; }

    bool Flat() const { return flat_; }
    void SetFlat(bool on);

    QColor Color() const { return color_; }
    void SetColor(const QColor& colour);

    // A click released over the button, after the switch has moved.
    std::function<void(MySpeedButton*)> OnClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void clicked();

    QImage glyphUp_;
    QImage glyphOver_;
    QImage glyphDown_;
    QColor color_;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    bool flat_ = false;
    // The next paint shows GlyphOver; any paint after it shows Up or Down again.
    bool overPending_ = false;
};
