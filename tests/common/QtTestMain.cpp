#include "platform/Application.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// A failed allocation gives null, as the C library's does, rather than ending
// the process: the tests of running out of memory see what customers' machines do.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

// One application object for the whole test binary: widgets, timers and
// queued events all need it, and Qt allows only one per process.
int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web tab's engine starts processes of its own; tests keep it off.
    qputenv("FOTOLUX_NO_WEBENGINE", "1");
    // Loading a folder fills the desktop's thumbnail cache: the tests fill
    // one of their own, never the user's.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    fx::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
