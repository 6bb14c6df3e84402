#pragma once
#include "order/UploadWizardFlow.h"

#include <QString>
#include <functional>

class QWidget;

// The exchanges with the service that a window of the order waits for: the
// wizard's login and its tables, and the payment from the customer's
// account. Each runs on a worker thread on serviceContext while the window
// waits (fx::WorkerThread::runAndWait): it paints, its timers and posted
// messages run, and what the customer does to it meanwhile is dropped,
// never replayed once the call is over.
//
// A request to close the window during a call either abandons the call or
// is refused. Abandon: the call on the wire is broken off at once, whatever
// the service does, and abandoned() tells the window that the outcome is
// void and nothing more is to be asked of the service; the window closes
// itself then. Refuse: the request is dropped (a payment's answer must be
// shown, so the window stays until it has come).
class OrderCalls {
public:
    enum class CloseDuringCall { Abandon, Refuse };

    OrderCalls(QWidget* window, CloseDuringCall close);

    // The login with the name and password as typed (sent in GBK). On
    // Accepted, *level is the member level the service answered.
    UploadWizardFlow::LoginOutcome login(const QString& name, const QString& password, int* level);
    // The three service tables into the shared lists (loadServiceTables):
    // 1, or -1 when an exchange failed or a reply was no usable table. The
    // lists are the worker's while the call runs; clear every control that
    // points at them first.
    int loadTables();
    // orderPay for the customer's order: true with the service's answer
    // text as it came, false when the exchange failed.
    bool pay(const QString& name, int orderId, QString* answer);

    // The window was closed during the last call: that call was broken off.
    bool abandoned() const { return abandoned_; }

private:
    void run(const std::function<void()>& call);

    QWidget* window_;
    CloseDuringCall close_;
    bool abandoned_ = false;
};
