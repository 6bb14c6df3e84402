// Start-up and shutdown of the client.
#include "app/Sglobal.h"
#include "app/StartUp.h"
#include "platform/Application.h"
#include "platform/Exception.h"

int main(int argc, char** argv) {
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
