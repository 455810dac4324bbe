// The start-up of the built Vextor: from the program started to its main window on the
// display, with the databases already deployed (an ordinary start) and a registered
// adviser, beside a bare Qt Widgets window started the same way. It needs an X display,
// so it is run under xvfb-run:
//     xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" build/bench/bench_startup
// Each run starts the program, waits for its window (xwininfo), reads its resident
// memory then and once the start has settled, then stops it with SIGTERM; only the
// wait for the window is timed. Beside it, the time to the home page ready: the window
// grabbed until the start-up's busy overlay has gone and the menu button shows white
// on the navy top bar, as the end-to-end walks see it (a grab costs a few
// milliseconds, so that figure is that much coarser). VX_STARTUP_EARLIER names another build of Vextor (an
// earlier commit's, say) to start by turns with the two, for a before-and-after in one run.
// VX_STARTUP_KEEP keeps the prepared data root (/tmp/vxbench-startup-<pid>) afterwards.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "app/advisers/core/registrationhelper.h"
#include "foundation/serviceaddresses.h"
#include "foundation/startup.h"
#include "platform/process.h"
#include "testsupport/buildfolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct TStartUpFolder {
    fs::path dir = fs::temp_directory_path() / ("vxbench-startup-" + std::to_string(::getpid()));
    TStartUpFolder() {
        fs::create_directories(dir / "run");
        ::chmod((dir / "run").c_str(), 0700);
        ::setenv("VEXTOR_DATA_ROOT", (dir / "data").c_str(), 1);
        ::setenv("HOME", (dir / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // Every service on a port of this computer nobody listens on.
        std::string ini = "[CONFIG]\r\nUSECONFIG=BENCH\r\nAPPSTATSURL=http://127.0.0.1:9/stats\r\n[BENCH]\r\n";
        for (std::size_t i = 0; i < vx::kServiceAddressCount; ++i)
            ini += std::string(vx::ServiceAddressInfo(static_cast<vx::TServiceAddress>(i)).Key) +
                   "=http://127.0.0.1:9/x\r\n";
        fs::create_directories(dir / "data" / "Vextor");
        std::ofstream(dir / "data" / "Vextor" / "config.ini", std::ios::binary) << ini;
        vx::InitializeFoundation();
        vx::advisers::TRegistrationHelper::OpenRegistry();
        const std::string key = vx::advisers::TRegistrationHelper::GetNewUserGUID();
        vx::advisers::TRegistrationHelper::UpdateUser(key, "Anna Smit", "BR001", "Smit Brokers", "123456", "", "",
                                                      "0821234567", "anna@smit.co.za", 2);
        vx::advisers::TRegistrationHelper::SetAsDefaultRegUser(key);
        vx::advisers::TRegistrationHelper::CloseRegistry();
    }
    ~TStartUpFolder() {
        // Kept for profiling a start by hand with the same data root.
        if (std::getenv("VX_STARTUP_KEEP")) return;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Whether a top-level window whose title starts with the text is on the display.
bool WindowShown(const std::string& title) {
    vx::TProcessOptions o;
    o.Argv = {"xwininfo", "-root", "-tree"};
    o.SearchPath = true;
    o.CaptureOutput = true;
    o.TimeoutMs = 5000;
    return vx::RunProcess(o).Output.find("\"" + title) != std::string::npos;
}

pid_t StartProgram(std::string program) {
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits for the window (at most 60 s); false when it never came.
bool AwaitWindow(const std::string& title) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until) {
        if (WindowShown(title)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

QGuiApplication& GuiApp() {
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// The X window id of the first top-level window whose title starts with the text; 0
// when there is none.
WId WindowId(const std::string& title) {
    vx::TProcessOptions o;
    o.Argv = {"xdotool", "search", "--name", "^" + title};
    o.SearchPath = true;
    o.CaptureOutput = true;
    o.TimeoutMs = 5000;
    return static_cast<WId>(std::strtoull(vx::RunProcess(o).Output.c_str(), nullptr, 10));
}

// The home page ready, as the window shows it: the menu button's white glyph on the
// navy top bar, neither dimmed by the busy overlay.
bool HomeReady(const QImage& image) {
    if (image.width() < 420 || image.height() < 48) return false;
    bool glyph = false;
    for (int y = 16; y <= 40 && !glyph; ++y)
        for (int x = 24; x <= 48 && !glyph; ++x) {
            const QColor c = image.pixelColor(x, y);
            glyph = c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    const QColor bar = image.pixelColor(400, 28);
    return glyph && bar.blue() > 70 && bar.red() < 60;
}

// Waits for the home page ready (at most 60 s); false when it never came.
bool AwaitHomeReady(const std::string& title) {
    QScreen* screen = GuiApp().primaryScreen();
    const auto until = Clock::now() + std::chrono::seconds(60);
    WId id = 0;
    while (Clock::now() < until) {
        if (!id) id = WindowId(title);
        if (id && screen && HomeReady(screen->grabWindow(id).toImage())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Resident memory of a process in MiB (0 when it cannot be read).
double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void StopProgram(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 3000; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// One start: seconds to the window, resident memory when it shows and once the start
// has settled (the work after the window done: databases, lists, checks).
struct TStart {
    bool shown = false;
    double seconds = 0, rssShown = 0, rssSettled = 0;
    bool home = false;
    double homeSeconds = 0;
};
constexpr auto kSettle = std::chrono::milliseconds(3000);

TStart StartOnce(const std::string& program, const std::string& title, bool toHome = false) {
    TStart r;
    const auto start = Clock::now();
    const pid_t pid = StartProgram(program);
    r.shown = pid && AwaitWindow(title);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (r.shown) r.rssShown = ResidentMiB(pid);
    if (r.shown && toHome) {
        r.home = AwaitHomeReady(title);
        r.homeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (r.shown) {
        std::this_thread::sleep_for(kSettle);
        r.rssSettled = ResidentMiB(pid);
    }
    if (pid) StopProgram(pid);
    return r;
}

const std::string kVextorTitle = "Vexta Lumora V", kBareTitle = "Bare Qt window";

// By turns a bare Qt window and Vextor, so that both see the same load; the time of an
// iteration is Vextor's, the counters give both and their ratios.
void BM_StartUpBesideABareQtWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run it under xvfb-run");
        return;
    }
    static TStartUpFolder folder;
    // The first start deploys the databases; it is not the figure.
    {
        const pid_t pid = StartProgram(VX_VEXTOR_PROGRAM);
        if (!pid || !AwaitWindow(kVextorTitle)) {
            state.SkipWithError("Vextor did not show its window");
            if (pid) StopProgram(pid);
            return;
        }
        for (int i = 0; i < 3000 && !fs::exists(folder.dir / "data" / "Vextor" / "DB" / "crm.s3db"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        StopProgram(pid);
    }
    const char* earlierProgram = std::getenv("VX_STARTUP_EARLIER");
    TStart vextor, bare, earlier;  // sums
    for (auto _ : state) {
        const TStart b = StartOnce(VX_BARE_WINDOW_PROGRAM, kBareTitle);
        const TStart v = StartOnce(VX_VEXTOR_PROGRAM, kVextorTitle, true);
        const TStart e = earlierProgram ? StartOnce(earlierProgram, kVextorTitle) : TStart{true};
        if (!b.shown || !v.shown || !v.home || !e.shown) {
            state.SkipWithError(!b.shown   ? "the bare window did not show"
                                : !v.shown ? "Vextor did not show its window"
                                : !v.home  ? "Vextor's home page was not ready within a minute"
                                           : "the earlier build did not show its window");
            return;
        }
        for (auto [sum, one] : {std::pair{&vextor, &v}, std::pair{&bare, &b}, std::pair{&earlier, &e}}) {
            sum->seconds += one->seconds;
            sum->rssShown += one->rssShown;
            sum->rssSettled += one->rssSettled;
            sum->homeSeconds += one->homeSeconds;
        }
        state.SetIterationTime(v.seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["vextor_ms"] = 1000 * vextor.seconds / n;
    state.counters["bare_ms"] = 1000 * bare.seconds / n;
    state.counters["time_ratio"] = vextor.seconds / bare.seconds;
    state.counters["home_ready_ms"] = 1000 * vextor.homeSeconds / n;
    state.counters["home_ratio"] = vextor.homeSeconds / bare.seconds;
    state.counters["vextor_rss_MiB"] = vextor.rssShown / n;
    state.counters["bare_rss_MiB"] = bare.rssShown / n;
    state.counters["vextor_settled_MiB"] = vextor.rssSettled / n;
    state.counters["bare_settled_MiB"] = bare.rssSettled / n;
    state.counters["rss_ratio"] = vextor.rssSettled / bare.rssSettled;
    if (earlierProgram) {
        state.counters["earlier_ms"] = 1000 * earlier.seconds / n;
        state.counters["earlier_time_ratio"] = earlier.seconds / bare.seconds;
        state.counters["earlier_settled_MiB"] = earlier.rssSettled / n;
        state.counters["earlier_rss_ratio"] = earlier.rssSettled / bare.rssSettled;
    }
}
BENCHMARK(BM_StartUpBesideABareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
