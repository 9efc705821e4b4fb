// Cells, blockers, flask counters, board building, the run scan and the
// move finder.

#include "subApplications/quarklab/EngineTestSupport.hpp"

#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/events/GameEvent.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"

namespace quarklab::test {
namespace {

using GM = GameManager;

TEST_F(EngineTest, EveryBoardCodeGivesItsCellBlockerCounterAndPiece) {
    // One row holding the 22 codes in order.
    std::string codes;
    for (int i = 0; i < 22; ++i) codes += (i ? "," : "") + std::to_string(i);
    load(oneLevel({codes}));
    game.buildLevel();
    const struct {
        int cell, blocker;
    } expected[22] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 1},
                      {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}};
    ASSERT_EQ(GM::_totalCols, 22);
    ASSERT_EQ(GM::_totalRows, 1);
    for (int code = 0; code < 22; ++code) {
        const Tile* t = GM::tileAt(code, 0);
        EXPECT_EQ(kindCode(t->type()), expected[code].cell) << "code " << code;
        EXPECT_EQ(t->blocker() ? kindCode(t->blocker()->type()) : 0, expected[code].blocker) << "code " << code;
        const bool holdsPiece = expected[code].cell != TileType::BLANK &&
                                expected[code].blocker != BlockerType::SMOKE_1 && expected[code].blocker != BlockerType::SMOKE_2;
        EXPECT_EQ(GM::atomAt(code, 0) != nullptr, holdsPiece) << "code " << code;
        EXPECT_EQ(t->x(), code * 66.0);  // TileWidth 64 + TileBuffer 2
    }
    auto& info = *GM::_gameInfo;
    // Radiation 1: codes 1, 4..9; radiation 2: 2, 10..15; slime not counted.
    const std::pair<const char*, int> counters[] = {{"Radiation_1", 7}, {"Radiation_2", 7}, {"ForceCage_1", 3},
                                                    {"ForceCage_2", 3}, {"Smoke_5", 3},     {"Smoke_6", 3}};
    for (const auto& [key, n] : counters) EXPECT_EQ(info.getImpedimentCount(key), n) << key;
    EXPECT_EQ(info.impedimentCounters().size(), 6u);
}

TEST_F(EngineTest, CheckBoardNamesTheFirstCellTheBuilderWouldGuessAt) {
    load(oneLevel({"3"}));
    using Board = std::vector<std::vector<std::string>>;
    const struct {
        Board board;
        const char* fault;  // nullptr: the board is taken
    } cases[] = {
        {{{"3", "21"}, {"0", "3"}}, nullptr},
        {{}, "the board has no rows"},
        {{{"3", "3"}, {"3"}}, "board row 1 has 1 codes, row 0 has 2"},
        {{{"3", "x"}}, "board row 0 column 1: code \"x\" names no board combination"},
        {{{"3"}, {"22"}}, "board row 1 column 0: code \"22\" names no board combination"},
        {{{"-1"}}, "code \"-1\" names no board combination"},
        {{{""}}, "code \"\" names no board combination"},
    };
    for (const auto& c : cases) {
        const auto checked = GameInitializer::checkBoard(c.board);
        if (!c.fault) {
            EXPECT_TRUE(checked.ok()) << checked.error().describe();
            continue;
        }
        ASSERT_FALSE(checked.ok()) << c.fault;
        EXPECT_NE(checked.error().describe().find(c.fault), std::string::npos) << checked.error().describe();
    }
}

