#include "order/OrderCalls.h"

#include "order/ServiceTables.h"
#include "platform/TextCodec.h"
#include "platform/WorkerThread.h"
#include "service/ServiceCalls.h"
#include "service/ServiceContext.h"

#include <string>

OrderCalls::OrderCalls(QWidget* window, CloseDuringCall close) : window_(window), close_(close) {}

void OrderCalls::run(const std::function<void()>& call) {
    // The window waits in here, so no second call can start meanwhile, and
    // no other worker uses the context while a window of the order is open:
    // an abort left from an earlier call (or upload) can be lifted.
    abandoned_ = false;
    fx::allowServiceCalls(&serviceContext);
    std::function<void()> onClose;
    if (close_ == CloseDuringCall::Abandon) {
        onClose = [this] {
            abandoned_ = true;
            fx::abortServiceCalls(&serviceContext);
        };
    }
    // The wait ends when the worker has: a call broken off ends within a
    // tenth of a second, and the tables it was filling are then left alone.
    fx::WorkerThread::runAndWait(call, window_, onClose);
}

UploadWizardFlow::LoginOutcome OrderCalls::login(const QString& name, const QString& password,
                                                 int* level) {
    int answer = 0;
    int rc = -1;
    const std::string user = fx::toGbkString(name);
    const std::string pass = fx::toGbkString(password);
    run([&] { rc = callLogin(&serviceContext, nullptr, nullptr, user, pass, answer); });
    const UploadWizardFlow::LoginOutcome outcome = UploadWizardFlow::loginOutcome(rc, answer);
    if (level && outcome == UploadWizardFlow::LoginOutcome::Accepted)
        *level = answer;
    return outcome;
}

int OrderCalls::loadTables() {
    int result = -1;
    run([&] { result = loadServiceTables(); });
    return result;
}

bool OrderCalls::pay(const QString& name, int orderId, QString* answer) {
    std::string text;
    int rc = -1;
    const std::string user = fx::toGbkString(name);
    run([&] { rc = callOrderPay(&serviceContext, nullptr, nullptr, user, orderId, text); });
    if (rc != 0)
        return false;
    if (answer)
        *answer = fx::fromGbk(QByteArray::fromStdString(text));
    return true;
}
