// Start-up and shutdown of the client.
#include "app/Sglobal.h"
#include "app/StartUp.h"
#include "platform/Application.h"
#include "platform/Exception.h"

#include <unistd.h>

int main(int argc, char** argv) {
    // The web engine refuses to run as root inside its sandbox.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --no-sandbox");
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
