#pragma once
// Runs a launcher of this build headless on the virtual clock with
// an input script that grows as a player program plays: every run starts
// from nothing (a fresh storage folder) and replays the script so far, and
// the clock being virtual, each run meets the screens exactly where the run
// before saw them. Scene dumps of a run are read with SceneReader.hpp.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game/SceneReader.hpp"
#include "support/LauncherRun.hpp"

namespace wholepath {

namespace fs = std::filesystem;

using testsupport::readFile;

using testsupport::appFolder;

struct RunResult {
    int exitCode = -1;
    std::string trace;                         // stderr
    std::map<std::int64_t, fs::path> dumps;    // time -> dump file
    fs::path out;                              // the run's folder (its snapshots)
    SceneDump dump(std::int64_t ms) const {
        auto it = dumps.find(ms);
        return it == dumps.end() ? SceneDump() : SceneDump::parse(readFile(it->second));
    }
    bool traced(const std::string& text) const { return trace.find(text) != std::string::npos; }
    int count(const std::string& text) const {
        int n = 0;
        for (auto at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++n;
        return n;
    }
};

class LauncherSession {
public:
    // Runs `launcher` of `app` (this build's application folder unless
    // another, such as a copy pointed at a server, is given).
    explicit LauncherSession(fs::path dir, std::vector<std::string> extra = {}, fs::path app = {},
                             std::string launcher = "DorvelCat")
        : dir_(std::move(dir)), extra_(std::move(extra)), app_(app.empty() ? appFolder() : std::move(app)),
          launcher_(std::move(launcher)) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    // Runs before each run (for example to put a server's data back to
    // where the script starts from).
    std::function<void()> beforeRun;
    // While a run goes on: `action` runs once, as soon as the run's trace
    // shows `marker` (for example to stop a server in the middle of a level).
    struct Watch {
        std::string marker;
        std::function<void()> action;
    };
    std::optional<Watch> watch;

    // Forgets the script (a new start on the same storage folder).
    void clearScript() {
        script_.clear();
        last_ = 0;
    }

    const fs::path& dir() const { return dir_; }
    fs::path storage() const { return dir_ / "storage"; }
    // The time of the last scripted event.
    std::int64_t lastInput() const { return last_; }
    const std::vector<std::string>& script() const { return script_; }

    // A press and release at the centre of a box, at `ms`.
    void press(const Box& b, std::int64_t ms) {
        add(ms, "move", b.cx(), b.cy());
        add(ms, "down", b.cx(), b.cy());
        add(ms + 60, "up", b.cx(), b.cy());
    }
    // A drag from one box's centre to another's, in steps.
    void drag(const Box& from, const Box& to, std::int64_t ms) {
        add(ms, "move", from.cx(), from.cy());
        add(ms, "down", from.cx(), from.cy());
        for (int step = 1; step <= 4; ++step) {
            const double t = step / 4.0;
            add(ms + 20 * step, "move", from.cx() + (to.cx() - from.cx()) * t, from.cy() + (to.cy() - from.cy()) * t);
        }
        add(ms + 100, "up", to.cx(), to.cy());
    }

    // Runs until `until` with a dump at each of the times (and a snapshot
    // at each of `snapshots`); a fresh storage folder unless `keepStorage`.
    RunResult run(std::int64_t until, const std::vector<std::int64_t>& dumpTimes,
                  const std::vector<std::int64_t>& snapshots = {}, bool keepStorage = false) {
        const fs::path out = dir_ / ("run" + std::to_string(++runs_));
        fs::create_directories(out);
        if (!keepStorage) fs::remove_all(storage());
        {
            std::ofstream s(out / "input.txt");
            for (const auto& line : script_) s << line << "\n";
        }
        std::vector<std::string> args{"--headless", "--virtual-clock", "--run-for", std::to_string(until),
                                      "--storage-dir", storage().string(), "--input", (out / "input.txt").string()};
        RunResult r;
        for (std::int64_t t : dumpTimes) {
            const fs::path file = out / ("scene-" + std::to_string(t) + ".txt");
            args.insert(args.end(), {"--dump-scene", std::to_string(t) + ":" + file.string()});
            r.dumps[t] = file;
        }
        for (std::int64_t t : snapshots)
            args.insert(args.end(), {"--snapshot", std::to_string(t) + ":" + (out / ("frame-" + std::to_string(t) + ".png")).string()});
        args.insert(args.end(), extra_.begin(), extra_.end());
        if (beforeRun) beforeRun();
        std::atomic<bool> ended{false};
        std::thread watcher;
        if (watch)
            watcher = std::thread([&] {
                while (!ended) {
                    if (readFile(out / "stderr.txt").find(watch->marker) != std::string::npos) {
                        watch->action();
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        const auto run = testsupport::runLauncher(app_, launcher_, args, out / "stderr.txt");
        ended = true;
        if (watcher.joinable()) watcher.join();
        r.exitCode = run.exitCode;
        r.trace = run.stderrText;
        r.out = out;
        return r;
    }

private:
    void add(std::int64_t ms, const char* kind, double x, double y) {
        std::ostringstream line;
        line << ms << " " << kind << " " << x << " " << y;
        script_.push_back(line.str());
        last_ = std::max(last_, ms);
    }

    fs::path dir_;
    std::vector<std::string> extra_;
    fs::path app_;
    std::string launcher_;
    std::vector<std::string> script_;
    std::int64_t last_ = 0;
    int runs_ = 0;
};

} // namespace wholepath
