// Idle cost of the device launcher in a window: an X display must be given
// (scripts/bench starts a virtual one). The launcher runs on the real clock;
// once its loading screen has gone the screen no longer changes, and the
// benchmark measures 10 s of that idle screen:
//
//   window idle_cpu_pct=P frames=N rss_mb=R
//
// P: CPU time of the process over the 10 s, in % of one core; N: frames
// drawn in that time; R: peak resident memory of the run.
//
// window_idle_bench [LAUNCHER]   (default ./DorvelCat)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "Launch.hpp"

namespace {

// When the loading screen has surely gone (it goes 2000 ms after loading)
// and how long the idle screen is measured, in application milliseconds.
constexpr int kIdleFromMs = 5000;
constexpr int kIdleMs = 10000;

struct Run {
    bool ok = false;
    double cpuIdle = 0;   // CPU seconds over the idle part
    long drawn = -1;      // frames drawn by the end
    double rssMb = 0;
    std::string output;
};

// Runs the launcher for `runForMs`; with `measure`, CPU time is sampled at
// kIdleFromMs and at the end.
Run runFor(const std::string& launcher, const std::string& storage, int runForMs, bool measure) {
    Run r;
    bench::Launch run({launcher, "--run-for", std::to_string(runForMs), "--storage-dir", storage});
    if (!run.ok()) return r;
    // The loop starts shortly after the process; its clock is close enough
    // to the process's own.
    double before = 0;
    if (measure) {
        run.readLines([](const std::string&) { return false; }, kIdleFromMs);
        before = run.cpuSeconds();
    }
    run.wait();
    r.output = run.output();
    r.rssMb = run.peakRssMb();
    r.cpuIdle = run.totalCpuSeconds() - before;
    // "frontend: window drew N frames"
    const auto p = r.output.find("frontend: window drew ");
    if (p != std::string::npos) r.drawn = std::atol(r.output.c_str() + p + 22);
    r.ok = r.drawn >= 0;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const std::string launcher = argc > 1 ? argv[1] : "./DorvelCat";
    if (!std::getenv("DISPLAY")) {
        std::cerr << "window_idle_bench: no X display (DISPLAY is unset)\n";
        return 1;
    }
    const std::filesystem::path storage =
        std::filesystem::temp_directory_path() / ("idle-bench-" + std::to_string(::getpid()));
    // Frames drawn up to the start of the idle part, then up to its end.
    const Run head = runFor(launcher, storage.string(), kIdleFromMs, false);
    const Run full = runFor(launcher, storage.string(), kIdleFromMs + kIdleMs, true);
    std::filesystem::remove_all(storage);
    if (!head.ok || !full.ok) {
        std::cerr << "window_idle_bench: the launcher did not run in a window; its output:\n"
                  << (head.ok ? full.output : head.output);
        return 1;
    }
    const double pct = 100.0 * full.cpuIdle / (kIdleMs / 1000.0);
    std::cout << "window idle_cpu_pct=" << bench::fixed(pct, 2) << " frames=" << std::max(0L, full.drawn - head.drawn)
              << " rss_mb=" << bench::fixed(full.rssMb, 1) << "\n";
    return 0;
}
