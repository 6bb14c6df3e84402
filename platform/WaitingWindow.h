#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEvent;

namespace fx {

// A window that waits for work done elsewhere (a service call on a worker
// thread). For as long as an instance lives, what the customer does to that
// window or its controls is dropped, never held back for later: clicks,
// pointer moves, keys, the wheel, shortcuts and the actions they would
// trigger, context menus, touch and tablet input, drops, and requests to
// close it (its close box, the window manager's close, Alt+F4). A dropped
// close request is reported to onCloseRequest, when one is given, so that
// the waiting code can decide what it means; the callback must not close the
// window itself. A close the program makes itself (close() from code, a
// posted close) is not the customer's: it closes the window as it would
// without the wait. Painting, timers and posted messages go on, and other
// windows (a message box, a popup) are left alone.
//
// The skin's caption bar stays what the window manager's frame stays: it
// moves the window, minimises it, and its close box asks to close (which the
// rule above then handles). Only its system menu stays shut: a menu runs an
// event loop of its own, which would hold the wait open after its work ended.
class WaitingWindow final : public QObject {
public:
    // window: nullptr means the active modal window, or else the active
    // window (none: nothing is dropped).
    explicit WaitingWindow(QWidget* window = nullptr, std::function<void()> onCloseRequest = {});
    ~WaitingWindow() override;

    QWidget* window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool aimsAtWindow(const QObject* receiver) const;
    bool reachesFrame(const QObject* receiver, QEvent* event);

    QPointer<QWidget> window_;
    std::function<void()> onCloseRequest_;
    bool framePressed_ = false; // a button went down on the caption bar
};

// Closes window as the customer asked for it, the way the window manager's
// close arrives: a wait takes it for the customer's request, not for a close
// of the program's own. For the controls that stand for the window manager's
// (the skin's close box).
void closeAsCustomer(QWidget* window);

} // namespace fx
