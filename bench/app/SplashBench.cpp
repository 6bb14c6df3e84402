// Time from starting a program to its first window on the screen: the
// client's splash against a Qt label alone (QtLabel.cpp), the floor that any
// Qt Widgets program stands on. Each run starts the program afresh on a
// private Xvfb display without a window manager, so the program maps its
// window itself, and the clock stops at the server's MapNotify.
//
// The two take turns, so a busy machine slows both alike; the figures are
// medians, and "ratio" is the client's median over the label's (goal: at
// most 1.2); the same for the processor time they took, which a busy machine
// disturbs less. Run from a Release build:
//
//   bench/app/client_splash_bench [--benchmark_min_time=...] [path/to/fotolux]
//
// A client given by path (an older build, say) is timed instead of the one
// built beside the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string g_client = FX_CLIENT_PATH;

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The time on a processor of all the program's threads so far: on a busy
// machine the wall time shows the others' work too.
double cpuMs(pid_t pid) {
    std::error_code err;
    double ns = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", err)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long onCpu = 0;
        if (stat >> onCpu)
            ns += double(onCpu);
    }
    return ns / 1e6;
}

struct Start {
    double wallMs; // from starting the program to its window mapped
    double cpuMs;  // the processor time it took meanwhile
};

// The private display: Xvfb picks a free number and writes it to the pipe
// once it accepts connections.
class Display {
public:
    Display() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        server_ = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         "1280x1024x24", "-nolisten", "tcp"},
                        env, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        name_ = ":" + number;
        conn_ = xcb_connect(name_.c_str(), nullptr);
        if (xcb_connection_has_error(conn_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        // Every window mapped on the root: no window manager redirects them.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
    }
    ~Display() {
        if (conn_)
            xcb_disconnect(conn_);
        stop(server_);
    }
    bool ok() const { return conn_ && !xcb_connection_has_error(conn_) && root_; }

    // From starting the program to its first window mapped, or nothing
    // when none came within the time-out. The program is ended either way.
    std::optional<Start> timeToFirstWindow(const std::string& program) {
        discardEvents();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) &&
                std::strncmp(*e, "DBUS_SESSION_BUS_ADDRESS=", 25))
                env.emplace_back(*e);
        env.push_back("DISPLAY=" + name_);
        env.emplace_back("QT_QPA_PLATFORM=xcb");
        // No session bus to look for on a display that has none.
        env.emplace_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
        // Its messages would only interleave with the table.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const Clock::time_point start = Clock::now();
        const pid_t pid = spawn({program}, env, &quiet);
        posix_spawn_file_actions_destroy(&quiet);
        std::optional<Start> shown;
        const Clock::time_point deadline = start + std::chrono::seconds(30);
        pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
        while (pid > 0 && !shown && Clock::now() < deadline) {
            while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_)) {
                if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY && !shown &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(ev)->override_redirect)
                    shown = Start{
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                        cpuMs(pid)};
                std::free(ev);
            }
            if (!shown)
                poll(&p, 1, 50);
        }
        stop(pid);
        return shown;
    }

private:
    // What the last program left behind (its windows' unmapping) is not the
    // next one's.
    void discardEvents() {
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        while (xcb_generic_event_t* ev = xcb_poll_for_event(conn_))
            std::free(ev);
    }

    pid_t server_ = -1;
    std::string name_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SplashAgainstQtLabel(benchmark::State& state) {
    Display display;
    if (!display.ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    // One untimed start of each: the disk cache and the font cache are warm
    // from then on, as on a machine that has run Qt programs before.
    display.timeToFirstWindow(FX_QT_LABEL_PATH);
    display.timeToFirstWindow(g_client);
    std::vector<double> label, splash, labelCpu, splashCpu;
    for (auto _ : state) {
        const std::optional<Start> l = display.timeToFirstWindow(FX_QT_LABEL_PATH);
        const std::optional<Start> s = display.timeToFirstWindow(g_client);
        if (!l || !s) {
            state.SkipWithError(!l ? "the Qt label showed no window"
                                   : "the client showed no splash");
            return;
        }
        label.push_back(l->wallMs);
        splash.push_back(s->wallMs);
        labelCpu.push_back(l->cpuMs);
        splashCpu.push_back(s->cpuMs);
        state.SetIterationTime(s->wallMs / 1000);
    }
    state.counters["label_ms"] = median(label);
    state.counters["splash_ms"] = median(splash);
    state.counters["ratio"] = median(splash) / median(label);
    state.counters["label_cpu_ms"] = median(labelCpu);
    state.counters["splash_cpu_ms"] = median(splashCpu);
    state.counters["cpu_ratio"] = median(splashCpu) / median(labelCpu);
}
BENCHMARK(BM_SplashAgainstQtLabel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        g_client = std::filesystem::absolute(argv[1]).string();
    // The client makes its temp folder and reads its settings in the
    // current folder: a scratch one.
    char work[] = "/tmp/fx-splash-XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(work);
    return 0;
}
