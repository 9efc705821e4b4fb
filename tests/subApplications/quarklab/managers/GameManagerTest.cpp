// The move cycle on crafted boards, on the virtual clock, with scripted
// random draws for the refill: swaps, runs and power-up forming, scores and
// the multiplier, blockers, refill, flasks, shuffle, hint, level end, bonus.

#include "subApplications/quarklab/EngineTestSupport.hpp"

#include "runtime/display/MouseEvent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"

namespace quarklab::test {
namespace {

using GM = GameManager;

// Refill draws at the start counts of the shipped odds: the r that gives
// each colour (bounds 21.2, 33.3, 54.5, 66.7, 87.9, 100).
constexpr int R_OF[6] = {10, 25, 40, 60, 75, 95};

class PlayTest : public EngineTest {
protected:
    PlayTest() : loop(rt::ClockMode::Virtual) { rt::EventLoop::install(&loop); }
    ~PlayTest() override { rt::EventLoop::install(nullptr); }

    void TearDown() override {
        EngineTrace::sink = nullptr;
        EngineTest::TearDown();
    }

    // Crafts the board and starts the level as the game would. With
    // spareMove, a row of holes and two rows that hold one move of their own
    // go below the board, so that the board never needs a shuffle; top()
    // shows the crafted rows alone.
    void play(std::vector<std::string> codes, std::vector<std::string> kinds, const std::string& extra = "",
              bool spareMove = true) {
        topRows = static_cast<int>(kinds.size());
        if (spareMove) {
            const int w = static_cast<int>(kinds[0].size());
            codes.push_back(row(w, 0));
            codes.push_back(row(w));
            codes.push_back(row(w));
            kinds.push_back(std::string(static_cast<std::size_t>(w), '.'));
            kinds.push_back(("001" + std::string("45")).substr(0, static_cast<std::size_t>(w)));
            kinds.push_back(("230" + std::string("12")).substr(0, static_cast<std::size_t>(w)));
        }
        craft(codes, kinds, extra);
        GM::startGameTimer();
        game.calls.clear();
        sounds.clear();
        scores.clear();
        batches.clear();
        queueOps.clear();
        triggerPoints = 0;
        EngineTrace::sink = [this](const rt::json::Value& v) {
            if (v["event"] == "sound") sounds.push_back(v["id"].get<std::string>());
            if (v["event"] == "score") scores.push_back(v["op"].get<std::string>() + " " + std::to_string(v["points"].get<int>()));
            if (v["event"] == "score") {
                const std::string op = v["op"];
                if (op.rfind("setBlast", 0) == 0 || op == "setUnstableScore" || op == "setSingularityScore")
                    triggerPoints += v["points"].get<int>();
            }
            if (v["event"] == "batch" && v["kind"] == "destroy") batches.push_back(rt::json::stringify(v["cells"]));
            if (v["event"] == "fire") queueOps.push_back("fire " + rt::json::stringify(v["kind"]) + rt::json::stringify(v["cell"]));
            if (v["event"] == "queue")
                queueOps.push_back(v["op"].get<std::string>() + " " + rt::json::stringify(v["cells"]));
        };
    }

    // Refill colours, in draw order.
    static void refill(const std::string& colours) {
        std::vector<int> rs;
        for (char c : colours) rs.push_back(R_OF[c - '0']);
        scriptDraws(rs);
    }

    void pointer(int c, int r, const char* type) {
        rt::MouseEvent e(type);
        GM::tileAt(c, r)->dispatchEvent(e);
    }

    // A press and a drag, then the loop until the board settled or the level
    // is over.
    void swap(int c1, int r1, int c2, int r2) {
        pointer(c1, r1, rt::MouseEvent::MOUSE_DOWN);
        pointer(c2, r2, rt::MouseEvent::MOUSE_OVER);
        pointer(c2, r2, rt::MouseEvent::MOUSE_UP);
        settle();
    }

    void settle() {
        const std::int64_t limit = loop.now() + 600000;
        while (!game.resultShown && !(GM::boardInputOn() && !GM::moveInProgress() && AtomMover::isCascadingDone())) {
            ASSERT_TRUE(loop.runOnce(0)) << "nothing left to run before the board settled";
            ASSERT_LT(loop.now(), limit) << "the move did not end";
        }
    }

    std::string kinds() const {
        std::string out;
        for (int r = 0; r < GM::_totalRows; ++r) {
            if (r) out += "/";
            for (int c = 0; c < GM::_totalCols; ++c) {
                const Atom* a = GM::atomAt(c, r);
                if (!a) out += '.';
                else if (a->powerType() == PowerUpKind::Singularity) out += 'S';
                else if (a->isPowerUp()) out += a->powerType() == PowerUpKind::Unstable ? 'U' : (a->powerType() == PowerUpKind::BlastHorizontal ? 'H' : 'V');
                else out += a->type() >= 6 ? char('a' + a->type() - 6) : char('0' + a->type());
            }
        }
        return out;
    }

    int score() const { return GM::_gameInfo->score(); }
    std::string top() const {
        const std::string all = kinds();
        const std::size_t w = static_cast<std::size_t>(GM::_totalCols) + 1;
        return all.substr(0, w * static_cast<std::size_t>(topRows) - 1);
    }
    int topRows = 0;

    rt::EventLoop loop;
    std::vector<std::string> sounds;
    std::vector<std::string> scores;
    std::vector<std::string> batches;  // cells of each destroy batch, as JSON
    std::vector<std::string> queueOps;  // conversion queue: "end|front|take cells"
    int triggerPoints = 0;             // the power-ups' own scores

