// The sanitizer run checks the client's memory, not the system's. On a real
// display the tests load the web engine, and the font and device libraries
// under it, which keep some allocations to the end of the process (as does
// libdbus after failing to start a session bus the display does not have);
// the leak check would blame them on the test, so they are left out by
// library. The GL driver (a GL child, the web view) holds its allocations in
// its own globals, but it is unloaded when the application closes its
// display, before the check runs: it stays loaded to the end, so they stay
// reachable.
#if defined(__SANITIZE_ADDRESS__)
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           "leak:libudev.so\n"
           "leak:libdbus-1.so\n";
}

namespace {

class KeepGlDriverLoaded : public ::testing::Environment {
public:
    // After the tests, before the application closes its display and with
    // it the driver.
    void TearDown() override {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                const char* name = info->dlpi_name;
                if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libLLVM")))
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }
};

const auto* const keepGlDriverLoaded = ::testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

} // namespace
#endif
