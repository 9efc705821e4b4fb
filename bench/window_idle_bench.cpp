// Idle cost of the device launcher in a window: an X display must be given
// (scripts/bench starts a virtual one). The launcher runs on the real clock;
// once its loading screen has gone the title stands still, and the
// benchmark measures 10 s of it; then, in a second run, 10 s of the area
// selection, reached by a click on the title's Play button:
//
//   window idle_cpu_pct=P frames=N rss_mb=R
//   window-areas idle_cpu_pct=P frames=N rss_mb=R
//
// P: CPU time of the process over the 10 s, in % of one core; N: frames
// drawn in that time; R: peak resident memory of the run.
//
// window_idle_bench [LAUNCHER]   (default ./DorvelCat)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "Launch.hpp"

namespace {

// When the loading screen has surely gone (it goes 2000 ms after loading)
// and how long the idle screen is measured, in application milliseconds.
constexpr int kIdleFromMs = 5000;
constexpr int kIdleMs = 10000;
// The click on Play (the centre of the title's button, in stage
// coordinates), and when the area selection has surely settled.
constexpr const char* kPlayClick = "5000 move 384 895\n5000 down 384 895\n5050 up 384 895\n";
constexpr int kAreasIdleFromMs = 8000;

struct Run {
    bool ok = false;
    double cpuIdle = 0;   // CPU seconds over the idle part
    long drawn = -1;      // frames drawn by the end
    double rssMb = 0;
    std::string output;
};

// Runs the launcher for `runForMs` (with the scripted input, if any); with
// `measureFromMs`, CPU time is sampled then and at the end.
Run runFor(const std::string& launcher, const std::string& storage, const std::string& input, int runForMs,
           int measureFromMs) {
    Run r;
    std::vector<std::string> args{launcher,        "--verbose", "--run-for", std::to_string(runForMs),
                                  "--storage-dir", storage};
    if (!input.empty()) args.insert(args.end(), {"--input", input});
    bench::Launch run(args);
    if (!run.ok()) return r;
    // The loop starts shortly after the process; its clock is close enough
    // to the process's own.
    double before = 0;
    if (measureFromMs > 0) {
        run.readLines([](const std::string&) { return false; }, measureFromMs);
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

// One idle screen: the frames drawn up to the start of its idle part, then
// a run to its end; false (and the launcher's output) when it did not run.
bool measure(const char* name, const std::string& launcher, const std::filesystem::path& storage,
             const std::string& input, int idleFromMs) {
    const Run head = runFor(launcher, storage.string(), input, idleFromMs, 0);
    const Run full = runFor(launcher, storage.string(), input, idleFromMs + kIdleMs, idleFromMs);
    std::filesystem::remove_all(storage);
    if (!head.ok || !full.ok) {
        std::cerr << "window_idle_bench: the launcher did not run in a window; its output:\n"
                  << (head.ok ? full.output : head.output);
        return false;
    }
    const double pct = 100.0 * full.cpuIdle / (kIdleMs / 1000.0);
    std::cout << name << " idle_cpu_pct=" << bench::fixed(pct, 2)
              << " frames=" << std::max(0L, full.drawn - head.drawn) << " rss_mb=" << bench::fixed(full.rssMb, 1)
              << std::endl;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::string launcher = argc > 1 ? argv[1] : "./DorvelCat";
    if (!std::getenv("DISPLAY")) {
        std::cerr << "window_idle_bench: no X display (DISPLAY is unset)\n";
        return 1;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("idle-bench-" + std::to_string(::getpid()));
    const std::filesystem::path storage = scratch / "storage", input = scratch / "play.txt";
    std::filesystem::create_directories(scratch);
    std::ofstream(input) << kPlayClick;
    const bool ok = measure("window", launcher, storage, "", kIdleFromMs) &&
                    measure("window-areas", launcher, storage, input.string(), kAreasIdleFromMs);
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
