#pragma once
// A scratch working folder with the shared state started in it, as the
// client has it after its first start-up steps. Header-only: only tests that
// link the shared state include it.
#include "app/Sglobal.h"
#include "common/TempDir.h"
#include "platform/Application.h"

#include <QDir>

class WorkFolder {
public:
    WorkFolder() : oldCwd_(QDir::currentPath()) {
        tmp.isolateSettings();
        QDir::setCurrent(tmp.path());
        initGlobals(fx::Application::instance());
    }
    ~WorkFolder() {
        freeGlobals();
        if (auto* app = fx::Application::instance())
            app->setKeyDownHook(nullptr);
        QDir::setCurrent(oldCwd_);
    }
    QString file(const QString& name) const { return tmp.file(name); }
    QString path() const { return tmp.path(); }
    TempDir tmp;

private:
    QString oldCwd_;
};
