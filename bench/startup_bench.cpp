// Start-up of the shipped device launcher: run as a process from the
// application folder (the current folder), headless on the real clock, from
// process start to the core's trace "Dispatching ALL_CORE_CONTENT_LOADED_EVENT"
// (the framework is ready), and in runs of their own to the game's trace
// "title screen built" (the title is on the display list; its first frame
// is the next tick). Prints the median of several runs:
//
//   startup ms=M modules=N
//   startup rss_mb=R          (peak resident memory up to the framework's ready)
//   startup title_ms=T        (when the game module is shipped)
//
// startup_bench [LAUNCHER] [RUNS]   (default ./DorvelCat, 7 runs)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Launch.hpp"

int main(int argc, char** argv) {
    const std::string launcher = argc > 1 ? argv[1] : "./DorvelCat";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const std::filesystem::path storage =
        std::filesystem::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()));

    std::vector<double> times, rss;
    int modules = 0;
    for (int i = 0; i < runs; ++i) {
        bench::Launch run(
            {launcher, "--verbose", "--headless", "--run-for", "30000", "--storage-dir", storage.string()});
        if (!run.ok()) {
            std::cerr << "startup_bench: cannot start " << launcher << "\n";
            return 1;
        }
        int loaded = 0;
        double at = -1;
        const bool seen = run.readLines(
            [&](const std::string& line) {
                // "[ContentLoader] (everythingLoaded) N content objects loaded ..."
                if (const auto p = line.find("(everythingLoaded) "); p != std::string::npos)
                    loaded += std::atoi(line.c_str() + p + 19);
                if (line.find("Dispatching ALL_CORE_CONTENT_LOADED_EVENT") == std::string::npos) return false;
                at = bench::msSince(run.started());
                return true;
            },
            20000);
        run.stop();
        run.wait();
        if (!seen) {
            std::cerr << "startup_bench: no \"Dispatching ALL_CORE_CONTENT_LOADED_EVENT\" from " << launcher
                      << "; its output:\n"
                      << run.output();
            std::filesystem::remove_all(storage);
            return 1;
        }
        times.push_back(at);
        rss.push_back(run.peakRssMb());
        modules = loaded;
    }
    // To the title: the game's start follows the framework's ready.
    std::vector<double> titles;
    for (int i = 0; i < runs; ++i) {
        bench::Launch run(
            {launcher, "--verbose", "--headless", "--run-for", "30000", "--storage-dir", storage.string()});
        if (!run.ok()) break;
        double at = -1;
        const bool seen = run.readLines(
            [&](const std::string& line) {
                if (line.find("[Quarklab] title screen built") == std::string::npos) return false;
                at = bench::msSince(run.started());
                return true;
            },
            20000);
        run.stop();
        run.wait();
        if (!seen) break;  // a build without the game module
        titles.push_back(at);
    }
    std::filesystem::remove_all(storage);
    std::cout << "startup ms=" << bench::fixed(bench::median(times), 1) << " modules=" << modules << "\n";
    std::cout << "startup rss_mb=" << bench::fixed(bench::median(rss), 1) << "\n";
    if (!titles.empty()) std::cout << "startup title_ms=" << bench::fixed(bench::median(titles), 1) << "\n";
    return 0;
}
