/*
 * Builds a caption bar from a row holding a system-menu button, a title label and minimise and
 * close buttons. setButtons picks which buttons show, then calls updateCaption to copy the
 * window's title and icon. Close always goes through closeAsCustomer, so a WaitingWindow filter
 * treats it as the customer's close. A left press on the bar hands the drag to the window manager,
 * and double clicks are swallowed. isFrameControl tells WaitingWindow which parts still work while
 * input is held back.
 */
#include "platform/SkinCaption.h"

#include "platform/Form.h"
#include "platform/WaitingWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace fx {

// buttons_ starts at None only until setButtons(SystemMenu) at the end sets the real default.
SkinCaption::SkinCaption(QWidget* window) : QWidget(window), buttons_(CaptionButtons::None) {
    setObjectName(QStringLiteral("SkinCaption"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 3, 2);
    row->setSpacing(2);

    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("SkinCaptionMenu"));
    menu_->setAutoRaise(true);
    menu_->setIconSize(QSize(16, 16));
    menu_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(menu_, &QToolButton::clicked, this, [this] { showSystemMenu(); });
    row->addWidget(menu_);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("SkinCaptionTitle"));
    title_->setTextFormat(Qt::PlainText);
    // Presses on the text fall through to the bar itself, so they start a drag.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title_, 1);

    auto button = [this, row](const char* name, const QString& glyph, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(glyph);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        // With Height 24 each button is 20 by 18 pixels, which leaves room inside the bar's
        // vertical margins.
        b->setFixedSize(Height - 4, Height - 6);
        row->addWidget(b);
        return b;
    };
    minimize_ = button("SkinCaptionMinimize", QStringLiteral("–"), QStringLiteral("最小化"));
    close_ = button("SkinCaptionClose", QStringLiteral("×"), QStringLiteral("关闭"));
    // Through the window's own handlers, so a window that refuses to close
    // still decides.
    QObject::connect(minimize_, &QToolButton::clicked, this,
                     [this] { this->window()->showMinimized(); });
    // closeAsCustomer marks this close as the customer's, so a waiting window's filter can still
    // refuse it.
    QObject::connect(close_, &QToolButton::clicked, this,
                     [this] { closeAsCustomer(this->window()); });
    setButtons(CaptionButtons::SystemMenu);
}

// None hides all three buttons, SystemMenu shows the menu and close, and SystemMenuMinimize shows
// all three. Any other value shows only close.
void SkinCaption::setButtons(CaptionButtons buttons) {
    buttons_ = buttons;
    const bool menu =
        buttons == CaptionButtons::SystemMenu || buttons == CaptionButtons::SystemMenuMinimize;
    menu_->setVisible(menu);
    minimize_->setVisible(buttons == CaptionButtons::SystemMenuMinimize);
    close_->setVisible(buttons != CaptionButtons::None);
    updateCaption();
}

void SkinCaption::updateCaption() {
    QWidget* w = window();
    title_->setText(w->windowTitle());
    // A window without an icon of its own already answers the application's.
    QIcon icon = w->windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_TitleBarMenuButton);
    menu_->setIcon(icon);
}

bool SkinCaption::isFrameControl(const QWidget* widget) const {
    // menu_ is left out, so during a wait a click on the icon is dropped like other input.
    return widget && (widget == this || widget == minimize_ || widget == close_);
}

void SkinCaption::showSystemMenu() {
    QWidget* w = window();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SkinSystemMenu"));
    // The menu offers the same actions as the visible buttons: minimise only with
    // SystemMenuMinimize.
    if (buttons_ == CaptionButtons::SystemMenuMinimize)
        menu.addAction(QStringLiteral("最小化(&N)"), w, [w] { w->showMinimized(); });
    menu.addAction(QStringLiteral("关闭(&C)"), w, [w] { closeAsCustomer(w); });
    // exec blocks until the menu closes, and it opens at the bar's lower-left corner.
    menu.exec(mapToGlobal(QPoint(0, height())));
}

void SkinCaption::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // When there is no native window or the platform refuses the move, the press goes on to
        // the base handler.
        if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove()) {
            e->accept();
            return;
        }
    }
    QWidget::mousePressEvent(e);
}

void SkinCaption::mouseDoubleClickEvent(QMouseEvent* e) {
    // The windows have fixed sizes: a double click on the caption, which
    // would maximise elsewhere, does nothing.
    e->accept();
}

} // namespace fx
