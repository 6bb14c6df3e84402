#include "platform/Form.h"

#include "platform/FrameHints.h"
#include "platform/Skin.h"
#include "platform/WindowMessage.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace fx {

Form::Form(QWidget* parent, bool skinned)
    : QWidget(parent, Qt::Window | captionFlags(CaptionButtons::SystemMenu)) {
    if (skinned)
        Skin::apply(this);
}

Qt::WindowFlags Form::captionFlags(CaptionButtons buttons) {
    // Customised, so the window manager offers only what is named here.
    Qt::WindowFlags f = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (buttons) {
    case CaptionButtons::None:
        break;
    case CaptionButtons::Close:
        f |= Qt::WindowCloseButtonHint;
        break;
    case CaptionButtons::SystemMenu:
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case CaptionButtons::SystemMenuMinimize:
        f |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    }
    return f;
}

void Form::setCaptionButtons(CaptionButtons buttons) {
    setWindowFlags((windowFlags() & Qt::WindowType_Mask) | captionFlags(buttons));
}

Form::~Form() {
    if (modalLoop_)
        modalLoop_->exit(mrCancel);
}

void Form::doCreate() {
    if (created_)
        return;
    created_ = true;
    FormCreate();
}

void Form::destroyForm() {
    if (!destroyed_) {
        destroyed_ = true;
        FormDestroy();
    }
    delete this;
}

void Form::centreOnScreen() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - frameGeometry().width()) / 2,
             r.y() + (r.height() - frameGeometry().height()) / 2);
    }
}

int Form::showModal() {
    if (modalLoop_)
        return mrNone;
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QPointer<Form> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    show();
    raise();
    activateWindow();
    if (modalResult_ == mrNone && isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!self)
        return mrCancel;
    modalLoop_ = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return modalResult_;
}

void Form::setModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone && modalLoop_)
        close();
}

bool Form::event(QEvent* e) {
    const int type = int(e->type());
    if (type >= QEvent::User && type <= QEvent::MaxUser) {
        if (auto* m = dynamic_cast<WindowMessage*>(e)) {
            messageEvent(*m);
            return true;
        }
    }
    switch (e->type()) {
    case QEvent::WindowActivate:
        FormActivate();
        break;
    case QEvent::WindowDeactivate:
        FormDeactivate();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The native window exists but is not yet mapped.
    if (!e->spontaneous())
        applyFrameHints(this);
    if (!e->spontaneous())
        FormShow();
}

void Form::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FormResize();
}

void Form::closeEvent(QCloseEvent* e) {
    CloseAction action = CloseAction::Hide;
    FormClose(action);
    if (action == CloseAction::None) {
        e->ignore();
        return;
    }
    e->accept();
    if (modalLoop_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        modalLoop_->exit(modalResult_);
    }
    if (action == CloseAction::Free)
        setAttribute(Qt::WA_DeleteOnClose);
    else if (action == CloseAction::Minimize) {
        e->ignore();
        showMinimized();
    }
}

} // namespace fx
