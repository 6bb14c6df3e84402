#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace fx {

qintptr sendMessage(QObject* receiver, int msg, qintptr wParam, qintptr lParam) {
    if (!receiver)
        return 0;
    WindowMessage m(msg, wParam, lParam);
    if (receiver->thread() == QThread::currentThread()) {
        QCoreApplication::sendEvent(receiver, &m);
        return m.result;
    }
    // The queued call is dropped, and the sender released, if the receiver is
    // destroyed before it runs.
    QPointer<QObject> guard(receiver);
    QMetaObject::invokeMethod(
        receiver,
        [guard, &m] {
            if (guard)
                QCoreApplication::sendEvent(guard, &m);
        },
        Qt::BlockingQueuedConnection);
    return m.result;
}

void postMessage(QObject* receiver, int msg, qintptr wParam, qintptr lParam) {
    if (receiver)
        QCoreApplication::postEvent(receiver, new WindowMessage(msg, wParam, lParam));
}

} // namespace fx
