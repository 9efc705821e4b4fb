// m3sim: runs the engine headless on the virtual clock against the game
// double and prints one JSON line per event on standard output. Faults of
// the arguments or the data: one line on standard error and exit status 2.
//
//   m3sim --app DIR --level A:L [--seed N] [--board FILE]
//         [--script FILE | --auto N [--greedy]] [--trace] [--bench] [--pregame NAME[,NAME...]]
//   m3sim --app DIR --report [--seeds N] [--jobs N] [--level A:L]
//
// The greedy player (--greedy, --report) plays, each move, the exchange
// that scores most at once: every candidate is played out on a copy of the
// whole process (fork) until the board settles, and the copy reports back.
// The report plays every level (or the one of --level) with it over the
// seeds 1..N (20 unless told) and prints one "level" line per level and a
// "summary" line; see docs/LEVEL_BALANCE.md. --jobs N plays N games at once.

#include <algorithm>
#include <cerrno>
#include <functional>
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

#include <sys/wait.h>
#include <unistd.h>

#include "BoardJson.hpp"
#include "Script.hpp"
#include "tools/common/Usage.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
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

using m3sim::Action;
using m3sim::parseWhole;
using m3sim::readScript;

struct Options {
    std::string app;
    int area = 0, level = 0;
    std::optional<std::uint64_t> seed;
    std::string board;
    std::string script;
    std::optional<int> autoMoves;
    bool trace = false;
    bool bench = false;
    bool greedy = false;
    bool report = false;
    std::optional<int> seeds;
    int jobs = 1;
    std::vector<std::string> pregame;
};

// Seeds of a report unless --seeds says otherwise.
constexpr int REPORT_SEEDS = 20;
// Timed rounds of --bench, after one untimed warm-up; the median is shown.
constexpr int BENCH_ROUNDS = 5;

const char* const PREGAME_BOOSTS[] = {"Head Start", "Singular Singularity", "Blast Off", "Bonus Time"};

// Virtual time one action may take before the run counts as stuck.
constexpr std::int64_t ACTION_LIMIT_MS = 30LL * 60 * 1000;

constexpr const char* kSynopsis =
    "m3sim --app DIR --level A:L [--seed N] [--board FILE] [--script FILE | --auto N [--greedy]] [--trace] "
    "[--bench] [--pregame NAME[,NAME...]] | m3sim --app DIR --report [--seeds N] [--jobs N] [--level A:L]";
constexpr const char* kHelp =
    "usage: m3sim --app DIR --level A:L [--seed N] [--board FILE]\n"
    "             [--script FILE | --auto N [--greedy]] [--trace] [--bench] [--pregame NAME[,NAME...]]\n"
    "       m3sim --app DIR --report [--seeds N] [--jobs N] [--level A:L]\n"
    "  runs the match-3 engine headless on the virtual clock and prints JSON lines;\n"
    "  --report plays every level with the greedy player and prints its win rates\n";

int fail(const std::string& message) {
    std::cerr << "m3sim: " << message << "\n";
    return 2;
}

