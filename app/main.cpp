// Start-up and shutdown of the client.
#include "app/Sglobal.h"
#include "app/StartUp.h"
#include "platform/Application.h"
#include "platform/DisplayChoice.h"
#include "platform/Exception.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    const fx::DisplayChoice display = fx::chooseDisplay();
    if (!display.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", display.error.toUtf8().constData());
        return 1;
    }
    if (!display.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", display.platform);
    // The web engine's own pages (a site that cannot be reached) in Chinese,
    // like the rest of the client; and it refuses to run as root inside its
    // sandbox.
    QByteArray engineFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --lang=zh-CN";
    if (geteuid() == 0)
        engineFlags += " --no-sandbox";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags);
    fx::Application app(argc, argv);
    try {
        initGlobals(&app);
        app.setTitle(QStringLiteral("Fotolux Snapmoor!"));
        showSplash(1000);
        createForms(app);
        readSavedSettings();
        runMainWindow(app);
    } catch (...) {
        app.showException(std::current_exception());
    }
    freeGlobals();
    app.destroyForms();
    return 0;
}
