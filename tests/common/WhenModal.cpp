#include "WhenModal.h"

#include "platform/Form.h"

#include <QPointer>
#include <QTimer>

void whenModal(fx::Form* form, std::function<void()> fn) {
    // A child of the form: when the dialog never opens, the timer ends with
    // the form at tear-down instead of ticking on into later tests.
    auto* timer = new QTimer(form);
    timer->setInterval(5);
    QPointer<fx::Form> target(form);
    QObject::connect(timer, &QTimer::timeout, [timer, target, fn] {
        if (!target) {
            timer->deleteLater();
            return;
        }
        if (target->isModalShowing()) {
            timer->stop();
            timer->deleteLater();
            fn();
        }
    });
    timer->start();
}
