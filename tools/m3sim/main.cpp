// m3sim: runs the engine headless on the virtual clock against the game
// double and prints one JSON line per event on standard output. Faults of
// the arguments or the data: one line on standard error and exit status 2.
//
//   m3sim --app DIR --level A:L [--seed N] [--board FILE]
//         [--script FILE | --auto N] [--trace] [--bench] [--pregame NAME[,NAME...]]

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BoardJson.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/headless/HeadlessGame.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/GameInitializer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

using namespace quarklab;
using rt::json::Value;

namespace {

struct Action {
    enum Kind { Swap, Wait, Booster } kind = Swap;
    std::string booster;  // the booster's type name
    int cells = 0;        // 0, one cell (C R) or a swap (C1 R1 C2 R2)
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    long long ms = 0;
};

struct Options {
    std::string app;
    int area = 0, level = 0;
    std::optional<std::uint64_t> seed;
    std::string board;
    std::string script;
    std::optional<int> autoMoves;
    bool trace = false;
    bool bench = false;
    std::vector<std::string> pregame;
};

const char* const PREGAME_BOOSTS[] = {"Head Start", "Singular Singularity", "Blast Off", "Bonus Time"};

// Virtual time one action may take before the run counts as stuck.
constexpr std::int64_t ACTION_LIMIT_MS = 30LL * 60 * 1000;

int fail(const std::string& message) {
    std::cerr << "m3sim: " << message << "\n";
    return 2;
}

template <class T>
bool parseWhole(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

std::optional<std::string> parseArgs(int argc, char** argv, Options& o) {
    bool haveLevel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (a == "--app") {
            auto v = value();
            if (!v) return "--app needs a folder";
            o.app = *v;
        } else if (a == "--level") {
            auto v = value();
            if (!v) return "--level needs AREA:LEVEL";
            const auto colon = v->find(':');
            if (colon == std::string_view::npos || !parseWhole(v->substr(0, colon), o.area) ||
                !parseWhole(v->substr(colon + 1), o.level))
                return "--level needs AREA:LEVEL (two whole numbers), not \"" + std::string(*v) + "\"";
            haveLevel = true;
        } else if (a == "--seed") {
            auto v = value();
            std::uint64_t n = 0;
            if (!v || !parseWhole(*v, n)) return "--seed needs a whole number of 0 or more";
            o.seed = n;
        } else if (a == "--board") {
            auto v = value();
            if (!v) return "--board needs a file";
            o.board = *v;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return "--script needs a file";
            o.script = *v;
        } else if (a == "--auto") {
            auto v = value();
            int n = 0;
            if (!v || !parseWhole(*v, n) || n < 0) return "--auto needs a whole number of moves, 0 or more";
            o.autoMoves = n;
        } else if (a == "--pregame") {
            auto v = value();
            if (!v || v->empty()) return "--pregame needs NAME[,NAME...]";
            std::string_view rest = *v;
            for (;;) {
                const auto comma = rest.find(',');
                const std::string name(rest.substr(0, comma));
                if (std::find(std::begin(PREGAME_BOOSTS), std::end(PREGAME_BOOSTS), name) == std::end(PREGAME_BOOSTS))
                    return "--pregame: unknown pre-game boost \"" + name +
                           "\" (Head Start, Singular Singularity, Blast Off, Bonus Time)";
                o.pregame.push_back(name);
                if (comma == std::string_view::npos) break;
                rest = rest.substr(comma + 1);
            }
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--bench") {
            o.bench = true;
        } else {
            return "unknown argument \"" + std::string(a) + "\"";
        }
    }
    if (o.app.empty()) return "--app DIR is required";
    if (!haveLevel) return "--level AREA:LEVEL is required";
    if (!o.script.empty() && o.autoMoves) return "--script and --auto cannot be used together";
    if (o.bench && !o.autoMoves) return "--bench needs --auto N";
    return std::nullopt;
}

std::optional<std::string> readScript(const std::string& path, std::vector<Action>& out) {
    std::ifstream in(path);
    if (!in) return "cannot read the script " + path;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream ss(line);
        std::vector<std::string> words;
        for (std::string w; ss >> w;) words.push_back(w);
        Action a;
        const std::string where = "script line " + std::to_string(n) + ": ";
        if (words[0] == "swap") {
            if (words.size() != 5 || !parseWhole(words[1], a.c1) || !parseWhole(words[2], a.r1) ||
                !parseWhole(words[3], a.c2) || !parseWhole(words[4], a.r2))
                return where + "\"swap\" needs four whole numbers C1 R1 C2 R2";
            a.kind = Action::Swap;
        } else if (words[0] == "booster") {
            // booster NAME [C R] or, for the Switch, booster Switch C1 R1 C2 R2.
            std::size_t end = words.size();
            long long dummy = 0;
            while (end > 1 && parseWhole(words[end - 1], dummy)) --end;
            for (std::size_t i = 1; i < end; ++i) a.booster += (i > 1 ? " " : "") + words[i];
            const int numbers = static_cast<int>(words.size() - end);
            int* slots[4] = {&a.c1, &a.r1, &a.c2, &a.r2};
            for (int i = 0; i < numbers && i < 4; ++i) parseWhole(words[end + static_cast<std::size_t>(i)], *slots[i]);
            const bool ok = (a.booster == "Atom Smasher" && numbers == 2) || (a.booster == "Switch" && numbers == 4) ||
                            ((a.booster == "Add Moves" || a.booster == "15 Seconds") && numbers == 0);
            if (!ok)
                return where + "\"booster\" needs \"Atom Smasher\" C R, \"Switch\" C1 R1 C2 R2, \"Add Moves\" or "
                               "\"15 Seconds\"";
            a.cells = numbers / 2;
            a.kind = Action::Booster;
        } else if (words[0] == "wait") {
            if (words.size() != 2 || !parseWhole(words[1], a.ms) || a.ms < 0)
                return where + "\"wait\" needs a whole number of milliseconds";
            a.kind = Action::Wait;
        } else {
            return where + "unknown action \"" + words[0] + "\"";
        }
        out.push_back(a);
    }
    return std::nullopt;
}