// An entry of "BoardCombinations" whose numbers name no cell or blocker
// kind is refused by the check and builds a hole, as an unknown code does.
TEST_F(EngineTest, CombinationsOutsideTheKindsNameNoCell) {
    load(oneLevel({"3"}));
    auto& table = References::configInfo["BoardCombinations"];
    const std::size_t first = table.size();
    for (const char* entry : {"4_0", "3_7", "-1_0", "3_-1", "3_1"}) table.push_back(entry);
    for (std::size_t i = first; i < first + 4; ++i) {
        const std::string code = std::to_string(i);
        SCOPED_TRACE(table[i].get<std::string>());
        const auto checked = GameInitializer::checkBoard({{"3", code}});
        ASSERT_FALSE(checked.ok());
        EXPECT_NE(checked.error().describe().find("code \"" + code + "\" names no board combination"), std::string::npos)
            << checked.error().describe();
        DataModel::currentLevelInfo()->board = {{"3", code}};
        game.buildLevel();
        EXPECT_EQ(GM::tileAt(1, 0)->type(), TileKind::Blank);
        EXPECT_FALSE(GM::tileAt(1, 0)->blocker());
        EXPECT_FALSE(GM::atomAt(1, 0));
    }
    // The last one names a plain cell with a single cage.
    DataModel::currentLevelInfo()->board = {{"3", std::to_string(first + 4)}};
    EXPECT_TRUE(GameInitializer::checkBoard(DataModel::currentLevelInfo()->board).ok());
    game.buildLevel();
    EXPECT_EQ(GM::tileAt(1, 0)->type(), TileKind::Plain);
    ASSERT_TRUE(GM::tileAt(1, 0)->blocker());
    EXPECT_EQ(GM::tileAt(1, 0)->blocker()->type(), BlockerKind::ForceCage1);
}

TEST_F(EngineTest, ShippedFirstLevelIsARingOfHoles) {
    ASSERT_TRUE(HeadlessGame::loadDefinitions(shippedData("configInfo.json"), shippedData("gameInfo.json")).ok());
    ASSERT_TRUE(HeadlessGame::selectLevel(1, 1).ok());
    game.buildLevel();
    int blank = 0, plain = 0, pieces = 0;
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            blank += GM::tileAt(c, r)->type() == TileKind::Blank;
            plain += GM::tileAt(c, r)->type() == TileKind::Plain;
            pieces += GM::atomAt(c, r) != nullptr;
        }
    EXPECT_EQ(GM::_totalCols, 9);
    EXPECT_EQ(GM::_totalRows, 9);
    EXPECT_EQ(blank, 32);
    EXPECT_EQ(plain, 49);
    EXPECT_EQ(pieces, 49);
    EXPECT_TRUE(GM::_gameInfo->impedimentCounters().empty());
}

TEST_F(EngineTest, RestartReusesCellsAndResetsTheirBlockers) {
    load(oneLevel({"17,3,3", "3,3,3", "3,3,3"}));
    game.buildLevel();
    Tile* first = GM::tileAt(0, 0);
    ASSERT_TRUE(first->blocker());
    DataModel::currentLevelInfo()->board[0][0] = "3";
    GM::_gameInfo.reset();
    game.buildLevel();  // new cells asked for: the array is reused cell by cell
    EXPECT_EQ(GM::tileAt(0, 0), first);
    EXPECT_EQ(first->blocker(), nullptr);
    EXPECT_EQ(GM::_gameInfo->getImpedimentCount("ForceCage_2"), 0);
}

TEST_F(EngineTest, CellInputFollowsTypeBlockerAndBoardEvents) {
    craft({"0,3,20"}, {".0."});
    Tile* blank = GM::tileAt(0, 0);
    Tile* plain = GM::tileAt(1, 0);
    Tile* smoke = GM::tileAt(2, 0);
    EXPECT_FALSE(blank->inputEnabled());
    EXPECT_TRUE(plain->inputEnabled());
    GM::enableTiles(false);
    EXPECT_FALSE(plain->inputEnabled());
    EXPECT_FALSE(GM::boardInputOn());
    // A cleared blocker makes its cell pressable before the rest of the board.
    smoke->setBlocker(nullptr);
    EXPECT_TRUE(smoke->inputEnabled());
    EXPECT_FALSE(plain->inputEnabled());
    GM::enableTiles(true);
    EXPECT_FALSE(blank->inputEnabled()) << "a hole never takes input";
    EXPECT_TRUE(plain->inputEnabled());
    EXPECT_EQ(game.calls.back(), "enableCloseGameButton");
}