rt::Result<Options, rt::Error> parseArgs(int argc, char** argv) {
    Options o;
    bool haveLevel = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (a == "--app") {
            auto v = value();
            if (!v) return rt::Error{"--app needs a folder"};
            o.app = *v;
        } else if (a == "--level") {
            auto v = value();
            if (!v) return rt::Error{"--level needs AREA:LEVEL"};
            const auto colon = v->find(':');
            if (colon == std::string_view::npos || !parseWhole(v->substr(0, colon), o.area) ||
                !parseWhole(v->substr(colon + 1), o.level))
                return rt::Error{"--level needs AREA:LEVEL (two whole numbers), not \"" + std::string(*v) + "\""};
            haveLevel = true;
        } else if (a == "--seed") {
            auto v = value();
            std::uint64_t n = 0;
            if (!v || !parseWhole(*v, n)) return rt::Error{"--seed needs a whole number of 0 or more"};
            o.seed = n;
        } else if (a == "--board") {
            auto v = value();
            if (!v) return rt::Error{"--board needs a file"};
            o.board = *v;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return rt::Error{"--script needs a file"};
            o.script = *v;
        } else if (a == "--auto") {
            auto v = value();
            int n = 0;
            if (!v || !parseWhole(*v, n) || n < 0) return rt::Error{"--auto needs a whole number of moves, 0 or more"};
            o.autoMoves = n;
        } else if (a == "--pregame") {
            auto v = value();
            if (!v || v->empty()) return rt::Error{"--pregame needs NAME[,NAME...]"};
            std::string_view rest = *v;
            for (;;) {
                const auto comma = rest.find(',');
                const std::string name(rest.substr(0, comma));
                if (std::find(std::begin(PREGAME_BOOSTS), std::end(PREGAME_BOOSTS), name) == std::end(PREGAME_BOOSTS))
                    return rt::Error{"--pregame: unknown pre-game boost \"" + name +
                                     "\" (Head Start, Singular Singularity, Blast Off, Bonus Time)"};
                o.pregame.push_back(name);
                if (comma == std::string_view::npos) break;
                rest = rest.substr(comma + 1);
            }
        } else if (a == "--seeds") {
            auto v = value();
            int n = 0;
            if (!v || !parseWhole(*v, n) || n < 1) return rt::Error{"--seeds needs a whole number of 1 or more"};
            o.seeds = n;
        } else if (a == "--jobs") {
            auto v = value();
            if (!v || !parseWhole(*v, o.jobs) || o.jobs < 1)
                return rt::Error{"--jobs needs a whole number of 1 or more"};
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--greedy") {
            o.greedy = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--bench") {
            o.bench = true;
        } else {
            return rt::Error{"unknown argument \"" + std::string(a) + "\""};
        }
    }
    if (o.app.empty()) return rt::Error{"--app DIR is required"};
    if (o.report) {
        if (!o.script.empty() || o.autoMoves || !o.board.empty() || o.bench || o.trace || o.greedy || o.seed ||
            !o.pregame.empty())
            return rt::Error{"--report takes only --app, --seeds, --jobs and --level"};
        if (!haveLevel) o.area = o.level = 0;
        return o;
    }
    if (o.seeds || o.jobs != 1) return rt::Error{"--seeds and --jobs need --report"};
    if (o.greedy && (!o.autoMoves || o.bench)) return rt::Error{"--greedy needs --auto N (and no --bench)"};
    if (!haveLevel) return rt::Error{"--level AREA:LEVEL is required"};
    if (!o.script.empty() && o.autoMoves) return rt::Error{"--script and --auto cannot be used together"};
    if (o.bench && !o.autoMoves) return rt::Error{"--bench needs --auto N"};
    return o;
}