void print(const Value& v) { std::cout << rt::json::stringify(v) << "\n"; }

// Dispatches a pointer event on the cell, as the stage would.
void pointer(int col, int row, const char* type) {
    Tile* t = GameManager::tileAt(col, row);
    if (!t) return;
    rt::MouseEvent e(type);
    t->dispatchEvent(e);
}

bool settled(const HeadlessGame& game) {
    return game.resultShown ||
           (GameManager::boardInputOn() && !GameManager::moveInProgress() && AtomMover::isCascadingDone());
}

// Runs the loop until the board has settled or the level is over. False
// when the engine got stuck (nothing left to run, or the limit passed).
bool runUntilSettled(rt::EventLoop& loop, const HeadlessGame& game) {
    const std::int64_t limit = loop.now() + ACTION_LIMIT_MS;
    while (!settled(game)) {
        if (loop.now() > limit || !loop.runOnce(0)) return false;
    }
    return true;
}

class Simulator {
public:
    Simulator(rt::EventLoop& loop, const Options& o) : loop_(loop), o_(o) {}

    void start(bool printStart) {
        game_.recordCalls = false;
        game_.startLevel();
        m3sim::placePieces();
        applyPregame();
        if (!printStart) return;
        Value s = Value::object();
        s["event"] = "start";
        s["area"] = o_.area;
        s["level"] = o_.level;
        s["cols"] = GameManager::_totalCols;
        s["rows"] = GameManager::_totalRows;
        s["moves"] = GameManager::_gameInfo->movesLeft();
        s["time"] = GameManager::_gameInfo->timeLeft();
        s["board"] = m3sim::boardToJson();
        print(s);
    }

    // One action; false when the engine got stuck.
    bool act(const Action& a, bool printLine) {
        const int accepted = GameManager::acceptedSwaps;
        consumed_ = Value::array();
        GameManager::consumeBooster = [this](const std::string& type) { consumed_.push_back(type); };
        if (a.kind == Action::Swap || (a.kind == Action::Booster && a.cells == 2)) {
            if (a.kind == Action::Booster) GameManager::pressBooster(a.booster);
            pointer(a.c1, a.r1, rt::MouseEvent::MOUSE_DOWN);
            pointer(a.c2, a.r2, rt::MouseEvent::MOUSE_OVER);
            pointer(a.c2, a.r2, rt::MouseEvent::MOUSE_UP);
            if (!runUntilSettled(loop_, game_)) return false;
        } else if (a.kind == Action::Booster) {
            GameManager::pressBooster(a.booster);
            if (a.cells == 1) {
                pointer(a.c1, a.r1, rt::MouseEvent::MOUSE_DOWN);
                pointer(a.c1, a.r1, rt::MouseEvent::MOUSE_UP);
            }
            if (!game_.resultShown && !runUntilSettled(loop_, game_)) return false;
        } else {
            loop_.runUntil(loop_.now() + a.ms);
            if (!game_.resultShown && !runUntilSettled(loop_, game_)) return false;
        }
        ++n_;
        if (GameManager::acceptedSwaps != accepted) ++resolved_;
        if (printLine) {
            Value m = Value::object();
            m["event"] = "move";
            m["n"] = n_;
            const bool swapped = a.kind == Action::Swap || (a.kind == Action::Booster && a.cells == 2);
            m["swap"] = swapped ? Value::array({a.c1, a.r1, a.c2, a.r2}) : Value(nullptr);
            if (a.kind == Action::Booster) {
                m["booster"] = a.booster;
                m["consumed"] = consumed_;
                m["mode"] = GameManager::boosterMode;
            }
            m["accepted"] = GameManager::acceptedSwaps != accepted;
            m["score"] = GameManager::_gameInfo->score();
            m["movesLeft"] = GameManager::_gameInfo->movesLeft();
            m["timeLeft"] = GameManager::_gameInfo->timeLeft();
            m["board"] = m3sim::boardToJson();
            print(m);
        }
        return true;
    }