TEST_F(EngineTest, SmokeResetClearsOnlySmokeFlags) {
    craft({"20,21,17,18"}, {"..00"});
    for (int c = 0; c < 4; ++c) GM::tileAt(c, 0)->blocker()->isSetOnThisDestroy = true;
    GM::dispatchGameEvent(GameEvent::BLOCKER_SMOKE_RESET);
    EXPECT_FALSE(GM::tileAt(0, 0)->blocker()->isSetOnThisDestroy);
    EXPECT_FALSE(GM::tileAt(1, 0)->blocker()->isSetOnThisDestroy);
    EXPECT_TRUE(GM::tileAt(2, 0)->blocker()->isSetOnThisDestroy);
    EXPECT_TRUE(GM::tileAt(3, 0)->blocker()->isSetOnThisDestroy);
}

TEST_F(EngineTest, CellEffectStepsHoldEachFrameForDelayOverMainSpeedCalls) {
    craft({"3"}, {"0"});
    Tile* t = GM::tileAt(0, 0);
    t->setDelay(40);
    std::vector<int> frames;
    for (int i = 0; i < 12; ++i) frames.push_back(t->getNextBlitCurrentFrame("", 3));
    // The counter starts at 0, which equals no delay but 0: frame 0 for
    // calls 1..4, frame 1 from call 5, held at the last frame.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST_F(EngineTest, GroupsAreKeptByIdentity) {
    craft({"3"}, {"0"});
    Atom& a = *GM::_atoms[0][0];
    auto run = std::make_shared<AtomList>(AtomList{GM::_atoms[0][0]});
    a.addGroup(run);
    a.addGroup(run);
    a.addGroup(std::make_shared<AtomList>(*run));
    EXPECT_EQ(a.groups().size(), 2u);
}

TEST_F(EngineTest, FlaskCountersAreShownByTypeAndHiddenByPosition) {
    load(oneLevel({"3,3,3"}, R"(,"dropers":[{"type":"DropFlask2","quantity":3,"typeIndex":7}])"));
    game.buildLevel();
    ASSERT_EQ(GM::_gameInfo->dropers.size(), 1u);
    const auto& d = *GM::_gameInfo->dropers[0];
    EXPECT_EQ(d.quantityOnStage, 0);
    EXPECT_EQ(game.flaskQuantity.at(2), 3);
    // Entry 0 shows the counter its type names; positions 1 and 2 hide
    // counters 2 and 3.
    std::vector<std::string> flaskCalls;
    for (const auto& c : game.calls)
        if (c.rfind("toggleFlaskVisibility", 0) == 0 || c.rfind("setFlaskQuantity", 0) == 0) flaskCalls.push_back(c);
    EXPECT_EQ(flaskCalls, (std::vector<std::string>{"setFlaskQuantity 2 3 3", "toggleFlaskVisibility 2 true",
                                                    "toggleFlaskVisibility 2 false", "toggleFlaskVisibility 3 false"}));
    // A piece is a flask exactly when a counter has its type.
    auto probe = AtomSynthesizer::createAtom(true, 0, 0, 0, 0);
    probe->setType(7);
    EXPECT_TRUE(Atom::isDropper(*probe));
    probe->setType(6);
    EXPECT_FALSE(Atom::isDropper(*probe));

    GM::reset();
    load(oneLevel({"3,3,3"}));
    game.flaskVisible.clear();
    game.buildLevel();
    EXPECT_TRUE(GM::_gameInfo->dropers.empty());
    EXPECT_EQ(game.flaskVisible, (std::map<int, bool>{{1, false}, {2, false}, {3, false}}));
}

