// The level's configuration values: defaults, the bound on the run length,
// and the host sequences.

#include <limits>

#include "subApplications/quarklab/EngineTestSupport.hpp"

namespace quarklab::test {
namespace {

// Tests here overwrite the shared configuration, so this guard copies it first and puts it back
// when the test's scope ends, also after a failed ASSERT returns early. The reload matters as much
// as the assignment: LevelConfig holds values it read earlier, and later tests would otherwise see
// those of the last case.
struct ConfigScope {
    rt::json::Value saved = References::configInfo;
    ~ConfigScope() {
        References::configInfo = saved;
        LevelConfig::load();
    }
};

// A value that is absent or of the wrong kind falls back to its default, so the text "4" gives a
// run length of 3, not 4. A number below 2 is raised to 2: both 1 and -3 read as 2.
TEST(LevelConfig, MissingOrWrongKindsReadAsDefaultsAndTheRunLengthIsBounded) {
    ConfigScope scope;
    struct {
        const char* name;
        rt::json::Value config;
        int runLength, singularityType, boosterMoves;
        double timeSwap;
    } cases[] = {
        {"empty", rt::json::Value::object(), 3, 100, 5, 200},
        {"wrong kinds", {{"SizeGroupStandard", "4"}, {"SingularityAtomType", nullptr}, {"BoostData", 7}, {"TimeSwap", "x"}},
         3, 100, 5, 200},
        {"set", {{"SizeGroupStandard", 4}, {"SingularityAtomType", 9}, {"BoostData", {{"InGameMove", 3}}}, {"TimeSwap", 50}},
         4, 9, 3, 50},
        {"run of one", {{"SizeGroupStandard", 1}}, 2, 100, 5, 200},
        {"negative run", {{"SizeGroupStandard", -3}}, 2, 100, 5, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        References::configInfo = c.config;
        // The values are read at this call, so it has to follow the assignment above.
        LevelConfig::load();
        const auto& cfg = LevelConfig::current();
        EXPECT_EQ(cfg.runLength, c.runLength);
        EXPECT_EQ(cfg.singularityAtomType, c.singularityType);
        EXPECT_EQ(cfg.boosterMoves, c.boosterMoves);
        EXPECT_EQ(cfg.timeSwap, c.timeSwap);
    }
}

TEST(LevelConfig, HostSequencesKeepNameAndPriorityAndSkipWhatIsNotOne) {
    ConfigScope scope;
    References::configInfo = {{"HostData",
                               {{"SequenceBonus", {{"name", "bonus"}, {"priority", 2}}},
                                {"SequenceShuffle", {{"name", "shuffle"}}},
                                {"SequenceCombo", "not an object"},
                                {"SequenceCascade4", {{"name", "cascade"}, {"priority", " 3"}}},
                                {"SequenceCascade5", {{"name", 5}, {"priority", 1e12}}},
                                {"RadiationRemoveCountForSequence", 6}}}};
    LevelConfig::load();
    const auto& cfg = LevelConfig::current();
    ASSERT_NE(cfg.hostSequence("SequenceBonus"), nullptr);
    EXPECT_EQ(cfg.hostSequence("SequenceBonus")->name, "bonus");
    EXPECT_EQ(cfg.hostSequence("SequenceBonus")->priority, 2);
    ASSERT_NE(cfg.hostSequence("SequenceShuffle"), nullptr);
    // An entry without a priority still counts as a sequence and reads as 0.
    EXPECT_EQ(cfg.hostSequence("SequenceShuffle")->priority, 0);
    // Null stands both for an entry that is not an object and for a name the configuration does
    // not hold.
    EXPECT_EQ(cfg.hostSequence("SequenceCombo"), nullptr);
    EXPECT_EQ(cfg.hostSequence("SequenceCascade3"), nullptr);
    // Read as the host link reads them: a priority written as text, a name
    // written as a number, and a priority beyond the int range kept in it.
    ASSERT_NE(cfg.hostSequence("SequenceCascade4"), nullptr);
    EXPECT_EQ(cfg.hostSequence("SequenceCascade4")->priority, 3);
    ASSERT_NE(cfg.hostSequence("SequenceCascade5"), nullptr);
    EXPECT_EQ(cfg.hostSequence("SequenceCascade5")->name, "5");
    // 1e12 does not fit an int, so it is held at the largest one.
    EXPECT_EQ(cfg.hostSequence("SequenceCascade5")->priority, std::numeric_limits<int>::max());
    EXPECT_EQ(cfg.radiationRemoveCountForSequence, 6);
}

} // namespace
} // namespace quarklab::test