// Whether every cell the script names lies on a board of cols x rows; the
// first action that names one outside otherwise.
rt::Result<void, rt::Error> checkScriptInside(const std::vector<Action>& script, int cols, int rows) {
    for (const auto& a : script) {
        const int cells = a.kind == Action::Swap ? 2 : a.kind == Action::Booster ? a.cells : 0;
        const int xy[2][2] = {{a.c1, a.r1}, {a.c2, a.r2}};
        for (int i = 0; i < cells; ++i)
            if (xy[i][0] < 0 || xy[i][1] < 0 || xy[i][0] >= cols || xy[i][1] >= rows)
                return rt::Error{"script line " + std::to_string(a.line) + ": cell " + std::to_string(xy[i][0]) +
                                 " " + std::to_string(xy[i][1]) + " is outside the board of " + std::to_string(cols) +
                                 " columns and " + std::to_string(rows) + " rows"};
    }
    return {};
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

// Called after every step of the loop while an action runs (the report
// watches for the goal being met there).
std::function<void()> stepWatch;

// Runs the loop until the board has settled or the level is over. False
// when the engine got stuck (nothing left to run, or the limit passed).
bool runUntilSettled(rt::EventLoop& loop, const HeadlessGame& game) {
    const std::int64_t limit = loop.now() + ACTION_LIMIT_MS;
    while (!settled(game)) {
        if (loop.now() > limit || !loop.runOnce(0)) return false;
        if (stepWatch) stepWatch();
    }
    return true;
}

// Writes or reads the whole buffer through a pipe; false on a fault or an
// early end.
bool writeAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t k = ::read(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// Runs work in a copy of this process and hands back the fixed-size record
// that the copy wrote, or nothing when the copy could not be made or died
// without writing it. The copy ends with _exit: no destructor and no exit
// handler of the parent's objects runs twice.
struct Copy {
    pid_t pid = -1;
    int fd = -1;
};

template <class R, class Work>
Copy startCopy(Work work) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        const R r = work();
        const bool ok = writeAll(fds[1], &r, sizeof r);
        ::close(fds[1]);
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

template <class R>
std::optional<R> finishCopy(const Copy& c) {
    if (c.pid < 0) return std::nullopt;
    R r{};
    const bool ok = readAll(c.fd, &r, sizeof r);
    ::close(c.fd);
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return r;
}

template <class R, class Work>
std::optional<R> inCopy(Work work) {
    return finishCopy<R>(startCopy<R>(work));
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
                m["mode"] = GameManager::boosterModeName(GameManager::boosterMode);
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
                    GameManager::createRandomPowerUpFromAtom(PowerUpKind::Singularity);
            } else if (name == "Blast Off") {
                for (int i = 0; i < static_cast<int>(Config::number("BoostData", "BlastCount", 0)); ++i)
                    GameManager::createRandomPowerUpFromAtom(rt::random() < 0.5 ? PowerUpKind::BlastHorizontal
                                                                                : PowerUpKind::BlastVertical);
            }
        }
    }

    // The move that the greedy player plays next: of the exchanges the
    // engine may accept (those that leave a run, and those that move a
    // power-up), the one whose points, played out on a copy until the board
    // settles, are the most; the first in board order on a tie. None when no
    // exchange is accepted.
    std::optional<Action> nextGreedy() {
        struct Trial {
            int accepted;
            long long points;
        };
        std::optional<Action> best;
        long long bestPoints = -1;
        for (const Move& m : GameInitializer::candidateMoves()) {
            Action a;
            a.c1 = m.col1;
            a.r1 = m.row1;
            a.c2 = m.col2;
            a.r2 = m.row2;
            auto trial = inCopy<Trial>([&] {
                EngineTrace::sink = nullptr;
                stepWatch = nullptr;
                const int before = GameManager::_gameInfo->score();
                const int accepted = GameManager::acceptedSwaps;
                if (!act(a, false)) return Trial{0, 0};
                return Trial{GameManager::acceptedSwaps != accepted ? 1 : 0,
                             static_cast<long long>(GameManager::_gameInfo->score()) - before};
            });
            if (trial && trial->accepted && trial->points > bestPoints) {
                bestPoints = trial->points;
                best = a;
            }
        }
        return best;
    }

    const HeadlessGame& game() const { return game_; }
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
    Value consumed_ = Value::array(); // boosters used up by the current action
    int resolved_ = 0;
    bool endPrinted_ = false;
};

// One timed round of --bench: the level from its start with the seed, the
// move finder's first move each time (the level starts again when it ends),
// until N moves were accepted. Moves per second of wall time, and whether
// the engine got stuck.
struct BenchRound {
    double rate = 0;
    bool stuck = false;
};

BenchRound benchRound(const Options& o, std::uint64_t seed) {
    rt::Random::seed(seed);
    rt::EventLoop loop(rt::ClockMode::Virtual);
    rt::EventLoop::install(&loop);
    BenchRound r;
    {
        Simulator sim(loop, o);
        sim.start(false);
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
                r.stuck = true;
                break;
            }
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.rate = s > 0 ? sim.resolved() / s : 0.0;
        GameManager::stopTimers();
        GameManager::stopBonusTimer();
        AtomMover::stopAnimating();
        GameManager::reset();
    }
    rt::EventLoop::install(nullptr);
    return r;
}

// --bench: one untimed round to warm up, then BENCH_ROUNDS timed rounds
// that play the same moves; prints the median as "m3sim moves_per_s=X".
// A round where the engine got stuck ends the bench with its own figure
// and status 3.
int bench(const Options& o) {
    const std::uint64_t seed = rt::Random::currentSeed();
    std::vector<double> rates;
    for (int round = 0; round <= BENCH_ROUNDS; ++round) {
        const BenchRound r = benchRound(o, seed);
        if (r.stuck) {
            std::cerr << "m3sim: the engine stopped before the board settled\n";
            std::printf("m3sim moves_per_s=%.0f\n", r.rate);
            return 3;
        }
        if (round > 0) rates.push_back(r.rate);
    }
    std::sort(rates.begin(), rates.end());
    std::printf("m3sim moves_per_s=%.0f\n", rates[rates.size() / 2]);
    return 0;
}