    // The result line, once, when the level is over.
    bool finished(bool printLine) {
        if (!game_.resultShown) return false;
        if (printLine && !endPrinted_) {
            print(Value{{"event", "end"},
                        {"won", game_.resultWon},
                        {"score", GameManager::_gameInfo->score()},
                        {"stars", game_.resultStars}});
            endPrinted_ = true;
        }
        return true;
    }

    // The move that --auto plays next: the move finder's first move.
    std::optional<Action> nextAuto() {
        auto m = GameInitializer::findFirstMove();
        if (!m) return std::nullopt;
        Action a;
        a.c1 = m->col1;
        a.r1 = m->row1;
        a.c2 = m->col2;
        a.r2 = m->row2;
        return a;
    }

    // The pre-game boosts in their chosen order, as the game screen applies
    // them at the start of the level.
    void applyPregame() {
        auto& info = *GameManager::_gameInfo;
        for (const auto& name : o_.pregame) {
            if (name == "Head Start") {
                info.setMovesLeft(info.movesLeft() +
                                  static_cast<int>(Config::number("BoostData", "AddMove", 0)));
            } else if (name == "Bonus Time") {
                info.setTimeLeft(info.timeLeft() + static_cast<int>(Config::number("BoostData", "AddTime", 0)));
            } else if (name == "Singular Singularity") {
                for (int i = 0; i < static_cast<int>(Config::number("BoostData", "SingularityCount", 0)); ++i)
                    GameManager::createRandomPowerUpFromAtom(PowerUpType::SINGULARITY);
            } else if (name == "Blast Off") {
                for (int i = 0; i < static_cast<int>(Config::number("BoostData", "BlastCount", 0)); ++i)
                    GameManager::createRandomPowerUpFromAtom(rt::random() < 0.5 ? PowerUpType::BLAST_HORIZONTAL
                                                                                : PowerUpType::BLAST_VERTICAL);
            }
        }
    }

    int resolved() const { return resolved_; }
    void restart() {
        GameManager::stopTimers();
        GameManager::stopBonusTimer();
        AtomMover::stopAnimating();
        endPrinted_ = false;
        start(false);
    }

private:
    rt::EventLoop& loop_;
    const Options& o_;
    HeadlessGame game_;
    int n_ = 0;
    Value consumed_ = Value::array();  // boosters used up by the current action
    int resolved_ = 0;
    bool endPrinted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto e = parseArgs(argc, argv, o)) return fail(*e);
    std::vector<Action> script;
    if (!o.script.empty())
        if (auto e = readScript(o.script, script)) return fail(*e);
    if (auto e = HeadlessGame::loadDeployment(o.app)) return fail(*e);
    if (auto e = HeadlessGame::selectLevel(o.area, o.level)) return fail(*e);
    if (!o.board.empty())
        if (auto e = m3sim::loadBoardFile(o.board)) return fail(*e);
    if (auto e = GameInitializer::boardFault(DataModel::currentLevelInfo()->board))
        return fail("area " + std::to_string(o.area) + " level " + std::to_string(o.level) + ": " + *e);
    if (o.seed) rt::Random::seed(*o.seed);

    rt::EventLoop loop(rt::ClockMode::Virtual);
    rt::EventLoop::install(&loop);
    if (o.trace && !o.bench) EngineTrace::sink = [](const Value& v) { print(v); };

    int status = 0;
    {
        Simulator sim(loop, o);
        sim.start(!o.bench);
        const bool lines = !o.bench;
        auto stuck = [&] {
            std::cerr << "m3sim: the engine stopped before the board settled\n";
            status = 3;
        };
        if (o.bench) {
            const auto t0 = std::chrono::steady_clock::now();
            int played = 0;
            while (sim.resolved() < *o.autoMoves && played < *o.autoMoves * 4) {
                auto a = sim.nextAuto();
                if (sim.finished(false) || !a) {
                    sim.restart();
                    continue;
                }
                ++played;
                if (!sim.act(*a, false)) {
                    stuck();
                    break;
                }
            }
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("m3sim moves_per_s=%.0f\n", s > 0 ? sim.resolved() / s : 0.0);
        } else if (o.autoMoves) {
            for (int i = 0; i < *o.autoMoves && !sim.finished(lines); ++i) {
                auto a = sim.nextAuto();
                if (!a) break;
                if (!sim.act(*a, lines)) {
                    stuck();
                    break;
                }
            }
            sim.finished(lines);
        } else {
            for (const auto& a : script) {
                if (sim.finished(lines)) break;
                if (!sim.act(a, lines)) {
                    stuck();
                    break;
                }
            }
            sim.finished(lines);
        }
        EngineTrace::sink = nullptr;
        GameManager::reset();
    }
    rt::EventLoop::install(nullptr);
    return status;
}
