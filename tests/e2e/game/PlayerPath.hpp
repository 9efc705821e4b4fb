#pragma once
// A player plays level 1 of the shipped application from the title to its
// result and back to the level list, as a program outside the game would:
// headless on the virtual clock, every press and swap found in the scene
// dumps of the run before (buttons by name, pieces by class and cell). The
// path's stages are a list: each waits for its moment in the dumps and adds
// its input to the script. The script it leaves in the session plays the
// whole path from a fresh storage folder. Also: the player's rows of a
// DorvelCat.db as the game keeps them.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "e2e/game/LauncherSession.hpp"

namespace wholepath {

// The text of a PlayerData row of user 0, or none.
inline std::optional<std::string> playerData(const fs::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return std::nullopt;
    }
    sqlite3_busy_timeout(handle, 2000);
    std::optional<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT playerData FROM PlayerData WHERE userId = 0 AND key = ?", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 0));
            out = std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return out;
}

// The first shown object that is one of the names (a button) or, failing
// that, of one of the classes.
inline const Node* pick(const SceneDump& d, std::initializer_list<const char*> names,
                        std::initializer_list<const char*> classes = {}) {
    for (const char* n : names)
        if (const Node* b = d.button(n)) return b;
    for (const char* c : classes) {
        auto all = d.ofClass(c);
        if (!all.empty()) return all.front();
    }
    return nullptr;
}

inline bool sameBoard(const Board& a, const Board& b, const SceneDump& da, const SceneDump& db) {
    if (a.size() != b.size() || a.empty()) return false;
    std::vector<std::string> pa, pb;
    for (const auto& n : da.nodes)
        if (n.fields.count("piece")) pa.push_back(n.cls + "@" + n.fields.at("stage"));
    for (const auto& n : db.nodes)
        if (n.fields.count("piece")) pb.push_back(n.cls + "@" + n.fields.at("stage"));
    return pa == pb;
}

// One stage of the path: `act` looks at the dump of time `ms` and adds the
// stage's input when the dump shows its moment (true), else waits (false).
struct Stage {
    const char* what;
    std::function<bool(const SceneDump&, std::int64_t ms)> act;
    // Acts again and again until the next stage's moment shows.
    bool repeats = false;
};

struct LevelOnePath {
    bool done = false;
    std::string skipped;  // why this build cannot play the path
    std::string failure;  // where the path stopped
    std::optional<SceneDump> resultDump;
    std::string resultButton;
    std::int64_t moves = 0;
    std::int64_t levelListAt = -1;
    RunResult last;  // the run that played the whole path
    bool won() const { return resultButton == "ButtonKeepPlaying"; }
};