    // Fires the power-ups at the cells in one destroy batch and plays it out.
    void fire(std::vector<std::pair<int, int>> cells) {
        AtomList list;
        for (auto [c, r] : cells) list.push_back(GM::_atoms[c][r]);
        GM::enableTiles(false);
        GM::startBatch(MoveKind::Destroy, list);
        settle();
    }
};

TEST_F(PlayTest, SwapThatFormsNothingSlidesBackAndCostsNothing) {
    play({row(3), row(3)}, {"012", "345"}, "", false);
    const auto before = kinds();
    swap(0, 0, 1, 0);
    EXPECT_EQ(kinds(), before);
    EXPECT_EQ(GM::_gameInfo->movesLeft(), 20);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(GM::refusedSwaps, 1);
    EXPECT_EQ(sounds, (std::vector<std::string>{"selectAtom", "moveSwap", "moveSwap", "noMatch"}));
    EXPECT_TRUE(GM::boardInputOn());
}

// The phase each batch of a move runs in, the board shut to presses while
// any runs, and open again once the move has settled.
TEST_F(PlayTest, MovePhaseFollowsEveryStepOfTheMove) {
    auto name = [](MovePhase p) {
        switch (p) {
        case MovePhase::Ready: return "ready";
        case MovePhase::Locked: return "locked";
        case MovePhase::Swapping: return "swapping";
        case MovePhase::Unswapping: return "unswapping";
        case MovePhase::Destroying: return "destroying";
        case MovePhase::Falling: return "falling";
        }
        return "?";
    };
    const struct {
        const char* name;
        std::vector<std::string> kinds;
        int c1, r1, c2, r2;
        std::vector<std::string> phases;
    } cases[] = {
        {"refused", {"012", "345"}, 0, 0, 1, 0, {"swapping", "unswapping"}},
        {"run", {"010", "101"}, 1, 0, 1, 1, {"swapping", "destroying", "falling"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play({row(3), row(3)}, c.kinds, "", false);
        refill("453");
        std::vector<std::string> phases;
        bool pressTaken = false;
        auto recorder = EngineTrace::sink;
        EngineTrace::sink = [&](const rt::json::Value& v) {
            recorder(v);
            if (v["event"] != "batch") return;
            phases.push_back(name(GM::phase()));
            EXPECT_FALSE(GM::boardInputOn());
            EXPECT_TRUE(GM::moveInProgress());
            const AtomPtr selected = GM::_atom1;
            GM::onTilePress(2, 1);  // refused while the move runs
            pressTaken = pressTaken || GM::_atom1 != selected;
        };
        EXPECT_EQ(GM::phase(), MovePhase::Ready);
        swap(c.c1, c.r1, c.c2, c.r2);
        EXPECT_EQ(phases, c.phases);
        EXPECT_FALSE(pressTaken);
        EXPECT_EQ(GM::phase(), MovePhase::Ready);
        GM::pause(true);
        EXPECT_EQ(GM::phase(), MovePhase::Locked);
        GM::onTilePress(0, 1);
        EXPECT_FALSE(GM::_atom1);
        GM::pause(false);
        EXPECT_EQ(GM::phase(), MovePhase::Ready);
        GM::reset();
    }
}

TEST_F(PlayTest, DragsThatStartNothingKeepTheSelection) {
    play({row(3), "3,3,16"}, {"012", "345"}, "", false);
    pointer(0, 0, rt::MouseEvent::MOUSE_DOWN);
    for (auto [c, r] : {std::pair{1, 1}, {0, 0}, {2, 0}}) pointer(c, r, rt::MouseEvent::MOUSE_OVER);  // diagonal, itself, too far
    pointer(2, 1, rt::MouseEvent::MOUSE_UP);  // a release over a caged cell keeps it
    EXPECT_EQ(GM::_atom1.get(), GM::atomAt(0, 0));
    EXPECT_DOUBLE_EQ(GM::tileAt(0, 0)->alpha(), 0.5);
    EXPECT_TRUE(sounds.empty());
    pointer(1, 0, rt::MouseEvent::MOUSE_OVER);  // a neighbour: the swap starts without a new press
    EXPECT_FALSE(GM::boardInputOn());
    EXPECT_DOUBLE_EQ(GM::tileAt(0, 0)->alpha(), 1);
}

// Runs formed by one swap: what stands where the swap moved a piece, the
// score of the move, and the board after the refill (colours scripted so
// that the refill forms nothing).
TEST_F(PlayTest, RunsOfThreeFourAndFiveAndTheirCrossing) {
    const struct {
        const char* name;
        std::vector<std::string> kinds;
        int c1, r1, c2, r2;  // press, then drag onto
        const char* refillColours;
        const char* after;
        int score;
    } cases[] = {
        {"three", {"001", "230", "452"}, 2, 0, 2, 1, "450", "450/231/452", 60},
        {"four, vertical swap: vertical blast", {"00103", "12012", "34534"}, 2, 0, 2, 1, "542", "54V23/12112/34534", 120},
        {"four, horizontal swap: horizontal blast", {"00010", "12301", "34534"}, 3, 0, 4, 0, "452", "452H1/12301/34534", 120},
        {"five: singularity", {"00100", "12012", "34534"}, 2, 0, 2, 1, "5452", "54S52/12112/34534", 200},
        // The moved piece completes a row and a column of three: an unstable
        // piece; only the unstable score remains.
        {"crossing of two runs of three", {"0010", "2304", "5405"}, 2, 0, 3, 0, "3521", "3521/2314/54U5", 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> codes(c.kinds.size(), row(static_cast<int>(c.kinds[0].size())));
        play(codes, c.kinds);
        refill(c.refillColours);
        swap(c.c1, c.r1, c.c2, c.r2);
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(top(), c.after);
        EXPECT_EQ(GM::_gameInfo->movesLeft(), 19);
        const bool plain = c.score == 60;
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "cascadeA"), plain ? 1 : 0) << "first-wave sound";
        EXPECT_TRUE(GM::boardInputOn());
        GM::reset();
    }
}

TEST_F(PlayTest, CascadesScoreWithTheMultiplierUpToItsCap) {
    for (const int cap : {5, 1}) {
        SCOPED_TRACE(cap);
        play({row(3), row(3), row(3)}, {"001", "230", "452"});
        References::configInfo["ScoreData"]["CascadeMultiplierMax"] = cap;
        LevelConfig::load();  // as a level start would
        // The refill lands 4 4 4 in row 0 (a run at multiplier 2), then 5 0 3.
        refill("444503");
        swap(2, 0, 2, 1);
        EXPECT_EQ(score(), cap == 5 ? 60 + 120 : 60 + 60);
        EXPECT_EQ(ScoreManager::cascadeMultiplier(), cap == 5 ? 3 : 1);
        EXPECT_EQ(top(), "503/231/452");
        GM::reset();
    }
}

// A run through a blocked piece: the blocker takes the hit and the piece
// stays; radiation and the smoke beside the run lose one level each.
TEST_F(PlayTest, BlockerTransitionsScoresAndCounters) {
    const struct {
        int code;        // cell (1,0)
        BlockerKind blockerAfter;
        int score;       // formation 60 + cage 100 + radiation 50 + smoke 100
        int cage1, cage2;
    } cases[] = {{17, BlockerKind::ForceCage1, 310, 1, 0},
                 {16, BlockerKind::None, 310, 0, 0},
                 {18, BlockerKind::Slime1, 210, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        play({"2," + std::to_string(c.code) + ",3,21", row(4), row(4)}, {"001.", "2304", "4525"});
        refill("53");
        swap(2, 0, 2, 1);
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(top(), "503./2314/4525") << "the blocked piece stays; new pieces fill around it";
        const Tile* blocked = GM::tileAt(1, 0);
        EXPECT_EQ(blocked->blocker() ? blocked->blocker()->type() : BlockerKind::None, c.blockerAfter);
        EXPECT_EQ(GM::tileAt(0, 0)->type(), TileKind::Radiation1);
        EXPECT_EQ(GM::tileAt(3, 0)->blocker()->type(), BlockerKind::Smoke1);
        EXPECT_FALSE(GM::tileAt(3, 0)->blocker()->isSetOnThisDestroy) << "cleared after the batch";
        auto& info = *GM::_gameInfo;
        EXPECT_EQ(info.getImpedimentCount("ForceCage_1"), c.cage1);
        EXPECT_EQ(info.getImpedimentCount("ForceCage_2"), c.cage2);
        EXPECT_EQ(info.getImpedimentCount("Radiation_1"), 1);
        EXPECT_EQ(info.getImpedimentCount("Radiation_2"), 0);
        EXPECT_EQ(info.getImpedimentCount("Smoke_5"), 1);
        EXPECT_EQ(info.getImpedimentCount("Smoke_6"), 0);
        GM::reset();
    }
}

TEST_F(PlayTest, TwoHitsOnADoubleSmokeInOneBatchTakeOneLevel) {
    craft({"3,21,3"}, {"0.0"});
    auto a = GM::_atoms[0][0], b = GM::_atoms[2][0];
    a->destroyType = b->destroyType = DestroyType::MATCH;
    TileManager::processDestroyedAtoms({a, b});
    EXPECT_EQ(GM::tileAt(1, 0)->blocker()->type(), BlockerKind::Smoke1);
    EXPECT_EQ(score(), 100);
    // A piece destroyed by a power-up does not hit the smoke beside it.
    GM::dispatchGameEvent("resetSmokeBlocker");
    craft({"3,20,3"}, {"0.0"});
    auto c = GM::_atoms[0][0];
    c->destroyType = DestroyType::POWER_UP;
    TileManager::processDestroyedAtoms({c});
    EXPECT_TRUE(GM::tileAt(1, 0)->blocker());
}

TEST_F(PlayTest, RefillFallsPastBlanksAndSlidesBelowBlockers) {
    const struct {
        const char* name;
        std::vector<std::string> codes, kinds;
        const char* after;
        int falling;
    } cases[] = {
        {"a piece falls past a blank cell; a new one enters at the top", {"3", "0", "3"}, {"0", ".", "."}, "1/./0", 2},
        {"a piece whose only empty cell below is blank stays", {"3", "0"}, {"0", "."}, "0/.", 0},
        // The cage in row 1 of column 1 has two empty cells below: one piece
        // of the left column slides into the lower one; nothing else moves.
        {"one sideways slide per blocker", {"3,3", "3,16", "3,3", "3,3"}, {"01", "21", "3.", "4."}, "01/.1/3./42", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        craft(c.codes, c.kinds);
        refill("1");
        AtomList falls = GM::createNewAtoms();
        EXPECT_EQ(static_cast<int>(falls.size()), c.falling);
        EXPECT_EQ(kinds(), c.after);
        for (const auto& a : falls) EXPECT_FALSE(a->ready());
        GM::reset();
    }
    // New pieces start as many rows above the board as there are new ones.
    craft({"3", "3", "3"}, {".", ".", "2"});
    refill("01");
    AtomList fresh = GM::createNewAtoms();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0]->y(), -2 * 66.0);
    EXPECT_EQ(fresh[0]->fallYEnd, 0.0);
    EXPECT_EQ(fresh[1]->y(), -1 * 66.0);
    EXPECT_EQ(fresh[1]->fallYEnd, 66.0);
}

TEST_F(PlayTest, FlasksLeaveFromTheBottomByTheirKind) {
    // Six colours with the flask at index 6, and four colours with the flask
    // at index 4: flasks are known by their kind, not by a fixed number.
    const struct {
        bool fourColours;
        char flask;
    } cases[] = {{false, 'a'}, {true, '4'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fourColours);
        const int index = c.fourColours ? 4 : 6;
        const std::string dropers = R"(,"dropers":[{"type":"DropFlask1","quantity":1,"typeIndex":)" +
                                    std::to_string(index) + "}]";
        std::string k0 = "001", k2 = std::string(1, c.flask) + (c.fourColours ? "12" : "52");
        play({row(3), row(3), row(3)}, {k0, "230", k2}, dropers, false);
        if (c.fourColours) {
            auto& details = DataModel::currentLevelInfo()->atomDetails;
            details.erase(details.begin() + 4, details.begin() + 6);  // blue green purple pink, then the flasks
            AtomSynthesizer::init(3, 3);
        }
        EXPECT_EQ(GM::getDropersToBlast().size(), 1u);
        refill("3330");
        swap(2, 0, 2, 1);
        EXPECT_EQ(GM::_gameInfo->dropers[0]->quantity(), 0);
        EXPECT_EQ(game.flaskQuantity.at(1), 0);
        EXPECT_EQ(GM::getDropersToBlast().size(), 0u);
        GM::reset();
    }
}

TEST_F(PlayTest, BoardWithoutMovesIsShuffled) {
    const struct {
        const char* name;
        std::vector<std::string> codes, kinds;
    } cases[] = {
        {"no exchange leaves a run", {row(3), row(3), row(3)}, {"012", "345", "012"}},
        // The only run-making exchange is (2,0) down to (2,1), whose right
        // neighbour is caged: the board counts as one without moves.
        {"only move beside a cage", {"3,3,3,16", row(4), row(4)}, {"0010", "2301", "4523"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        craft(c.codes, c.kinds);
        game.calls.clear();
        ASSERT_FALSE(GameInitializer::hasMoves());
        GM::checkMoves();
        EXPECT_TRUE(GameInitializer::hasMoves());
        EXPECT_TRUE(GameInitializer::getFormedGroups().empty());
        EXPECT_NE(std::find(game.calls.begin(), game.calls.end(), "doHostSequence shuffle 3"), game.calls.end());
        GM::reset();
    }
}

TEST_F(PlayTest, HintShowsTenSecondsAfterTheStart) {
    play({row(3), row(3)}, {"001", "230"}, "", false);
    const auto t0 = loop.now();
    loop.runUntil(t0 + 9999);
    EXPECT_FALSE(GM::tileAt(2, 0)->hinted() || GM::tileAt(0, 0)->hinted());
    loop.runUntil(t0 + 10000);
    // The first move's first run is row 0 of the exchanged board: the hint
    // shows its pieces where they stand now.
    EXPECT_TRUE(GM::tileAt(0, 0)->hinted());
    EXPECT_TRUE(GM::tileAt(1, 0)->hinted());
    EXPECT_FALSE(GM::_hintTimer->running());
    loop.runUntil(t0 + 30000);
    EXPECT_EQ(GM::_hintTiles.size(), 3u) << "the hint shows once per start of its timer";
}

TEST_F(PlayTest, LevelEndForEachGoalKind) {
    load(oneLevel({"3,3,3"}, R"(,"dropers":[{"type":"DropFlask1","quantity":12,"typeIndex":6}])"));
    const struct {
        const char* name;
        LevelKind type;
        int moves, score;
        std::vector<std::pair<const char*, int>> counters;
        bool over, bonus, result, won;
        int stars;
    } cases[] = {
        {"score level with moves left", LevelKind::Score, 5, 900, {}, false, false, false, false, 0},
        {"score level out of moves", LevelKind::Score, 0, 200, {}, true, true, false, false, 2},
        {"score level below the pass score", LevelKind::Score, 0, 99, {}, true, false, true, false, 0},
        {"smoke cleared with moves left", LevelKind::ClearSmoke, 3, 150, {{"Smoke_5", 0}}, true, true, false, false, 1},
        {"smoke left, out of moves", LevelKind::ClearSmoke, 0, 900, {{"Smoke_6", 1}}, true, false, true, false, 0},
        {"cages cleared", LevelKind::ClearForceCage, 2, 300, {{"ForceCage_1", 0}}, true, true, false, false, 3},
        {"radiation left", LevelKind::ClearRadiation, 4, 300, {{"Radiation_2", 1}}, false, false, false, false, 0},
        {"impediments: one smoke left", LevelKind::ClearImpediments, 0, 300, {{"Smoke_5", 1}}, true, false, true, false, 0},
        {"flasks still to bring down", LevelKind::Dropers, 0, 300, {}, true, false, true, false, 0},
        // A goal number of the level file that names no goal asks for
        // nothing: the level only ends when its moves are gone.
        {"unknown goal with moves left", static_cast<LevelKind>(9), 3, 900, {}, false, false, false, false, 0},
        {"unknown goal out of moves", static_cast<LevelKind>(9), 0, 900, {}, true, false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataModel::currentLevelInfo()->type = c.type;
        game.buildLevel();
        game.resultShown = false;
        auto& info = *GM::_gameInfo;
        for (const auto& [k, v] : c.counters) info.setImpedimentCount(k, v);
        info.setMovesLeft(c.moves);
        info.setScore(c.score);
        EXPECT_EQ(GM::evaluateLevel(false), c.over);
        EXPECT_EQ(info.bonusMode(), c.bonus);
        EXPECT_EQ(game.resultShown, c.result);
        if (c.bonus) {
            GM::powerTypes.clear();
            GM::evaluateLevel(true);
            EXPECT_TRUE(game.resultShown);
            EXPECT_TRUE(game.resultWon);
        }
        if (game.resultShown) {
            EXPECT_EQ(game.resultStars, c.stars);
        }
        if (c.type == LevelKind::Dropers) {
            EXPECT_EQ(game.resultConditions.at(0).conditionText(), "Bring down all 12 flasks");
            EXPECT_EQ(game.resultConditions.at(1).conditionText(), "Score at least 100 points");
        }
        GM::stopBonusTimer();
    }
    // After a bought extension a met goal does not end the level while moves are left.
    DataModel::currentLevelInfo()->type = LevelKind::ClearSmoke;
    game.buildLevel();
    GM::_gameInfo->hasExtended = true;
    GM::_gameInfo->setMovesLeft(2);
    EXPECT_FALSE(GM::evaluateLevel(false));
    GM::_gameInfo->setMovesLeft(-3);
    EXPECT_EQ(GM::_gameInfo->movesLeft(), 0) << "moves left never go below 0";
}

// The level state only decides; the engine plays the star sound, stops the
// level and starts the bonus or shows the result.
TEST_F(PlayTest, TheLevelStateDecidesAndTheEngineActsOnIt) {
    load(oneLevel({"3,3,3"}));
    game.buildLevel();
    std::vector<std::string> heard;
    EngineTrace::sink = [&heard](const rt::json::Value& v) {
        if (v["event"] == "sound" || v["event"] == "state") heard.push_back(v.value("id", v.value("state", "")));
    };
    auto& info = *GM::_gameInfo;
    GM::restartHintTimer();
    const struct {
        const char* name;
        int moves, score;
        bool showWin;
        LevelOutcome outcome;
        const char* starSound;
        int stars;
    } looks[] = {
        {"moves left: the first star's sound", 5, 150, false, LevelOutcome::GoOn, "star1", 0},
        {"out of moves with the goal met", 0, 250, false, LevelOutcome::Bonus, "star2", 2},
        {"the bonus runs, no result asked for", 0, 250, false, LevelOutcome::BonusRunning, nullptr, 2},
        {"the result after the bonus", 0, 250, true, LevelOutcome::Won, nullptr, 2},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        info.setMovesLeft(l.moves);
        info.setScore(l.score);
        const LevelDecision d = info.evaluate(l.showWin);
        EXPECT_EQ(d.outcome, l.outcome);
        EXPECT_EQ(d.over(), l.outcome != LevelOutcome::GoOn);
        EXPECT_STREQ(d.starSound ? d.starSound : "", l.starSound ? l.starSound : "");
        if (d.over()) {
            EXPECT_EQ(d.stars, l.stars);
        }
    }
    EXPECT_TRUE(info.bonusMode());
    EXPECT_TRUE(heard.empty()) << "the decision plays and traces nothing";
    EXPECT_FALSE(game.resultShown);
    EXPECT_TRUE(GM::_hintTimer->running()) << "the decision stops no timer";

    // Acted on: the sound, the level's stop and the result with 0 stars.
    game.buildLevel();
    heard.clear();
    GM::_gameInfo->setMovesLeft(3);
    GM::_gameInfo->setScore(120);
    EXPECT_FALSE(GM::evaluateLevel(false));
    EXPECT_EQ(heard, std::vector<std::string>{"star1"});
    GM::restartHintTimer();
    GM::_gameInfo->setMovesLeft(0);
    GM::_gameInfo->setScore(60);
    DataModel::currentLevelInfo()->type = LevelKind::ClearSmoke;
    GM::_gameInfo->setImpedimentCount("Smoke_5", 1);
    EXPECT_TRUE(GM::evaluateLevel(false));
    EXPECT_EQ(heard, (std::vector<std::string>{"star1", "lost"}));
    EXPECT_FALSE(GM::_hintTimer->running());
    EXPECT_TRUE(game.resultShown);
    EXPECT_FALSE(game.resultWon);
    EXPECT_EQ(game.resultStars, 0);
    ASSERT_EQ(game.resultConditions.size(), 2u);
    EXPECT_FALSE(game.resultConditions[0].pass());
}

TEST_F(PlayTest, BonusPlacesOnePowerUpEveryTwoSeconds) {
    play({row(3), row(3), row(3)}, {"012", "345", "120"}, "", false);
    GM::_gameInfo->setMovesLeft(3);
    auto powerUps = [] {
        int n = 0;
        for (const auto& column : GM::_atoms)
            for (const auto& a : column) n += a && a->isPowerUp();
        return n;
    };
    const auto t0 = loop.now();
    GM::addBonusPowerUps();  // three blasts, one placed at once
    EXPECT_EQ(powerUps(), 1);
    EXPECT_EQ(GM::_gameInfo->movesLeft(), 2);
    loop.runUntil(t0 + 1999);
    EXPECT_EQ(powerUps(), 1);
    loop.runUntil(t0 + 2000);
    EXPECT_EQ(powerUps(), 2);
    loop.runUntil(t0 + 4000);
    EXPECT_EQ(powerUps(), 3);
    EXPECT_EQ(GM::_gameInfo->movesLeft(), 0);
    EXPECT_TRUE(GM::powerTypes.empty());

    // Out of tries with kinds still waiting: they are dropped.
    GM::powerTypes = {PowerUpKind::Unstable, PowerUpKind::BlastVertical};
    GM::addToGridBonusPowerUps(GM::_totalCols * GM::_totalRows + 1);
    EXPECT_TRUE(GM::powerTypes.empty());
}

TEST_F(PlayTest, BonusListCostsTheMovesLeft) {
    load(oneLevel({"3"}));
    for (int m : {0, 1, 4, 6, 8, 13}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<PowerUpKind> list;
            GM::createBonusList(list, m);
            int cost = 0;
            for (PowerUpKind k : list) cost += k == PowerUpKind::Singularity ? 5 : k == PowerUpKind::Unstable ? 3 : 1;
            EXPECT_EQ(cost, m);
            if (m > 0) {
                EXPECT_TRUE(list.back() == PowerUpKind::BlastHorizontal || list.back() == PowerUpKind::BlastVertical);
            }
        }
    }
}

// A landed piece at the right end of a row run that also completes a
// column of three: it becomes an unstable piece, or a singularity when the
// row run was long enough for one; the neighbour chosen first for the row's
// power-up is destroyed with the run, without the match reason. The row of
// five scores its singularity formation twice: once as a run, once more
// when the unstable choice gives way to the singularity.
TEST_F(PlayTest, LandedCrossingsResolveTheirConflicts) {
    const struct {
        const char* row0;
        PowerUpKind kindAtEnd;
        int score;
    } cases[] = {
        {"10000", PowerUpKind::Unstable, 120 + 60 + 150 - 120},
        {"00000", PowerUpKind::Singularity, 200 + 60 + 150 - 150 + 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row0);
        craft({row(5), row(5), row(5)}, {c.row0, "12120", "21210"});
        ScoreManager::_cascadeMultiplier = 1;
        EXPECT_TRUE(rt::Random::script({0.9}));  // the row's blast, if any, is horizontal
        AtomPtr landed = GM::_atoms[4][0];
        AtomPtr neighbour = GM::_atoms[3][0];
        ASSERT_TRUE(GM::checkDestroy({landed}));
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(GM::atomAt(4, 0)->powerType(), c.kindAtEnd);
        EXPECT_FALSE(GM::atomAt(3, 0)->isPowerUp());
        ASSERT_FALSE(AtomMover::_animationMaps.empty());
        const auto& batch = AtomMover::_animationMaps.back()->atoms();
        EXPECT_NE(std::find(batch.begin(), batch.end(), neighbour), batch.end());
        EXPECT_TRUE(neighbour->destroyType.empty());
        EXPECT_EQ(std::find(batch.begin(), batch.end(), landed), batch.end());
        GM::reset();
    }
}

// Whatever the last activity of a move is, the settle step follows: a swap
// of two singularities starts nothing of its own here, and the move still
// ends with input back on.
TEST_F(PlayTest, EveryMoveThatStartsEnds) {
    play({row(3), row(3)}, {"012", "345"});
    GM::placePowerUp(GM::_atoms[0][0], PowerUpKind::Singularity);
    GM::placePowerUp(GM::_atoms[1][0], PowerUpKind::Singularity);
    swap(0, 0, 1, 0);
    EXPECT_TRUE(GM::boardInputOn());
    EXPECT_FALSE(GM::moveInProgress());
    EXPECT_EQ(GM::_gameInfo->movesLeft(), 19);
}

// Each power-up fired alone: the cells it takes, batch by batch, and its own
// score; flasks are never taken.
TEST_F(PlayTest, PowerUpsFiredAlone) {
    const std::string flask = R"(,"dropers":[{"type":"DropFlask1","quantity":1,"typeIndex":6}])";
    const struct {
        const char* name;
        std::vector<std::string> kinds;
        std::vector<std::tuple<int, int, PowerUpKind>> powerUps;  // col, row, kind
        std::vector<double> random;                       // scripted draws after the firing starts
        std::vector<std::string> batches;                 // the first destroy batches
        int points;
    } cases[] = {
        // A horizontal blast in a corner sweeps its row one cell per tick.
        {"horizontal blast", {"0123", "1230"}, {{0, 0, PowerUpKind::BlastHorizontal}}, {},
         {"[[0,0]]", "[[1,0]]", "[[2,0]]", "[[3,0]]"}, 50 + 3 * 20},
        // A vertical blast passes the flask in its column.
        {"vertical blast past a flask", {"01", "12", "a0", "21"}, {{0, 0, PowerUpKind::BlastVertical}}, {},
         {"[[0,0]]", "[[0,1]]", "[[0,3]]"}, 50 + 2 * 20},
        // The unstable piece takes its 3 x 3 block (8 pieces) and four of
        // the six others, drawn from the column-by-column candidates.
        {"unstable", {"01201", "12012", "20120"}, {{1, 1, PowerUpKind::Unstable}}, {0.0, 0.99, 0.5, 0.0},
         {"[[1,1]]", "[[0,0],[2,0],[0,2],[2,2],[1,0],[0,1],[2,1],[1,2],[3,0],[4,2],[4,0],[3,1]]"}, 50 + 12 * 20},
        // Two blasts in one batch sweep at once, each its own row.
        {"two blasts at once", {"012", "120", "201"},
         {{0, 0, PowerUpKind::BlastHorizontal}, {0, 2, PowerUpKind::BlastHorizontal}}, {},
         {"[[0,0],[0,2]]", "[[1,0]]", "[[1,2]]", "[[2,0]]", "[[2,2]]"}, 2 * 50 + 4 * 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> codes(c.kinds.size(), row(static_cast<int>(c.kinds[0].size())));
        play(codes, c.kinds, flask, false);
        std::vector<std::pair<int, int>> cells;
        for (auto [col, r, kind] : c.powerUps) {
            GM::placePowerUp(GM::_atoms[col][r], kind);
            cells.emplace_back(col, r);
        }
        EXPECT_TRUE(rt::Random::script(c.random));
        fire(cells);
        ASSERT_GE(batches.size(), c.batches.size());
        EXPECT_EQ(std::vector<std::string>(batches.begin(), batches.begin() + static_cast<long>(c.batches.size())),
                  c.batches);
        EXPECT_EQ(triggerPoints, c.points);
        EXPECT_EQ(AtomMover::_blastMapsH.size() + AtomMover::_blastMapsV.size(), 0u);
        EXPECT_TRUE(GM::boardInputOn());
        GM::reset();
    }
}

TEST_F(PlayTest, SingularitySwappedWithAColourTakesThatColour) {
    play({row(4), row(4), row(4)}, {"S201", "1020", "2103"}, "", false);
    GM::placePowerUp(GM::_atoms[0][0], PowerUpKind::Singularity);
    refill("0123450");
    swap(0, 0, 1, 0);
    ASSERT_GE(batches.size(), 2u);
    EXPECT_EQ(batches[0], "[[1,0]]");
    // The colour's pieces column by column, then the 3 x 3 block's others.
    EXPECT_EQ(batches[1], "[[0,0],[0,2],[2,1],[0,1],[2,0],[1,1]]");
    EXPECT_EQ(triggerPoints, 3 * 30 + 3 * 20);
    EXPECT_EQ(GM::_gameInfo->movesLeft(), 19);
}

TEST_F(PlayTest, RandomPowerUpsAvoidCagesAndPowerUps) {
    craft({"16,17,3,18"}, {"0123"});
    GM::placePowerUp(GM::_atoms[2][0], PowerUpKind::Unstable);
    // Only the slimed piece qualifies, whatever is drawn.
    for (double r : {0.0, 0.99}) {
        EXPECT_TRUE(rt::Random::script({r}));
        GM::createRandomPowerUpFromAtom(PowerUpKind::BlastVertical);
    }
    EXPECT_EQ(GM::atomAt(3, 0)->powerType(), PowerUpKind::BlastVertical);
    EXPECT_FALSE(GM::atomAt(0, 0)->isPowerUp());
    EXPECT_FALSE(GM::atomAt(1, 0)->isPowerUp());
    EXPECT_EQ(GM::atomAt(2, 0)->powerType(), PowerUpKind::Unstable);
}

TEST_F(PlayTest, TimeLevelsCountDownEachSecondToTheirResult) {
    load(oneLevel({row(3), row(3)}));
    DataModel::currentLevelInfo()->moves = 0;
    DataModel::currentLevelInfo()->time = 3;
    game.startLevel();
    const auto t0 = loop.now();
    EXPECT_EQ(GM::_gameInfo->timeLeft(), 3);
    EXPECT_EQ(game.movesOrTimeText, "0:03");
    loop.runUntil(t0 + 999);
    EXPECT_EQ(GM::_gameInfo->timeLeft(), 3);
    loop.runUntil(t0 + 1000);
    EXPECT_EQ(GM::_gameInfo->timeLeft(), 2);
    EXPECT_FALSE(game.resultShown);
    loop.runUntil(t0 + 3000);
    EXPECT_EQ(GM::_gameInfo->timeLeft(), 0);
    EXPECT_FALSE(GM::boardInputOn());
    EXPECT_TRUE(game.resultShown) << "out of time below the pass score: the result follows at once";
    EXPECT_FALSE(game.resultWon);
    EXPECT_FALSE(GM::_timeoutTimer->running());
}

} // namespace
} // namespace quarklab::test

namespace quarklab::test {
namespace {

// Two power-ups swapped together: the destroy batches in order, the
// conversion queue's entries (where each went and when it was taken) and
// the power-ups' own scores.
TEST_F(PlayTest, PowerUpCombinations) {
    using PT = PowerUpKind;
    const struct {
        const char* name;
        std::vector<std::tuple<int, int, PowerUpKind>> powerUps;  // col, row, kind
        int c1, r1, c2, r2;                               // the swap
        std::vector<double> random;                       // draws from the swap on
        std::vector<std::string> batches;                 // the first destroy batches
        std::vector<std::string> queue;                   // fired power-ups and queue entries, in order
        int points;
    } cases[] = {
        // The carrier sweeps its row and its column; the partner is taken and fires nothing.
        {"blast + blast", {{1, 2, PT::BlastHorizontal}, {2, 2, PT::BlastVertical}}, 1, 2, 2, 2, {},
         {"[[2,2]]", "[[1,2],[3,2]]", "[[2,1],[2,3]]", "[[0,2],[4,2]]", "[[2,0],[2,4]]"},
         {"fire 16[2,2]"}, 260},
        // Diagonals, both sweeps, then the four converted blasts as one entry
        // at the front, taken after the sweeps; they fire together.
        {"blast + unstable", {{1, 2, PT::Unstable}, {2, 2, PT::BlastHorizontal}}, 1, 2, 2, 2,
         {0, 0, 0, 0, 0, 0, 0, 0}, {"[[2,2]]", "[[1,1],[3,1],[1,3],[3,3]]", "[[1,2],[3,2]]", "[[2,1],[2,3]]", "[[0,2],[4,2]]",
         "[[2,0],[2,4]]", "[[0,0],[0,1],[0,3],[0,4]]"},
         {"fire 32[2,2]", "front [[0,0],[0,1],[0,3],[0,4]]", "fire 16[2,2]", "take [[0,0],[0,1],[0,3],[0,4]]",
         "fire 1[0,0]", "fire 1[0,1]", "fire 1[0,3]", "fire 1[0,4]"}, 570},
        // The 5 x 5 square clipped at the corner; four conversions, each its own
        // entry at the end, the last converted taken first.
        {"unstable + unstable", {{0, 0, PT::Unstable}, {1, 0, PT::Unstable}}, 0, 0, 1, 0,
         {0, 0, 0, 0}, {"[[1,0]]", "[[0,0],[0,1],[0,2],[1,1],[1,2],[2,0],[2,1],[2,2],[3,0],[3,1],[3,2]]", "[[1,4]]"},
         {"fire 256[1,0]", "end [[0,3]]", "end [[0,4]]", "end [[1,3]]", "end [[1,4]]", "take [[1,4]]",
         "take [[1,3]]", "fire 1024[1,4]", "fire 1024[1,3]", "take [[0,4]]", "take [[0,3]]",
         "fire 1024[0,4]", "fire 1024[0,3]"}, 490},
        // Every piece of the blast's colour becomes a blast (the partner keeps
        // its direction); one fires at once, the singularity goes to the front.
        {"blast + singularity", {{1, 2, PT::Singularity}, {2, 2, PT::BlastVertical}}, 1, 2, 2, 2,
         std::vector<double>(18, 0.0), {"[[0,1]]", "[[1,1]]"},
         {"end [[0,4]]", "end [[1,0]]", "end [[1,2]]", "end [[1,3]]", "end [[3,1]]", "end [[3,4]]",
         "end [[4,0]]", "end [[4,3]]", "front [[2,2]]", "fire 1[0,1]", "take [[4,3]]", "fire 1[4,3]",
         "take [[4,0]]", "take [[3,4]]", "fire 1[4,0]", "fire 1[3,4]", "take [[3,1]]", "fire 1[3,1]",
         "take [[1,3]]", "fire 1[1,3]", "take [[1,2]]", "take [[1,0]]", "take [[0,4]]", "take [[2,2]]",
         "fire 2[1,2]", "fire 1[1,1]", "fire 1[0,4]", "fire 64[2,3]"}, 440},
        // As above with unstable pieces; the singularity ends with its square.
        {"unstable + singularity", {{1, 2, PT::Unstable}, {2, 2, PT::Singularity}}, 2, 2, 1, 2,
         std::vector<double>(9, 0.0), {"[[0,0]]", "[[1,1],[1,0],[0,1]]"},
         {"end [[0,3]]", "end [[2,1]]", "end [[2,2]]", "end [[2,4]]", "end [[3,0]]", "end [[3,3]]",
         "end [[4,2]]", "front [[1,2]]", "fire 2048[0,0]", "take [[4,2]]", "take [[3,3]]", "fire 2048[4,2]",
         "fire 2048[3,3]", "take [[3,0]]", "take [[2,4]]", "take [[2,2]]", "fire 2048[3,0]", "take [[2,1]]",
         "fire 2048[2,4]", "fire 2048[2,2]", "fire 2048[2,1]", "take [[0,3]]", "take [[1,2]]",
         "fire 2048[0,3]", "fire 512[1,4]"}, 820},
        // Colours 0, 4 and 3 (a flask is drawn and refused); colour 0 glides
        // in with the partner, the 7 x 7 square takes the rest; nothing fires.
        {"singularity + singularity", {{1, 2, PT::Singularity}, {2, 2, PT::Singularity}}, 1, 2, 2, 2,
         {0.75, 0.05, 0.45, 0.35}, {
         "[[0,1],[0,2],[0,4],[1,0],[1,1],[1,3],[1,4],[2,0],[2,2],[2,3],[3,1],[3,2],[3,4],[4,0],[4,1],[4,3],[4,4]]"},
         {}, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play({row(5), row(5), row(5), row(5), row(5)}, {"01201", "12012", "20120", "01201", "12012"}, "", false);
        for (auto [col, r, kind] : c.powerUps) GM::placePowerUp(GM::_atoms[col][r], kind);
        EXPECT_TRUE(rt::Random::script(c.random));
        swap(c.c1, c.r1, c.c2, c.r2);
        ASSERT_GE(batches.size(), c.batches.size());
        EXPECT_EQ(std::vector<std::string>(batches.begin(), batches.begin() + static_cast<long>(c.batches.size())),
                  c.batches);
        EXPECT_EQ(queueOps, c.queue);
        EXPECT_EQ(triggerPoints, c.points);
        EXPECT_TRUE(GM::_queuedAtoms.empty());
        EXPECT_TRUE(GM::boardInputOn());
        GM::reset();
    }
}

// Two singularities asked for more colours than the list holds: every
// colour is drawn in, the draw ends, and the final square is the carrier.
TEST_F(PlayTest, SingularityPairColourDrawIsBounded) {
    play({row(5), row(5), row(5), row(5), row(5)}, {"01201", "12012", "20120", "01201", "12012"}, "", false);
    References::configInfo["ComboData"]["SingularitySingularityTypeCount"] = 99;
    LevelConfig::load();
    GM::placePowerUp(GM::_atoms[1][2], PowerUpKind::Singularity);
    GM::placePowerUp(GM::_atoms[2][2], PowerUpKind::Singularity);
    EXPECT_TRUE(rt::Random::script(std::vector<double>(4, 0.7)));  // flasks only: refused until the draws run out
    swap(1, 2, 2, 2);
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches[0], "[[2,2]]");
    EXPECT_EQ(triggerPoints, (23 + 1) * 20);  // 23 pieces drawn in; the square holds the carrier alone
    EXPECT_TRUE(GM::boardInputOn());
}

// The in-game boosters through the cell handlers: what each acts on, what
// it consumes, the mode left armed and the moves.
TEST_F(PlayTest, BoostersInPlay) {
    const struct {
        const char* name;
        std::vector<std::string> codes, kinds;
        BoosterMode mode;
        std::vector<int> action;  // a press (C R) or a swap (C1 R1 C2 R2)
        std::vector<std::string> consumed;
        BoosterMode modeAfter;
        int movesLeft;
        std::string top;            // the crafted rows afterwards ("" skips)
        std::string draws = "3";    // the refill colours
    } cases[] = {
        // A swap that forms nothing stands and costs a Switch, not a move.
        {"free swap", {"3,3,3", "3,3,3"}, {"012", "120"}, BoosterMode::Swap, {0, 0, 1, 0}, {"Switch"},
         BoosterMode::Normal, 20, "102/120"},
        // A swap that forms a run is an ordinary move; the Switch stays armed.
        {"swap forming a run", {"3,3,3", "3,3,3"}, {"010", "101"}, BoosterMode::Swap, {1, 0, 1, 1}, {},
         BoosterMode::Swap, 19, ""},
        // A force cage loses a level; the piece stays.
        {"cage", {"17,3,3", "3,3,3"}, {"012", "120"}, BoosterMode::Break, {0, 0}, {"Atom Smasher"},
         BoosterMode::Normal, 20, "012/120"},
        // Slime: nothing breaks, but the booster is spent; the refill finds
        // nothing to drop.
        {"slime", {"18,3,3", "3,3,3"}, {"012", "120"}, BoosterMode::Break, {0, 0}, {"Atom Smasher"},
         BoosterMode::Normal, 20, "012/120"},
        // A flask is an ordinary press.
        {"flask", {"3,3,3", "3,3,3"}, {"a12", "120"}, BoosterMode::Break, {0, 0}, {},
         BoosterMode::Break, 20, "a12/120"},
        // A plain piece is destroyed and refilled (colour 3 drawn); its
        // radiation cell is cleaned, and scores nothing: no swap since
        // start-up has set the multiplier yet.
        {"piece", {"3,3,3", "3,1,3"}, {"012", "120"}, BoosterMode::Break, {1, 1}, {"Atom Smasher"},
         BoosterMode::Normal, 20, "032/110"},
        // The piece falling into the broken cell completes row 1; the run
        // scores at the multiplier 0 of a game without a swap yet.
        {"run after a first break", {"3,3,3", "3,3,3"}, {"010", "121"}, BoosterMode::Break, {1, 1},
         {"Atom Smasher"}, BoosterMode::Normal, 20, "454/030", "3454"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.codes, c.kinds);
        std::vector<std::string> consumed;
        GM::consumeBooster = [&consumed](const std::string& type) { consumed.push_back(type); };
        GM::boosterMode = c.mode;
        refill(c.draws);
        if (c.action.size() == 4) {
            swap(c.action[0], c.action[1], c.action[2], c.action[3]);
        } else {
            pointer(c.action[0], c.action[1], rt::MouseEvent::MOUSE_DOWN);
            settle();
        }
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(GM::boosterMode, c.modeAfter);
        EXPECT_EQ(GM::_gameInfo->movesLeft(), c.movesLeft);
        if (!c.top.empty()) EXPECT_EQ(top(), c.top);
        if (std::string(c.name) == "cage") EXPECT_EQ(GM::tileAt(0, 0)->blocker()->type(), BlockerKind::ForceCage1);
        if (std::string(c.name) == "flask") EXPECT_EQ(GM::_atom1.get(), GM::atomAt(0, 0));
        // Before the first swap since start-up the multiplier is 0: the
        // cage clear scores, the radiation clear does not.
        if (std::string(c.name) == "cage") EXPECT_EQ(score(), 100);
        if (std::string(c.name) == "piece" || std::string(c.name) == "run after a first break") EXPECT_EQ(score(), 0);
        if (std::string(c.name) == "slime") EXPECT_EQ(GM::tileAt(0, 0)->blocker()->type(), BlockerKind::Slime1);
        GM::consumeBooster = nullptr;
        GM::boosterMode = BoosterMode::Normal;
        GM::reset();
    }
}

} // namespace
} // namespace quarklab::test

namespace quarklab::test {
namespace {

// The board-wide listeners: subscription order, a second subscription
// ignored, and a dispatch that calls only those subscribed when it began
// and not removed since, whatever its listeners change on the way.
TEST(GameManagerEvents, ListenersRunInOrderAndChangesDuringADispatchWaitForTheNext) {
    std::vector<std::string> calls;
    rt::Callback a, b, c, late;
    a = rt::Callback::fromFunction([&](rt::Event&) {
        calls.push_back("a");
        GM::removeEventListener("ev", b);   // b is skipped by this dispatch
        GM::addEventListener("ev", late);   // late runs from the next one
        GM::addEventListener("ev", b);      // b subscribes again, at the end
    });
    b = rt::Callback::fromFunction([&](rt::Event&) { calls.push_back("b"); });
    c = rt::Callback::fromFunction([&](rt::Event&) { calls.push_back("c"); });
    late = rt::Callback::fromFunction([&](rt::Event&) { calls.push_back("late"); });
    GM::addEventListener("ev", a);
    GM::addEventListener("ev", b);
    GM::addEventListener("ev", c);
    GM::addEventListener("ev", a);  // already there
    GM::dispatchGameEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    GM::removeEventListener("ev", a);
    GM::dispatchGameEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "late", "b"}));

    // Released during a dispatch: that dispatch ends, later ones call nobody.
    calls.clear();
    rt::Callback releasing = rt::Callback::fromFunction([&](rt::Event&) {
        calls.push_back("release");
        GM::releaseDispatcher();
    });
    GM::releaseDispatcher();
    GM::addEventListener("ev", releasing);
    GM::addEventListener("ev", c);
    GM::dispatchGameEvent("ev");
    GM::dispatchGameEvent("ev");
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "c"}));
    GM::releaseDispatcher();
}

} // namespace
} // namespace quarklab::test
