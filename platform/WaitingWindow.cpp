#include "platform/WaitingWindow.h"

#include "platform/Form.h"
#include "platform/SkinCaption.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace fx {

namespace {

bool isPointerButton(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// What the customer does, as opposed to what the program does to itself.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The window closeAsCustomer is closing, for the length of that close.
QWidget* customerClosing = nullptr;

// The customer's close reaches the widget as a spontaneous event (the window
// manager's, Alt+F4) or through closeAsCustomer. QWidget::close() also goes
// through the native window, whose own close event is then spontaneous too:
// only the widget's tells the two apart.
bool isCustomersClose(const QWidget* window, const QEvent* event) {
    return event->spontaneous() || customerClosing == window;
}

} // namespace

void closeAsCustomer(QWidget* window) {
    if (!window)
        return;
    QWidget* const outer = std::exchange(customerClosing, window);
    window->close();
    customerClosing = outer;
}

WaitingWindow::WaitingWindow(QWidget* window, std::function<void()> onCloseRequest)
    : onCloseRequest_(std::move(onCloseRequest)) {
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    window_ = window ? window->window() : nullptr;
    if (window_ && qApp)
        qApp->installEventFilter(this);
}

WaitingWindow::~WaitingWindow() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WaitingWindow::aimsAtWindow(const QObject* receiver) const {
    if (!window_ || !receiver)
        return false;
    if (receiver->isWidgetType())
        return static_cast<const QWidget*>(receiver)->window() == window_;
    if (receiver->isWindowType()) {
        // Input reaches the native window first, then its widgets.
        const auto* w = static_cast<const QWindow*>(receiver);
        while (w->parent())
            w = w->parent();
        return w == window_->windowHandle();
    }
    return false;
}

bool WaitingWindow::reachesFrame(const QObject* receiver, QEvent* event) {
    const auto* form = dynamic_cast<const Form*>(window_.data());
    const SkinCaption* caption = form ? form->skinCaption() : nullptr;
    if (!caption)
        return false;
    if (receiver->isWidgetType())
        return caption->isFrameControl(static_cast<const QWidget*>(receiver));
    // On the native window: whatever control lies under the pointer, but a
    // button that went down on the frame keeps its moves and release there.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool onFrame = caption->isFrameControl(window_->childAt(mouse->position().toPoint()));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        framePressed_ = onFrame;
        return onFrame;
    case QEvent::MouseButtonRelease: {
        const bool pressed = framePressed_;
        if (mouse->buttons() == Qt::NoButton)
            framePressed_ = false;
        return pressed;
    }
    default:
        return framePressed_ || onFrame;
    }
}

bool WaitingWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Close) {
        if (!window_ || watched != window_ || !isCustomersClose(window_, event))
            return false;
        event->ignore();
        if (onCloseRequest_)
            onCloseRequest_();
        return true;
    }
    if (type == QEvent::Shortcut) {
        // A shortcut event goes to the shortcut or action, not to a window:
        // it is the customer's when the keys that made it went to this one.
        // One whose keys began before the wait gets here without the
        // override below.
        if (!aimsAtWindow(QGuiApplication::focusWindow()))
            return false;
        event->ignore();
        return true;
    }
    if (!isInput(type) || !aimsAtWindow(watched))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken: the shortcut map then leaves the keys alone, and they come
        // as key presses, which are dropped like any other.
        event->accept();
        return true;
    }
    if (isPointerButton(type) && reachesFrame(watched, event))
        return false;
    event->ignore();
    return true;
}

} // namespace fx
