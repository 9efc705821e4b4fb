/*
 * Checks the process-wide random generator: a seed replays its sequence, an entropy seed can be
 * read back and reused, and scripted values are handed out before generated ones. The script is
 * shared state, so the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/platform/Random.hpp"

namespace {

std::vector<double> draw(int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(rt::Random::next());
    return v;
}

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { rt::Random::clearScript(); }
};

TEST_F(RandomTest, ASeedReplaysTheSameSequenceOnEveryBuild) {
    rt::Random::seed(42);
    const auto first = draw(2000);
    rt::Random::seed(42);
    EXPECT_EQ(draw(2000), first);
    EXPECT_EQ(rt::Random::currentSeed(), 42u);
    // Fixed by the standard's mt19937_64 and our mapping to [0, 1).
    EXPECT_DOUBLE_EQ(first[0], 0.75515553295453897);
    // Two fixed values pin the algorithm and the mapping, since a replay alone would also pass
    // with another generator.
    EXPECT_DOUBLE_EQ(first[1], 0.63903139385469743);
    for (double v : first) {
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    rt::Random::seed(43);
    EXPECT_NE(draw(10), std::vector<double>(first.begin(), first.begin() + 10));
}

TEST_F(RandomTest, EntropySeedsDifferAndCanBeReplayed) {
    const auto seedA = rt::Random::seedFromEntropy();
    const auto a = draw(5);
    const auto seedB = rt::Random::seedFromEntropy();
    EXPECT_NE(seedA, seedB);
    EXPECT_EQ(rt::Random::currentSeed(), seedB);
    // Seeding with the older value shows that the returned number is enough to repeat that run.
    rt::Random::seed(seedA);
    EXPECT_EQ(draw(5), a);
}

TEST_F(RandomTest, ScriptedValuesComeFirstThenTheGeneratorWhereItStood) {
    rt::Random::seed(7);
    const auto plain = draw(3);
    rt::Random::seed(7);
    ASSERT_TRUE(rt::Random::script({0.0, 0.5, 0.999}));
    EXPECT_EQ(rt::Random::scriptedLeft(), 3u);
    // The generator does not advance while scripted values last: the fourth draw is plain[0], not
    // plain[3].
    EXPECT_EQ(draw(6), (std::vector<double>{0.0, 0.5, 0.999, plain[0], plain[1], plain[2]}));
    EXPECT_EQ(rt::Random::scriptedLeft(), 0u);

    // A script with a value outside [0, 1) is refused as a whole.
    for (double bad : {1.0, -0.1, std::nan("")}) {
        // 0.25 is valid, yet it must not be queued when its neighbour is refused.
        const auto scripted = rt::Random::script({0.25, bad});
        ASSERT_FALSE(scripted);
        EXPECT_NE(scripted.error().message.find("[0, 1)"), std::string::npos) << scripted.error().message;
        EXPECT_EQ(rt::Random::scriptedLeft(), 0u);
    }
}

}  // namespace
