// Time and signals in a window, on the real clock; an X display must be
// given (scripts/bench starts a virtual one).
//
//   window timer ticks=60 ms=M
//       a still screen with one 40 ms timer of 60 ticks: M, the real
//       milliseconds from the timer's start to its last tick (2400 when
//       every tick comes on time);
//   window sigterm_ms=M status=S
//       SIGTERM to the device launcher on its still title: M, the real
//       milliseconds from the signal to the end of the process; S, its exit
//       status.
//
// window_loop_bench [LAUNCHER]   (default ./DorvelCat, for the last line)

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "Launch.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/frontend/App.hpp"
#include "runtime/loop/Timer.hpp"

namespace {

constexpr int kTicks = 60;
constexpr int kDelayMs = 40;

// Runs the timer in a window; the real milliseconds it took, or -1.
double timerRun() {
    const char* argv[] = {"window_loop_bench", "--device-profile", "desktop-portrait"};
    rt::frontend::AppSetup setup;
    setup.title = "window loop benchmark";
    setup.stageWidth = 768;
    setup.stageHeight = 1280;
    double ms = -1;
    std::shared_ptr<rt::Timer> timer;
    std::shared_ptr<rt::Sprite> bar;
    bench::Clock::time_point started;
    const int code = rt::frontend::runMain(3, argv, setup, [&](rt::frontend::App& app) {
        auto back = std::make_shared<rt::Sprite>();
        back->graphics().beginFill(0x203040);
        back->graphics().drawRect(0, 0, 768, 1280);
        app.stage().addChild(back);
        bar = std::make_shared<rt::Sprite>();
        bar->graphics().beginFill(0xF0C020);
        bar->graphics().drawRect(0, 0, 600, 40);
        bar->setY(900);
        bar->setX(84);
        app.stage().addChild(bar);
        timer = std::make_shared<rt::Timer>(kDelayMs, kTicks, &app.loop());
        timer->addEventListener(rt::TimerEvent::TIMER_COMPLETE, rt::Callback::fromFunction([&](rt::Event&) {
                                    ms = bench::msSince(started);
                                    app.quit();
                                }));
        // The window is open and its first frames are shown before the
        // timer starts.
        app.loop().callLater(1000, [&] {
            started = bench::Clock::now();
            timer->start();
        });
        app.onShutdown([&] {
            timer.reset();
            app.stage().removeChildren();
            bar.reset();
        });
    });
    return code == 0 ? ms : -1;
}

// The device launcher on its still title, then SIGTERM; false when it did
// not run in a window.
bool sigtermRun(const std::string& launcher) {
    const std::filesystem::path storage =
        std::filesystem::temp_directory_path() / ("loop-bench-" + std::to_string(::getpid()));
    bench::Launch run({launcher, "--verbose", "--storage-dir", storage.string()});
    if (!run.ok()) return false;
    // The loading screen goes 2000 ms after loading; the title is still
    // well after that.
    bool shown = run.readLines([](const std::string& l) { return l.find("frontend: window ") == 0; }, 20000);
    if (shown) run.readLines([](const std::string&) { return false; }, 6000);
    const auto sent = bench::Clock::now();
    if (shown) ::kill(run.pid(), SIGTERM);
    // Reads to the end of the output, which comes with the end of the process.
    run.readLines([](const std::string&) { return false; }, 15000);
    const double ms = bench::msSince(sent);
    run.stop();
    const int status = run.wait();
    std::filesystem::remove_all(storage);
    if (!shown) {
        std::cerr << "window_loop_bench: the launcher did not open its window; its output:\n" << run.output();
        return false;
    }
    std::cout << "window sigterm_ms=" << bench::fixed(ms, 0) << " status=" << status << std::endl;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::cerr << "window_loop_bench: no X display (DISPLAY is unset)\n";
        return 1;
    }
    const double still = timerRun();
    if (still < 0) {
        std::cerr << "window_loop_bench: the timer did not run in a window\n";
        return 1;
    }
    std::cout << "window timer ticks=" << kTicks << " ms=" << bench::fixed(still, 0) << std::endl;
    return sigtermRun(argc > 1 ? argv[1] : "./DorvelCat") ? 0 : 1;
}
