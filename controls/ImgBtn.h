#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

// The mouse message as it reached the button: buttons and modifier keys held,
// and the position in the button's own coordinates.
struct ImgBtnMouse {
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    int x = 0;
    int y = 0;
};

// A command button drawn entirely from artwork: Pic at rest, PicUp under the
// mouse, PicDown while the left button is held over it. No caption, frame or
// focus rectangle. OnClick fires when a left press on it is released over it.
class TImgBtn : public QWidget {
public:
    using TOnMouseEvent = std::function<void(TImgBtn*, const ImgBtnMouse&)>;

    explicit TImgBtn(QWidget* owner = nullptr);
    ~TImgBtn() override;

    // Shows the picture at once and keeps it as the resting picture.
    void SetPic(const QImage& picture);
    void SetPicDown(const QImage& picture);
    void SetPicUp(const QImage& picture);
    const QImage& Pic() const { return pic_; }
    const QImage& PicDown() const { return picDown_; }
    const QImage& PicUp() const { return picUp_; }

    // The picture on screen: always a copy of one of the three.
    const QImage& Picture() const { return shown_; }

    // Off: the picture never changes and the four mouse events stay silent;
    // OnClick still works.
    bool Supported() const { return supported_; }
    void SetSupported(bool on) { supported_ = on; }

    // On: the button takes the size of the picture it shows.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);

    std::function<void(TImgBtn*)> OnClick;
    TOnMouseEvent OnMouseDown;
    TOnMouseEvent OnMouseEnter;
    TOnMouseEvent OnMouseLeave;
    TOnMouseEvent OnMouseUp;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPicture(const QImage& picture);
    void mouseEntered(const ImgBtnMouse& msg);
    void mouseLeft(const ImgBtnMouse& msg);
    ImgBtnMouse cursorMessage() const;

    QImage pic_;
    QImage picDown_;
    QImage picUp_;
    QImage shown_;
    bool supported_ = true;
    bool autoSize_ = true;
    bool mouseInside_ = false;
    bool pressed_ = false;
    // A left press on this button is under way (kept even with Supported off,
    // since the click depends on it).
    bool clickPending_ = false;
};
