#pragma once
// One round of kills on the game-playing path, shared by the kill test and
// the kill benchmark: level 1 is played once from the title to the level
// list to record its input script (PlayerPath.hpp), once whole to see its
// trace, and then `runs` times from a fresh storage folder, each killed at
// another moment placed by the trace (KillRun.hpp): in the start-up, at the
// level's start, once its life is taken, in play, and after its end (its
// result saved), and restarted on what the kill left, pressing the title's
// play button so that the game reads the player's records.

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
    // The play goes on for a long while on the level list, so that a kill
    // placed after the level's end always finds it running.
    const std::vector<std::string> play{(app / "DorvelCat").string(),
                                        "--verbose",
                                        "--headless",
                                        "--virtual-clock",
                                        "--run-for",
                                        std::to_string(session.lastInput() + 120000),
                                        "--storage-dir",
                                        storage.string(),
                                        "--input",
                                        script.string()};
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
    const std::vector<std::string> restart{
        (app / "DorvelCat").string(),   "--verbose",     "--headless",     "--virtual-clock", "--run-for",
        std::to_string(pressAt + 2500), "--storage-dir", storage.string(), "--input",         titlePress.string()};
    const std::string started = "/levelStarted/area_1/level_1";
    const std::vector<std::string> watch{started, kLevelEnds[0], kLevelEnds[1]};

    // The whole script once, not killed: which end the level has.
    fs::remove_all(dir / "run");
    fs::create_directories(storage);
    const KilledRun whole = runAndKill(play, app, watch, Moment{{"(a line never traced)"}});
    const auto ended = std::find_if(whole.seenAt.begin(), whole.seenAt.end(),
                                    [&](const auto& s) { return s.first != started; });
    if (whole.exitCode != 0 || !whole.seenAt.count(started) || ended == whole.seenAt.end()) {
        out.failure = "the recorded script did not play level 1 to its end (exit " + std::to_string(whole.exitCode) +
                      ")\n" + whole.trace.substr(whole.trace.size() > 3000 ? whole.trace.size() - 3000 : 0);
        return out;
    }
    const std::string levelEnd = ended->first;

    // The moments in turn, from the start-up to after the level's end.
    const std::vector<Moment> moments = {
        {{"[Quarklab] title screen built"}}, // the start-up
        {{started}},                         // the level starts
        {{"/boostUsed/lives/"}},             // its life is taken
        {{"[Quarklab] game screen built"}},  // the board is set up
        // In play: the loading bar before it ran on the clock, so the life
        // taken at the start is in the file, the level's result not yet.
        {{"[Quarklab] the level's play starts"}},
        {{levelEnd}},                        // the level's end, its result saved
        {{"[ViewService] [View] Quarklab"}}, // the start-up, later
        {{"[Quarklab] game screen built", "All requested files to load are handled"}}, // the board's art loaded
    };
    for (int run = 0; run < runs; ++run) {
        const Moment& moment = moments[static_cast<std::size_t>(run) % moments.size()];
        fs::remove_all(dir / "run");
        fs::create_directories(storage);
        const KilledRun r = runAndKill(play, app, watch, moment);
        ++out.played;
        if (r.killed) ++out.runs;
        if (r.seenAt.count(levelEnd)) ++out.landedAfterLevelEnd;
        const Verdict v = judge(r, storage, restart, app);
        if (v.corrupt) ++out.corrupt;
        out.lostLevelsMax = std::max(out.lostLevelsMax, v.lostLevels);
        for (const auto& p : v.problems)
            out.problems.push_back("run " + std::to_string(run) + " (killed after " + moment.describe() + "): " + p);
        std::fprintf(stderr, "kill run %d: %s after %s\n", run, r.killed ? "killed" : "not killed",
                     moment.describe().c_str());
    }
    return out;
}

} // namespace killrun
