#pragma once
// Steps of the benchmarks that drive the main window (header only: the
// pictures library below does not link the windows).
#include "controls/SMyShape.h"
#include "platform/ImageView.h"
#include "platform/SkinControls.h"
#include "workspace/sFormMain.h"

#include <QPointer>
#include <QTimer>
#include <functional>

namespace benchwindow {

// Runs fn as soon as the window's modal loop is running.
inline void whenModal(fx::Form* form, std::function<void()> fn) {
    auto* timer = new QTimer;
    timer->setInterval(0);
    QPointer<fx::Form> target(form);
    QObject::connect(timer, &QTimer::timeout, [timer, target, fn] {
        if (target && !target->isModalShowing())
            return;
        timer->stop();
        timer->deleteLater();
        if (target)
            fn();
    });
    timer->start();
}

// What a customer waits for after an edit: the preview and the tile drawn.
inline void repaintShown() {
    FormMain->ImageEnView1->repaint();
    if (FormMain->curPhoto)
        FormMain->curPhoto->repaint();
}

} // namespace benchwindow