// One game of the report, as the copy that played it hands it back.
struct GameResult {
    int won = 0;
    int score = 0;
    int stars = 0;
    int left = 0;   // moves (or seconds) left when the goal was met; 0 on a loss
    int stuck = 0;  // the engine stopped, or no copy could be made
};

// Plays the current level from a fresh start with the given seed, each
// move the greedy one, to its result. Runs in a copy of the report's
// process, which has read the definitions and started no game.
GameResult playGreedy(const Options& o, std::uint64_t seed) {
    GameResult r;
    rt::Random::seed(seed);
    rt::EventLoop loop(rt::ClockMode::Virtual);
    rt::EventLoop::install(&loop);
    {
        Simulator sim(loop, o);
        sim.start(false);
        const bool timeLevel = DataModel::currentLevelInfo()->moves <= 0;
        int movesBefore = 0;
        bool goalSeen = false;
        stepWatch = [&] {
            if (goalSeen || !GameManager::_gameInfo->bonusMode()) return;
            goalSeen = true;
            // The winning swap took one move; the bonus spends the rest.
            r.left = timeLevel ? GameManager::_gameInfo->timeLeft() : movesBefore - 1;
        };
        // Far more actions than any level allows; a run past it is stuck.
        for (int actions = 0; !sim.finished(false); ++actions) {
            std::optional<Action> a = sim.nextGreedy();
            if (!a && timeLevel) {
                a = Action{};
                a->kind = Action::Wait;
                a->ms = 1000;
            }
            movesBefore = GameManager::_gameInfo->movesLeft();
            if (!a || actions > 100000 || !sim.act(*a, false)) {
                r.stuck = 1;
                break;
            }
        }
        stepWatch = nullptr;
        r.won = sim.game().resultWon ? 1 : 0;
        r.score = GameManager::_gameInfo->score();
        r.stars = sim.game().resultStars;
        if (!r.won) r.left = 0;
        GameManager::reset();
    }
    rt::EventLoop::install(nullptr);
    return r;
}