TEST_F(EngineTest, RunScanOrderAndWhatFormsRuns) {
    // Vertical runs first (column by column), then horizontal (row by row).
    // Flasks form no run; the singularity type does; caged and slimed
    // pieces count.
    craft({"3,3,3,3,3", "3,3,3,3,3", "3,18,16,3,3", "3,3,3,3,3"},
          {"00001",
           "1aaa1",
           "2SSS1",
           "2aa3a"});
    auto groups = GameInitializer::getFormedGroups();
    ASSERT_EQ(groups.size(), 3u);
    auto at = [](const Group& g, int i) { return std::make_pair((*g)[i]->col, (*g)[i]->row); };
    EXPECT_EQ(groups[0]->size(), 3u);  // column 4, rows 0..2
    EXPECT_EQ(at(groups[0], 0), std::make_pair(4, 0));
    EXPECT_EQ(groups[1]->size(), 4u);  // row 0, columns 0..3
    EXPECT_EQ(at(groups[1], 0), std::make_pair(0, 0));
    EXPECT_EQ(groups[2]->size(), 3u);  // row 2: the singularities, over slime and cage
    EXPECT_EQ(at(groups[2], 0), std::make_pair(1, 2));
}

TEST_F(EngineTest, RunsAreFoundOnWideAndTallBoards) {
    craft({row(7), row(7), row(7)}, {"0120011", "1201122", "0000201"});
    auto wide = GameInitializer::getFormedGroups();
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0]->size(), 4u);
    GM::reset();
    craft({row(2), row(2), row(2), row(2), row(2), row(2)}, {"01", "10", "11", "01", "21", "20"});
    auto tall = GameInitializer::getFormedGroups();
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_EQ(tall[0]->front()->row, 2);
    EXPECT_EQ(tall[0]->size(), 3u);
}

