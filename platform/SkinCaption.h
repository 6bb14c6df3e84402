#pragma once
#include <QWidget>

class QLabel;
class QToolButton;

namespace fx {

enum class CaptionButtons;

// The caption bar a skinned window draws itself where the window manager
// would draw buttons the window does not have (openbox shows maximise on
// every titled window). It sits across the top of the window, inside the
// skin's border: the system menu's icon, the caption text, then minimise
// and close as the window names them. Dragging it moves the window.
class SkinCaption : public QWidget {
public:
    static constexpr int Height = 24;
    // The line the skin draws around the whole window, since the window
    // manager draws nothing at all around it.
    static constexpr int Border = 1;

    explicit SkinCaption(QWidget* window);
    // Shows the buttons named and takes the window's caption and icon.
    void setButtons(CaptionButtons buttons);
    void updateCaption();
    // The parts that act as the window manager's frame does: the bar (a drag
    // moves the window) and its minimise and close buttons; not the system
    // menu.
    bool isFrameControl(const QWidget* widget) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void showSystemMenu();

    CaptionButtons buttons_;
    QToolButton* menu_;
    QLabel* title_;
    QToolButton* minimize_;
    QToolButton* close_;
};

} // namespace fx
