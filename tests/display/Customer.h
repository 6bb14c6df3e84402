#pragma once
// The customer's clicks and keys for the tests that must know each reached
// the X server: xdotool's exit status, which the plain RealInput calls leave
// unread.
#include "RealInput.h"

#include <QPoint>
#include <QString>

#include <chrono>
#include <functional>
#include <thread>

namespace fxdisplay {

// True when xdotool moved the pointer there and clicked.
inline bool clicked(QPoint global, int button = 1) {
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                    QString::number(global.y()), QStringLiteral("click"),
                    QString::number(button)}) == 0;
}

// True when xdotool pressed and released the keys ("ctrl+o", "alt+F4").
inline bool pressed(const QString& keys) {
    return xdotool({QStringLiteral("key"), keys}) == 0;
}

// From the customer's thread (the user-interface thread may be inside a
// wait): whether pred came to hold before the time was up.
inline bool eventually(const std::function<bool()>& pred,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace fxdisplay
