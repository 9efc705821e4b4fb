#pragma once
// Drives a player's path through the shipped application as a program
// outside the game would: the path's stages are a list; each looks at the
// scene dumps of the run so far, waits for its moment and adds its input
// (presses of buttons found by name, swaps found on the board) to the
// session's script. Every round replays the script from the start in a new
// run, a little past its last input.

#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/game/LauncherSession.hpp"

namespace wholepath {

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

// A stage that presses the centre of the first button (or object of a
// class) found.
inline Stage pressStage(LauncherSession& session, const char* what, std::initializer_list<const char*> names,
                        std::initializer_list<const char*> classes = {}) {
    std::vector<const char*> n(names), c(classes);
    return {what, [&session, n, c](const SceneDump& d, std::int64_t ms) {
                const Node* found = nullptr;
                for (const char* name : n)
                    if (!found) found = d.button(name);
                for (const char* cls : c)
                    if (!found && !d.ofClass(cls).empty()) found = d.ofClass(cls).front();
                if (!found) return false;
                session.press(found->stage, ms + 1);
                return true;
            }};
}

struct DriveOutcome {
    bool done = false;           // every stage acted
    std::string skipped;         // what this build lacks, when the path cannot be played
    std::string failure;         // why the path stopped
    RunResult last;              // the last run: it played the whole script
    std::int64_t endAt = -1;     // the time of the dump where the last stage acted
};

class PathDriver {
public:
    explicit PathDriver(LauncherSession& session) : session_(session) {}

    std::int64_t moves() const { return moves_; }

    // A press at the centre of the first button (or object of a class) found.
    Stage press(const char* what, std::initializer_list<const char*> names,
                std::initializer_list<const char*> classes = {}) {
        return pressStage(session_, what, names, classes);
    }

    // Plays the level on the board until its end-of-level comment shows,
    // and presses that.
    Stage playLevel() {
        return {"play", [this](const SceneDump& d, std::int64_t ms) {
                    // The end-of-level comment leads on when pressed.
                    if (const Node* comment = d.find("endLevelPanel"); comment && comment->stage.w > 0) {
                        session_.press(comment->stage, ms + 1);
                        return true;
                    }
                    if (const Node* left = d.find("movesOrTimeText"); left && (left->text == "0" || left->text == "0:00"))
                        return false;
                    // A board at rest: the same pieces at the same places 300 ms ago.
                    Board board(d);
                    auto before = seen_.find(ms - 300);
                    if (board.empty() || before == seen_.end() ||
                        !sameBoard(board, before->second.second, d, before->second.first))
                        return false;
                    // The swaps that keep clear of one another first, then the
                    // others of this board: by then their pieces may have fallen
                    // elsewhere, and a swap that forms nothing is refused at no cost.
                    auto swaps = board.independentSwaps(8);
                    if (swaps.empty()) return false;
                    for (const auto& s : board.swaps()) {
                        if (swaps.size() >= 8) break;
                        bool taken = false;
                        for (const auto& t : swaps)
                            taken = taken || (t.from.col == s.from.col && t.from.row == s.from.row &&
                                              t.to.col == s.to.col && t.to.row == s.to.row);
                        if (!taken) swaps.push_back(s);
                    }
                    std::int64_t at = ms + 1;
                    for (const auto& s : swaps) {
                        session_.drag(s.from.stage, s.to.stage, at);
                        at += 1700;
                        ++moves_;
                    }
                    return true;
                }, true};
    }

    // Runs the stages in order from `from` ms on.
    DriveOutcome drive(std::vector<Stage>& stages, std::int64_t from = 500) {
        DriveOutcome out;
        std::size_t stage = 0;
        // Each run goes a little past the last input; a stage whose moment has
        // not come yet gets a longer look next time.
        const std::int64_t shortWindow = 4000, longWindow = 16000, step = 100;
        std::int64_t window = shortWindow;
        for (int round = 0; stage < stages.size() && round < 60; ++round) {
            std::vector<std::int64_t> times;
            for (std::int64_t t = from; t <= from + window; t += step) times.push_back(t);
            const auto started = std::chrono::steady_clock::now();
            out.last = session_.run(from + window, times);
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            // The exit itself is checked on the last run; a run that stopped early
            // left its later dumps unwritten.
            if (!fs::exists(out.last.dumps.rbegin()->second)) {
                out.failure = "round " + std::to_string(round) + " at stage " + stages[stage].what + " (exit " +
                              std::to_string(out.last.exitCode) + ")\n" +
                              out.last.trace.substr(out.last.trace.size() > 4000 ? out.last.trace.size() - 4000 : 0);
                return out;
            }
            for (const char* missing : {"no area selection screen in this build yet", "no game screen in this build yet"})
                if (out.last.traced(missing)) {
                    out.skipped = std::string("stage ") + stages[stage].what + ": " + missing;
                    return out;
                }
            seen_.clear();
            bool acted = false;
            for (std::int64_t t : times) {
                SceneDump d = out.last.dump(t);
                Board board(d);
                seen_.emplace(t, std::pair{d, board});
                // A repeating stage gives way once the next stage's moment shows
                // (the next stage then acts on it, and goes on acting when it
                // repeats too).
                if (stages[stage].repeats && stage + 1 < stages.size() && stages[stage + 1].act(d, t)) {
                    stage += stages[stage + 1].repeats ? 1 : 2;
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
                out.endAt = seen_.rbegin()->first;
                out.done = true;
                return out;
            }
            if (!acted && window < longWindow) {
                window *= 2;
                continue;
            }
            if (!acted && stages[stage].repeats) {
                // Nothing to swap for a whole window: the level is over and its
                // end-of-level comment waits for a press anywhere.
                const SceneDump d = out.last.dump(times.back());
                Box whole{0, 0, 0, 0};
                if (!d.nodes.empty()) whole = d.nodes.front().stage;
                session_.press(whole, times.back() + 1);
                acted = true;
            }
            std::fprintf(stderr, "path: round %d, up to %lld ms (%lld ms to run), now at stage %s, %lld swaps so far\n",
                         round, static_cast<long long>(from + window), static_cast<long long>(took.count()),
                         stage < stages.size() ? stages[stage].what : "(end)", static_cast<long long>(moves_));
            if (!acted) {
                out.failure = std::string("stage ") + stages[stage].what + " never came (dumps " + std::to_string(from) +
                              " to " + std::to_string(from + window) + " ms)";
                return out;
            }
            from = session_.lastInput() + 300;
            window = shortWindow;
        }
        out.failure = std::string("stopped at stage ") + stages[std::min(stage, stages.size() - 1)].what;
        return out;
    }

private:
    LauncherSession& session_;
    std::int64_t moves_ = 0;
    std::map<std::int64_t, std::pair<SceneDump, Board>> seen_;  // the run's dumps so far, for a board at rest
};

} // namespace wholepath
