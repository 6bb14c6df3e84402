// Time from the start of the window creation to the main window shown (the
// one-second splash excluded: it is a fixed wait). Run with
// QT_QPA_PLATFORM=offscreen, or under Xvfb for a real window system.
#include "app/Sglobal.h"
#include "app/StartUp.h"
#include "platform/Application.h"
#include "workspace/sFormMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_CreateFormsAndShowMain(benchmark::State& state) {
    auto* app = fx::Application::instance();
    for (auto _ : state) {
        createForms(*app);
        readSavedSettings();
        FormMain->show();
        while (!FormMain->isVisible())
            fx::Application::processMessages();
        fx::Application::processMessages();
        state.PauseTiming();
        app->destroyForms();
        fx::Application::processMessages();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateFormsAndShowMain)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FOTOLUX_NO_WEBENGINE", "1");
    fx::Application app(argc, argv);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    initGlobals(&app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    freeGlobals();
    return 0;
}
