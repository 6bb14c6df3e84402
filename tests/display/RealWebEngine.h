#pragma once
// The real browser component, for the tests that want it: the plugin built
// beside the client (FX_WEBENGINE_DIR, defined when there is one), and the
// engine let in, which the other tests keep out until this goes.
#include "platform/WebBrowser.h"

#include <QtGlobal>

class RealWebEngine {
public:
    RealWebEngine() {
#ifdef FX_WEBENGINE_DIR
        fx::WebBrowser::setComponentFolder(QStringLiteral(FX_WEBENGINE_DIR));
#endif
        qunsetenv("FOTOLUX_NO_WEBENGINE");
        // The engine runs as root only without its sandbox.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    ~RealWebEngine() {
        qputenv("FOTOLUX_NO_WEBENGINE", "1");
    }
    RealWebEngine(const RealWebEngine&) = delete;
    RealWebEngine& operator=(const RealWebEngine&) = delete;
};
