#pragma once
// One round of kills on the game-playing path, shared by the kill test and
// the kill benchmark: level 1 is played once from the title to the level
// list to record its input script (PlayerPath.hpp), once whole to time it,
// and then `runs` times from a fresh storage folder, each killed at
// another moment: from the start, just after the level's start (the life
// it takes is saved), or before and after its end (progress and inventory
// saved), and restarted on what the kill left (KillRun.hpp), pressing the
// title's play button so that the game reads the player's records.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/game/PlayerPath.hpp"
#include "e2e/kill/KillRun.hpp"

namespace killrun {

struct PlayKills {
    std::string skipped, failure;  // the path could not be recorded / played
    int runs = 0;          // runs that were killed (the others ended first)
    int played = 0, corrupt = 0, lostLevelsMax = 0;
    int landedAfterLevelEnd = 0;   // kills that came after the level's end
    std::vector<std::string> problems;
    std::string figure() const {
        return "kill-restart runs=" + std::to_string(runs) + " lost_levels_max=" + std::to_string(lostLevelsMax) +
               " corrupt=" + std::to_string(corrupt);
    }
};

// The time after a level's end by which its result must be in the file.
inline constexpr std::int64_t kSettleMs = 1000;

inline PlayKills killDuringPlay(const fs::path& dir, int runs) {
    PlayKills out;
    wholepath::LauncherSession session(dir / "path");
    const wholepath::LevelOnePath path = wholepath::playLevelOne(session);
    if (!path.skipped.empty()) {
        out.skipped = path.skipped;
        return out;
    }
    if (!path.done) {
        out.failure = path.failure;
        return out;
    }
    const fs::path script = dir / "input.txt";
    {
        std::ofstream s(script);
        for (const auto& line : session.script()) s << line << "\n";
    }
    const fs::path app = testsupport::appFolder();
    const fs::path storage = dir / "run" / "storage";
    // The play goes on for a while on the level list, so that kills after
    // the level's end still find it running.
    const std::vector<std::string> play{(app / "DorvelCat").string(), "--verbose", "--headless", "--virtual-clock",
                                        "--run-for", std::to_string(session.lastInput() + 15000),
                                        "--storage-dir", storage.string(), "--input", script.string()};
    // The restart presses the title's play button (the script's first
    // press), which reads the player's records, and runs on a while.
    const fs::path titlePress = dir / "title-press.txt";
    std::int64_t pressAt = 0;
    {
        std::ofstream s(titlePress);
        for (std::size_t i = 0; i < 3 && i < session.script().size(); ++i) {
            s << session.script()[i] << "\n";
            pressAt = std::max<std::int64_t>(pressAt, std::stoll(session.script()[i]));
        }
    }
    const std::vector<std::string> restart{(app / "DorvelCat").string(), "--verbose", "--headless", "--virtual-clock",
                                           "--run-for", std::to_string(pressAt + 2500), "--storage-dir",
                                           storage.string(), "--input", titlePress.string()};
    const std::string started = "/levelStarted/area_1/level_1";
    const std::vector<std::string> watch{started, kLevelEnds[0], kLevelEnds[1]};

    // The whole script once, not killed: how long it takes, and when the
    // level starts and ends.
    fs::remove_all(dir / "run");
    fs::create_directories(storage);
    const KilledRun whole = runAndKill(play, app, watch, Moment{"(a line never traced)", 0});
    const auto ended = std::find_if(whole.seenAt.begin(), whole.seenAt.end(),
                                    [&](const auto& s) { return s.first != started; });
    if (whole.exitCode != 0 || !whole.seenAt.count(started) || ended == whole.seenAt.end()) {
        out.failure = "the recorded script did not play level 1 to its end (exit " + std::to_string(whole.exitCode) +
                      ")\n" + whole.trace.substr(whole.trace.size() > 3000 ? whole.trace.size() - 3000 : 0);
        return out;
    }
    const std::string levelEnd = ended->first;
    // From the level's start to its end, in wall time of that run.
    const std::int64_t levelMs = ended->second - whole.seenAt.at(started);
    std::int64_t wholeMs = 0;
    for (const auto& [line, at] : whole.seenAt) wholeMs = std::max(wholeMs, at);
    wholeMs += 1000;

    for (int run = 0; run < runs; ++run) {
        // Four kinds of moment in turn: spread over the whole run, just
        // after the level's start (its life is saved), in the level's last
        // part (up to the result being saved), and just after its end; each
        // moves on from run to run.
        const std::int64_t spread = (runs + 3) / 4, k = run / 4;
        Moment moment;
        switch (run % 4) {
            case 0: moment = {"", 150 + (2 * k + 1) * wholeMs / (2 * spread)}; break;
            case 1: moment = {started, (k * 37) % 400}; break;
            case 2: moment = {started, levelMs * (60 + (2 * k + 1) * 40 / (2 * spread)) / 100}; break;
            // At once, or once the result should be in the file.
            default: moment = {levelEnd, k % 2 ? 1200 + k * 50 : (k * 53) % 400}; break;
        }
        fs::remove_all(dir / "run");
        fs::create_directories(storage);
        const KilledRun r = runAndKill(play, app, watch, moment);
        ++out.played;
        if (r.killed) ++out.runs;
        if (r.seenAt.count(levelEnd)) ++out.landedAfterLevelEnd;
        const Verdict v = judge(r, storage, restart, app, kSettleMs);
        if (v.corrupt) ++out.corrupt;
        out.lostLevelsMax = std::max(out.lostLevelsMax, v.lostLevels);
        for (const auto& p : v.problems)
            out.problems.push_back("run " + std::to_string(run) + " (killed " + std::to_string(moment.afterMs) +
                                   " ms after " + (moment.anchor.empty() ? "the start" : moment.anchor) + "): " + p);
        std::fprintf(stderr, "kill run %d: %s at %lld ms after %s\n", run, r.killed ? "killed" : "not killed",
                     static_cast<long long>(moment.afterMs), moment.anchor.empty() ? "the start" : moment.anchor.c_str());
    }
    return out;
}

} // namespace killrun
