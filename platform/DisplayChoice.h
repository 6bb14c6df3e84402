#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace fx {

// The display the client's windows go to, chosen before the application
// object exists. The windows draw their own caption and ask the window
// manager for no frame, which only X11 understands: on a Wayland desktop
// they go through its X server (XWayland) even where Qt would pick Wayland
// itself. A platform the customer set in QT_QPA_PLATFORM is kept.
struct DisplayChoice {
    QByteArray platform; // for Qt; empty leaves Qt's own choice
    QString error;       // set when there is no display to show anything on
};

// env reads a variable of the environment; xServerAnswers says whether an X
// server takes a connection at that display name.
DisplayChoice chooseDisplay(const std::function<QByteArray(const char*)>& env,
                            const std::function<bool(const QByteArray&)>& xServerAnswers);
// The same for this process and its X servers. The connection that asked
// the X server stays open until releaseDisplayProbe(): an X server with no
// client left resets itself, which would hold up the application's own
// connection by tens of milliseconds where the client is its only one.
DisplayChoice chooseDisplay();
// Closes that connection, once the application holds its own.
void releaseDisplayProbe();

} // namespace fx
