// The piece factory: weighted colour draws, flask cadence, difficulty and
// power-ups made from pieces.

#include "subApplications/quarklab/EngineTestSupport.hpp"

#include <cmath>

#include "subApplications/quarklab/constants/Types.hpp"

namespace quarklab::test {
namespace {

using AS = AtomSynthesizer;

class FactoryTest : public EngineTest {
protected:
    void nineByNine(const std::string& extra = "") {
        std::vector<std::string> rows(9, row(9));
        load(oneLevel(rows, extra));
        game.buildLevel();
    }
    std::vector<int> refillDraws(const std::vector<int>& rs) {
        scriptDraws(rs);
        std::vector<int> out;
        for (std::size_t i = 0; i < rs.size(); ++i) out.push_back(AS::getRandomTypeSeeded(false));
        return out;
    }
    static void setConfigOdds(int index, double p) { References::configInfo["AtomDetails"][index]["initProb"] = p; }
};

TEST_F(FactoryTest, ShippedOddsAtTheStartCountsGiveTheWorkedBounds) {
    nineByNine();
    const auto b = AS::colourBounds();
    const double expected[] = {21.21, 33.33, 54.55, 66.67, 87.88, 100};
    ASSERT_EQ(b.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(b[k], expected[k], 0.005) << k;
    EXPECT_EQ(refillDraws({0, 21, 22, 33, 34, 54, 55, 66, 67, 87, 88, 99}),
              (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
}

TEST_F(FactoryTest, SettledCountsPullTheDrawTowardsTheOdds) {
    nineByNine();
    // The configuration's odds are copied into the level at each start.
    for (int k = 0; k < 6; ++k) setConfigOdds(k, 100);
    AS::init(9, 9);
    AS::atomCounts = {20, 10, 15, 10, 15, 11};
    const auto b = AS::colourBounds();
    ASSERT_EQ(b.size(), 6u);
    EXPECT_NEAR(b[5], 100.84, 0.005);
    EXPECT_EQ(refillDraws({0, 8, 9, 29, 30, 44, 45, 65, 66, 80, 81, 99}),
              (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
}

TEST_F(FactoryTest, DrawsNeverYieldAKindThatNoPieceOwns) {
    nineByNine();
    // Two colours of odds 100 (S = 200, T = 81) whose weights are -10.9 and
    // 60.5: the running sums truncate to -10 and 50, so the last bound is
    // 99.2 and a draw of 99 falls below no bound. It takes the last colour,
    // never the kind just past the colours.
    auto& details = DataModel::currentLevelInfo()->atomDetails;
    details.resize(2);
    setConfigOdds(1, 100);
    AS::init(9, 9);
    AS::atomCounts = {(200 + 10.9) * 81 / 200, (200 - 60.5) * 81 / 200};
    const auto b = AS::colourBounds();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_LT(b[1], 99.5);
    EXPECT_EQ(refillDraws({99, 98}), (std::vector<int>{1, 1}));

    // Weights summing to 0 or less: the colours are drawn evenly.
    AS::atomCounts = {500, 500};
    EXPECT_TRUE(AS::colourBounds().empty());
    EXPECT_EQ(refillDraws({0, 49, 50, 99}), (std::vector<int>{0, 0, 1, 1}));

    // A colour with odds 0 has no share: no division by zero.
    setConfigOdds(0, 0);
    AS::init(9, 9);
    for (double bound : AS::colourBounds()) EXPECT_TRUE(std::isfinite(bound));
    for (int t : refillDraws({0, 30, 60, 99})) EXPECT_TRUE(t == 0 || t == 1) << t;
}

TEST_F(FactoryTest, FlasksArriveAtTheCadenceWhileAKindStillNeedsThem) {
    nineByNine(R"(,"dropersFrequency":3,"dropers":[{"type":"DropFlask1","quantity":2,"typeIndex":6}])");
    const auto& d = *GameManager::_gameInfo->dropers[0];
    EXPECT_EQ(d.quantityOnStage, 0) << "first-grid draws bring no flask";
    AS::seedsGenerated = 5;
    // Counters 6..12: flasks at 6 and 9, and at 12 none is due any more.
    EXPECT_EQ(refillDraws({0, 0, 0, 0, 0, 0, 0}), (std::vector<int>{6, 0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(d.quantityOnStage, 2);
    EXPECT_EQ(AS::seedsGenerated, 12);
    AS::seedsGenerated = 14;
    scriptDraws({0});
    EXPECT_EQ(AS::getRandomTypeSeeded(true), 0) << "a first-grid draw at the cadence";
}

TEST_F(FactoryTest, DifficultyMovesOneColourAndTheConfigurationFollows) {
    nineByNine();
    const auto odds = [] {
        std::vector<double> v;
        for (const auto& d : DataModel::currentLevelInfo()->atomDetails) v.push_back(d.initProb);
        v.resize(6);
        return v;
    };
    AS::setDifficulty(true);  // the first of the highest: blue
    EXPECT_EQ(odds(), (std::vector<double>{104, 76, 100, 76, 100, 76}));
    AS::setDifficulty(false);  // the first of the lowest: green
    EXPECT_EQ(odds(), (std::vector<double>{104, 72, 100, 76, 100, 76}));
    EXPECT_EQ(References::configInfo["AtomDetails"][0]["initProb"], 104);
    EXPECT_EQ(References::configInfo["AtomDetails"][1]["initProb"], 72);
    EXPECT_EQ(References::configInfo["AtomDetails"][6]["initProb"], 0.1);

    // The bounds exclude: with a maximum of 105 blue (104) cannot grow, so
    // purple, the first of the highest below it, gains the step.
    References::configInfo["DifficultyMax"] = 105;
    LevelConfig::load();  // as a level start would
    AS::setDifficulty(true);
    EXPECT_EQ(odds(), (std::vector<double>{104, 72, 104, 76, 100, 76}));
    // No colour passes the bound: nothing changes.
    References::configInfo["DifficultyMax"] = 50;
    LevelConfig::load();
    AS::setDifficulty(true);
    References::configInfo["DifficultyMin"] = 200;
    LevelConfig::load();
    AS::setDifficulty(false);
    EXPECT_EQ(odds(), (std::vector<double>{104, 72, 104, 76, 100, 76}));

    // The next game start copies the tuned odds into the level.
    for (auto& d : DataModel::currentLevelInfo()->atomDetails) d.initProb = 1;
    game.buildLevel();
    EXPECT_EQ(odds(), (std::vector<double>{104, 72, 104, 76, 100, 76}));
}

TEST_F(FactoryTest, PowerUpsKeepTheColourOfWhatTheyReplace) {
    nineByNine();
    auto source = AS::createAtom(true, 2, 3, 132, 198);
    source->setType(4);
    const struct {
        PowerUpKind kind;
        const char* cls;
        int type;
    } cases[] = {{PowerUpKind::BlastHorizontal, "BlastPowerUp", 4},
                 {PowerUpKind::BlastVertical, "BlastPowerUp", 4},
                 {PowerUpKind::Unstable, "UnstablePowerUp", 4},
                 {PowerUpKind::Singularity, "SingularityPowerUp", SING},
                 {PowerUpKind::ConvertUnstableUnstable, "PowerUp", 4}};
    for (const auto& c : cases) {
        auto p = AS::createPowerUpFromAtom(*source, c.kind);
        EXPECT_EQ(p->className(), c.cls) << c.kind;
        EXPECT_EQ(p->type(), c.type) << c.kind;
        EXPECT_EQ(p->powerType(), c.kind);
        EXPECT_TRUE(p->ready());
        EXPECT_EQ(std::make_pair(p->col, p->row), std::make_pair(2, 3));
        EXPECT_EQ(std::make_pair(p->x(), p->y()), std::make_pair(132.0, 198.0));
        EXPECT_EQ(p->secondaryType, std::nullopt);
    }
    auto singularity = AS::createPowerUpFromAtom(*source, PowerUpKind::Singularity);
    EXPECT_EQ(singularity->originalAtomType, 4);
    EXPECT_EQ(AS::createPowerUpFromAtom(*singularity, PowerUpKind::BlastVertical)->type(), 4);
    EXPECT_EQ(AS::createPowerUpFromAtom(*singularity, PowerUpKind::Singularity)->originalAtomType, 4);
    singularity->secondaryType = PowerUpKind::Unstable;
    EXPECT_EQ(AS::createSecondaryPowerUp(*singularity)->type(), 4);
}

TEST_F(FactoryTest, SettledCountsCountColoursOnly) {
    craft({"3,3,3,3"}, {"01a1"});
    GameManager::_atoms[3][0] = AS::createPowerUpFromAtom(*GameManager::_atoms[3][0], PowerUpKind::BlastHorizontal);
    AS::updateActiveAtomCount(GameManager::_atoms);
    EXPECT_EQ(AS::atomCounts, (std::vector<double>{1, 2, 0, 0, 0, 0}));
}

} // namespace
} // namespace quarklab::test