// Plays the path in `session`, replaying it from the start each round.
inline LevelOnePath playLevelOne(LauncherSession& session) {
    LevelOnePath path;
    std::map<std::int64_t, std::pair<SceneDump, Board>> seen;  // the run's dumps so far, for a board at rest

    std::vector<Stage> stages{
        {"title", [&](const SceneDump& d, std::int64_t ms) {
             const Node* play = d.button("playButton");
             if (!play) return false;
             session.press(play->stage, ms + 1);
             return true;
         }},
        {"area", [&](const SceneDump& d, std::int64_t ms) {
             const Node* card = pick(d, {"areaCard_1"}, {"AreaSelectionItem"});
             if (!card) return false;
             session.press(card->stage, ms + 1);
             return true;
         }},
        {"level 1", [&](const SceneDump& d, std::int64_t ms) {
             const Node* level = pick(d, {"level_1"}, {"LevelSelectionItem"});
             if (!level) return false;
             session.press(level->stage, ms + 1);
             return true;
         }},
        {"preview", [&](const SceneDump& d, std::int64_t ms) {
             const Node* play = d.button("play_btn");
             if (!play) return false;
             session.press(play->stage, ms + 1);
             return true;
         }},
        {"play", [&](const SceneDump& d, std::int64_t ms) {
             // The end-of-level comment leads on when pressed.
             if (const Node* comment = d.find("endLevelPanel"); comment && comment->stage.w > 0) {
                 session.press(comment->stage, ms + 1);
                 return true;
             }
             if (const Node* left = d.find("movesOrTimeText"); left && (left->text == "0" || left->text == "0:00"))
                 return false;
             // A board at rest: the same pieces at the same places 300 ms ago.
             Board board(d);
             auto before = seen.find(ms - 300);
             if (board.empty() || before == seen.end() || !sameBoard(board, before->second.second, d, before->second.first))
                 return false;
             // The swaps that keep clear of one another first, then the
             // others of this board: by then their pieces may have fallen
             // elsewhere, and a swap that forms nothing is refused at no cost.
             auto swaps = board.independentSwaps(8);
             if (swaps.empty()) return false;
             for (const auto& s : board.swaps()) {
                 if (swaps.size() >= 8) break;
                 bool taken = false;
                 for (const auto& t : swaps) taken = taken || (t.from.col == s.from.col && t.from.row == s.from.row &&
                                                              t.to.col == s.to.col && t.to.row == s.to.row);
                 if (!taken) swaps.push_back(s);
             }
             std::int64_t at = ms + 1;
             for (const auto& s : swaps) {
                 session.drag(s.from.stage, s.to.stage, at);
                 at += 1700;
                 ++path.moves;
             }
             return true;
         }, true},
        {"result", [&](const SceneDump& d, std::int64_t ms) {
             const Node* button = pick(d, {"ButtonKeepPlaying", "ButtonTry"});
             if (!button) return false;
             path.resultDump = d;
             path.resultButton = button->name;
             session.press(button->stage, ms + 1);
             return true;
         }},
        {"level list", [&](const SceneDump& d, std::int64_t) {
             return pick(d, {"level_2"}, {"LevelSelectionItem"}) != nullptr && !d.button("ButtonTry") &&
                    !d.button("ButtonKeepPlaying");
         }},
    };

    std::size_t stage = 0;
    std::int64_t from = 500;
    // Each run goes a little past the last input; a stage whose moment has
    // not come yet gets a longer look next time.
    const std::int64_t shortWindow = 4000, longWindow = 16000, step = 100;
    std::int64_t window = shortWindow;
    const auto at = [&] { return std::string(stages[std::min(stage, stages.size() - 1)].what); };
    for (int round = 0; stage < stages.size() && round < 60; ++round) {
        std::vector<std::int64_t> times;
        for (std::int64_t t = from; t <= from + window; t += step) times.push_back(t);
        const auto started = std::chrono::steady_clock::now();
        path.last = session.run(from + window, times);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        const RunResult& last = path.last;
        // The exit itself is checked by the caller on the last run; a run
        // that stopped early left its later dumps unwritten.
        if (!fs::exists(last.dumps.rbegin()->second)) {
            path.failure = "round " + std::to_string(round) + " at stage " + at() + " stopped early (exit " +
                           std::to_string(last.exitCode) + ")\n" +
                           last.trace.substr(last.trace.size() > 4000 ? last.trace.size() - 4000 : 0);
            return path;
        }
        for (const char* missing : {"no area selection screen in this build yet", "no game screen in this build yet"})
            if (last.traced(missing)) {
                path.skipped = "stage " + at() + ": " + missing;
                return path;
            }
        seen.clear();
        bool acted = false;
        for (std::int64_t t : times) {
            SceneDump d = last.dump(t);
            Board board(d);
            seen.emplace(t, std::pair{d, board});
            // A repeating stage gives way once the next stage's moment shows
            // (the next stage then acts on it).
            if (stages[stage].repeats && stage + 1 < stages.size() && stages[stage + 1].act(d, t)) {
                stage += 2;
                acted = true;
                break;
            }
            if (stages[stage].act(d, t)) {
                if (!stages[stage].repeats) ++stage;
                acted = true;
                break;
            }
        }
        if (stage >= stages.size()) {
            path.levelListAt = seen.rbegin()->first;
            break;
        }
        if (!acted && window < longWindow) {
            window *= 2;
            continue;
        }
        if (!acted && stages[stage].repeats) {
            // Nothing to swap for a whole window: the level is over and its
            // end-of-level comment waits for a press anywhere.
            const SceneDump d = last.dump(times.back());
            Box whole{0, 0, 0, 0};
            if (!d.nodes.empty()) whole = d.nodes.front().stage;
            session.press(whole, times.back() + 1);
            acted = true;
        }
        std::fprintf(stderr, "whole path: round %d, up to %lld ms (%lld ms to run), now at stage %s, %lld swaps so far\n",
                     round, static_cast<long long>(from + window), static_cast<long long>(took.count()),
                     stage < stages.size() ? stages[stage].what : "(end)", static_cast<long long>(path.moves));
        if (!acted) {
            path.failure = "stage " + at() + " never came (dumps " + std::to_string(from) + " to " +
                           std::to_string(from + window) + " ms)";
            return path;
        }
        from = session.lastInput() + 300;
        window = shortWindow;
    }
    if (stage != stages.size()) {
        path.failure = "stopped at stage " + at();
        return path;
    }
    path.done = true;
    return path;
}

} // namespace wholepath