// The balance report: every level (or the one of --level) over the seeds.
// Status 0 when every level was won at least once, 1 otherwise, 3 when a
// game got stuck, 2 for a fault of the data.
int report(Options o) {
    const int seeds = o.seeds.value_or(REPORT_SEEDS);
    const int jobs = std::max(1, o.jobs);
    struct Level {
        int area, id;
        std::shared_ptr<LevelInfo> info;
        std::vector<std::optional<GameResult>> games;
        int done = 0;
    };
    std::vector<Level> levels;
    if (o.area != 0)
        if (auto e = HeadlessGame::selectLevel(o.area, o.level); !e) return fail(e.error().describe());
    for (const auto& area : References::gameInfo.areas)
        for (const auto& level : area->levels)
            if (o.area == 0 || (area->id == o.area && level->id == o.level)) {
                if (auto e = GameInitializer::checkBoard(level->board); !e)
                    return fail("area " + std::to_string(area->id) + " level " + std::to_string(level->id) + ": " +
                                e.error().describe());
                levels.push_back({area->id, level->id, level, std::vector<std::optional<GameResult>>(
                                                                  static_cast<std::size_t>(seeds))});
            }

    int winnable = 0, totalWins = 0, status = 0;
    std::size_t printed = 0;
    // Prints the lines of the levels whose games are all in, in file order.
    auto printReady = [&] {
        for (; printed < levels.size() && levels[printed].done == seeds; ++printed) {
            const Level& l = levels[printed];
            int wins = 0;
            long long score = 0, stars = 0, left = 0;
            for (int seed = 1; seed <= seeds; ++seed) {
                const auto& r = l.games[static_cast<std::size_t>(seed - 1)];
                if (!r || r->stuck) {
                    std::cerr << "m3sim: area " << l.area << " level " << l.id << " seed " << seed
                              << ": the engine stopped before the level ended\n";
                    status = 3;
                    if (!r) continue;
                }
                wins += r->won;
                score += r->score;
                stars += r->stars;
                left += r->left;
            }
            const LevelInfo& info = *l.info;
            const bool timeLevel = info.moves <= 0;
            std::printf("level area=%d level=%d type=%d limit=%s budget=%d target=%.0f wins=%d/%d win_rate=%.2f "
                        "mean_score=%.0f mean_stars=%.2f mean_left=%.2f\n",
                        l.area, l.id, kindCode(info.type), timeLevel ? "time" : "moves", timeLevel ? info.time : info.moves,
                        info.targets.empty() ? 0.0 : info.targets[0], wins, seeds,
                        static_cast<double>(wins) / seeds, static_cast<double>(score) / seeds,
                        static_cast<double>(stars) / seeds, wins ? static_cast<double>(left) / wins : 0.0);
            std::fflush(stdout);
            winnable += wins > 0;
            totalWins += wins;
        }
    };

    // Up to `jobs` games run at once, each in its own copy of this process.
    struct Running {
        Copy copy;
        std::size_t level;
        int seed;
    };
    std::vector<Running> running;
    auto collect = [&](std::size_t k) {
        Running r = running[k];
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        Level& l = levels[r.level];
        l.games[static_cast<std::size_t>(r.seed - 1)] = finishCopy<GameResult>(r.copy);
        ++l.done;
        printReady();
    };
    for (std::size_t li = 0; li < levels.size(); ++li)
        for (int seed = 1; seed <= seeds; ++seed) {
            if (static_cast<int>(running.size()) >= jobs) collect(0);
            if (auto e = HeadlessGame::selectLevel(levels[li].area, levels[li].id); !e) return fail(e.error().describe());
            o.area = levels[li].area;
            o.level = levels[li].id;
            running.push_back(
                {startCopy<GameResult>([&] { return playGreedy(o, static_cast<std::uint64_t>(seed)); }), li, seed});
        }
    while (!running.empty()) collect(0);

    const int games = static_cast<int>(levels.size()) * seeds;
    std::printf("summary levels=%zu seeds=%d winnable=%d unwinnable=%d wins=%d/%d win_rate=%.2f\n", levels.size(),
                seeds, winnable, static_cast<int>(levels.size()) - winnable, totalWins, games,
                games ? static_cast<double>(totalWins) / games : 0.0);
    if (status != 0) return status;
    return winnable == static_cast<int>(levels.size()) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (tools::asksForHelp(argc, argv)) return tools::printHelp(kHelp);
    if (tools::asksForVersion(argc, argv)) return tools::printVersion("m3sim");
    auto parsed = parseArgs(argc, argv);
    if (!parsed) return tools::badUsage("m3sim", parsed.error().describe(), kSynopsis);
    Options o = std::move(parsed).value();
    std::vector<Action> script;
    if (!o.script.empty()) {
        auto read = readScript(o.script);
        if (!read) return fail(read.error().describe());
        script = std::move(read).value();
    }
    if (auto e = HeadlessGame::loadDeployment(o.app); !e) return fail(e.error().describe());
    if (o.report) return report(o);
    if (auto e = HeadlessGame::selectLevel(o.area, o.level); !e) return fail(e.error().describe());
    if (!o.board.empty())
        if (auto e = m3sim::loadBoardFile(o.board); !e) return fail(e.error().describe());
    const auto& board = DataModel::currentLevelInfo()->board;
    const std::string levelName = "area " + std::to_string(o.area) + " level " + std::to_string(o.level);
    if (auto e = GameInitializer::checkBoard(board); !e) return fail(levelName + ": " + e.error().describe());
    const int rows = static_cast<int>(board.size()), cols = static_cast<int>(board.front().size());
    if (cols > GameInitializer::MAX_COLUMNS || rows > GameInitializer::MAX_ROWS)
        return fail(levelName + ": the board has " + std::to_string(cols) + " columns and " + std::to_string(rows) +
                    " rows; a level has at most " + std::to_string(GameInitializer::MAX_COLUMNS) + " columns and " +
                    std::to_string(GameInitializer::MAX_ROWS) + " rows");
    if (auto e = checkScriptInside(script, cols, rows); !e) return fail(e.error().describe());
    if (o.seed) rt::Random::seed(*o.seed);
    if (o.bench) return bench(o);

    rt::EventLoop loop(rt::ClockMode::Virtual);
    rt::EventLoop::install(&loop);
    if (o.trace) EngineTrace::sink = [](const Value& v) { print(v); };

    int status = 0;
    {
        Simulator sim(loop, o);
        sim.start(true);
        const bool lines = true;
        auto stuck = [&] {
            std::cerr << "m3sim: the engine stopped before the board settled\n";
            status = 3;
        };
        if (o.autoMoves) {
            for (int i = 0; i < *o.autoMoves && !sim.finished(lines); ++i) {
                auto a = o.greedy ? sim.nextGreedy() : sim.nextAuto();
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