// The greedy player's candidates: every exchange of two free pieces that
// leaves a run or moves a power-up, in board order; a caged neighbour rules
// nothing out here.
TEST_F(EngineTest, CandidateMovesAreTheExchangesThatRunOrMoveAPowerUp) {
    const struct {
        const char* name;
        std::vector<std::string> codes, kinds;
        bool powerUpAtOrigin;
        std::vector<std::vector<int>> moves;
    } cases[] = {
        {"cage beside a downward exchange", {"3,3,3,16", "3,3,3,3"}, {"0010", "2301"}, false, {{2, 0, 2, 1}}},
        {"slimed piece", {"3,3,3", "3,3,18"}, {"001", "230"}, false, {}},
        {"nothing forms", {"3,3,3", "3,3,3"}, {"012", "345"}, false, {}},
        {"power-up", {"3,3,3", "3,3,3"}, {"012", "345"}, true, {{0, 0, 1, 0}, {0, 0, 0, 1}}},
        {"two runs, board order", {"3,3,3,3", "3,3,3,3"}, {"0010", "2301"}, false, {{2, 0, 3, 0}, {2, 0, 2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        craft(c.codes, c.kinds);
        if (c.powerUpAtOrigin) GM::placePowerUp(GM::_atoms[0][0], PowerUpKind::Unstable);
        std::vector<std::vector<int>> moves;
        for (const auto& m : GameInitializer::candidateMoves()) {
            moves.push_back({m.col1, m.row1, m.col2, m.row2});
            EXPECT_EQ(m.groups.empty(), c.powerUpAtOrigin);
        }
        EXPECT_EQ(moves, c.moves);
        GM::reset();
    }
}

TEST_F(EngineTest, MoveFinderCountsOnlyExchangesThePlayerCanMake) {
    const struct {
        const char* name;
        std::vector<std::string> codes;
        std::vector<std::string> kinds;
        bool hasMove;
        int col1, row1, col2, row2;
    } cases[] = {
        // Exchanging (2,0) with (2,1) makes the row 0 run.
        {"plain exchange downwards", {"3,3,3", "3,3,3"}, {"001", "230"}, true, 2, 0, 2, 1},
        // The only exchange moves a caged piece: not a move.
        {"caged piece", {"3,3,3", "3,3,16"}, {"001", "230"}, false, 0, 0, 0, 0},
        // The only exchange moves a slimed piece: not a move.
        {"slimed piece", {"3,3,3", "3,3,18"}, {"001", "230"}, false, 0, 0, 0, 0},
        // Right before down at each cell, columns first.
        {"scan order", {"3,3,3,3", "3,3,3,3"}, {"0010", "2301"}, true, 2, 0, 3, 0},
        // A cage to the right also rules out the downward exchange, and a
        // cage below the exchange to the right.
        {"cage beside a downward exchange", {"3,3,3,16", "3,3,3,3"}, {"0010", "2301"}, false, 0, 0, 0, 0},
        {"cage below a rightward exchange", {"3,3,3,3", "3,3,16,3"}, {"0010", "2345"}, false, 0, 0, 0, 0},
        // A downward exchange with a cage one column further on.
        {"cage two columns away", {"3,3,3,3,16", "3,3,3,3,3"}, {"00131", "23045"}, true, 2, 0, 2, 1},
        // Two power-up kinds side by side without a run are no move.
        {"no exchange leaves a run", {"3,3,3", "3,3,3"}, {"012", "345"}, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        craft(c.codes, c.kinds);
        const auto before = GameInitializer::getFormedGroups().size();
        auto m = GameInitializer::findFirstMove();
        EXPECT_EQ(m.has_value(), c.hasMove);
        EXPECT_EQ(GameInitializer::hasMoves(), c.hasMove);
        if (m && c.hasMove) {
            EXPECT_EQ(std::vector<int>({m->col1, m->row1, m->col2, m->row2}),
                      std::vector<int>({c.col1, c.row1, c.col2, c.row2}));
            EXPECT_FALSE(m->groups.empty());
        }
        // Every try leaves the board as it found it.
        EXPECT_EQ(GameInitializer::getFormedGroups().size(), before);
        for (int col = 0; col < GM::_totalCols; ++col)
            for (int r = 0; r < GM::_totalRows; ++r)
                if (auto* a = GM::atomAt(col, r)) {
                    EXPECT_TRUE(a->col == col && a->row == r);
                }
        GM::reset();
    }
}

TEST_F(EngineTest, ForceCageLookupOutsideTheGridIsFalse) {
    craft({"16,17,18"}, {"000"});
    EXPECT_TRUE(TileManager::isForceCage(0, 0));
    EXPECT_TRUE(TileManager::isForceCage(1, 0));
    EXPECT_FALSE(TileManager::isForceCage(2, 0));  // slime
    EXPECT_FALSE(TileManager::isForceCage(3, 0));  // the column count
    EXPECT_FALSE(TileManager::isForceCage(0, 1));  // below the grid
}

TEST_F(EngineTest, EveryShippedLevelBuildsWithoutRunsAndWithAMove) {
    ASSERT_TRUE(HeadlessGame::loadDefinitions(shippedData("configInfo.json"), shippedData("gameInfo.json")).ok());
    int levels = 0;
    for (const auto& area : References::gameInfo.areas)
        for (const auto& level : area->levels) {
            ASSERT_TRUE(HeadlessGame::selectLevel(area->id, level->id).ok());
            EXPECT_TRUE(GameInitializer::checkBoard(level->board).ok()) << area->id << ":" << level->id;
            for (std::uint64_t seed = 1; seed <= 8; ++seed) {
                rt::Random::seed(seed);
                game.buildLevel();
                EXPECT_TRUE(GameInitializer::getFormedGroups().empty()) << area->id << ":" << level->id;
                EXPECT_TRUE(GameInitializer::hasMoves()) << area->id << ":" << level->id;
                for (const auto& column : GM::_atoms)
                    for (const auto& a : column)
                        if (a) {
                            EXPECT_TRUE(level->isColour(a->type())) << "a flask on a first board";
                        }
            }
            ++levels;
        }
    EXPECT_GE(levels, 48);
}

TEST_F(EngineTest, InitialDrawingEndsOnABoardWithoutAnyMove) {
    // On a 2 x 2 board no run can ever stand: the drawing runs out of tries
    // and ends instead of drawing for ever.
    load(oneLevel({"3,3", "3,3"}));
    game.buildLevel();
    EXPECT_FALSE(GameInitializer::drawInitialTypes());
    EXPECT_TRUE(GameInitializer::getFormedGroups().empty());
}

} // namespace
} // namespace quarklab::test
