// The reward data: built-in values, the score cap, derived currency and
// happiness, the win flag, custom variables, thresholds and reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DebugOutput.hpp"
#include "gameBase/rewardData/RewardData.hpp"

using namespace gameBase;

namespace {

// Records "type:id" of every event the reward data dispatches.
struct Heard {
    // The callbacks capture this, so a Heard must stay where it was built for as long as the
    // reward data may dispatch.
    explicit Heard(RewardData& r) {
        for (const char* t : {RewardDataEvent::GENERIC_UPDATE, RewardDataEvent::REWARD_VALUE_REACHED,
                              RewardDataEvent::UPDATED_SCORE})
            r.addEventListener(t, rt::Callback::fromFunction([this](rt::Event& e) {
                                   // Casting to a reference throws when the event has another
                                   // class, which fails the test instead of recording nonsense.
                                   auto& ev = dynamic_cast<RewardDataEvent&>(e);
                                   EXPECT_FALSE(ev.bubbles());
                                   events.push_back(ev.type() + ":" + ev.getVariableId());
                               }));
    }
    // Hands over the list and leaves it empty, so each check sees just the events since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

} // namespace

TEST(RewardData, BuiltInValuesCapAndDerivedValues) {
    RewardData r;
    EXPECT_EQ(r.getScore(), 0);
    EXPECT_EQ(r.getLevel(), 1);
    EXPECT_EQ(r.getLives(), 3);
    EXPECT_EQ(r.getMaxScore(), 0);
    EXPECT_DOUBLE_EQ(r.getQuibcashRatio(), 0.0001);
    EXPECT_DOUBLE_EQ(r.getHappinessRatio(), 0);

    Heard heard(r);
    // Derived amounts are rounded down: 12345 * 0.0001 = 1.2345 gives 1, and with the happiness
    // ratio set below, 12345 * 0.0005 = 6.1725 gives 6.
    r.setScore(12345);
    EXPECT_EQ(r.getQuibcash(), 1);
    EXPECT_EQ(r.getHappiness(), 0) << "the reward data's own happiness ratio is 0";
    // The getter uses the new ratio at once, and changing a ratio raises no event: the one event
    // heard comes from setScore.
    r.setHappinessRatio(0.0005);
    EXPECT_EQ(r.getHappiness(), 6);
    EXPECT_EQ(heard.take(), std::vector<std::string>{"GENERIC_UPDATE:UPDATED_SCORE"});

    r.setMaxScore(100);
    EXPECT_EQ(r.getScore(), 12345) << "the cap cuts at the next set";
    EXPECT_TRUE(heard.take().empty());
    r.setScore(150);
    EXPECT_EQ(r.getScore(), 100);
    // A maximum of 0 means no cap, so 150 is now kept whole.
    r.setMaxScore(0);
    r.setScore(150);
    EXPECT_EQ(r.getScore(), 150);
    heard.take();

    // Adding to the score raises its update twice, whereas addToLevel and addToLives below raise
    // theirs once.
    r.addToScore(5);
    EXPECT_EQ(r.getScore(), 155);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"GENERIC_UPDATE:UPDATED_SCORE", "GENERIC_UPDATE:UPDATED_SCORE"}));
    r.setMaxScore(157);
    // 155 + 5 would be 160 and is cut to 157.
    r.addToScore(5);
    EXPECT_EQ(r.getScore(), 157) << "adding goes through the cap";

    r.addToLevel(2);
    r.setLives(1);
    // 1 - 2 gives -1: lives are not held at zero.
    r.addToLives(-2);
    EXPECT_EQ(r.getLevel(), 3);
    EXPECT_EQ(r.getLives(), -1);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"GENERIC_UPDATE:UPDATED_SCORE", "GENERIC_UPDATE:UPDATED_SCORE",
                                                      "GENERIC_UPDATE:UPDATED_LEVEL", "GENERIC_UPDATE:UPDATED_LIVES",
                                                      "GENERIC_UPDATE:UPDATED_LIVES"}));
    // A negative score is accepted, and -7 * 0.5 = -3.5 becomes -4. The info bar panels differ
    // here, as they cut toward zero.
    r.setScore(-7);
    r.setQuibcashRatio(0.5);
    EXPECT_EQ(r.getQuibcash(), -4) << "rounded down, toward minus infinity";
}

TEST(RewardData, WinFlag) {
    struct Case {
        bool quit, levels, won;
        int flag;
    };
    // Quitting gives 0 whatever else is set. Otherwise a game without levels gives 3, won or lost,
    // and a game with levels gives 2 when won and 1 when lost.
    const Case cases[] = {{true, true, true, 0},   {true, false, true, 0}, {false, false, true, 3},
                          {false, false, false, 3}, {false, true, true, 2}, {false, true, false, 1}};
    for (const Case& c : cases) {
        RewardData r;
        r.setUserQuitGame(c.quit);
        r.setHasLevels(c.levels);
        r.setGameWasWon(c.won);
        EXPECT_EQ(r.getWinFlag(), c.flag) << c.quit << c.levels << c.won;
    }
}

TEST(RewardData, CustomVariablesThresholdsAndReset) {
    RewardData r;
    Heard heard(r);
    // -1 is the answer for an unknown id, so on its own it cannot be told from a variable that
    // holds -1.
    EXPECT_EQ(r.getValue("missing"), -1);
    r.setValue("missing", 4);
    r.addToValue("missing", 4);
    EXPECT_TRUE(heard.take().empty()) << "an unknown id raises nothing";

    // The closing 10 is the threshold for gems.
    auto gems = std::make_shared<AchievementItemData>("gems", AchievementItemData::TYPE_BADGE, "Badge.gems", "",
                                                      std::vector<std::string>{}, true, "", 10);
    auto keys = std::make_shared<AchievementItemData>("keys", AchievementItemData::TYPE_TAGLINE, "Tag.keys", "");
    // The list has to be in place before the variables are created, because creating them already
    // tests the thresholds.
    r.setRewardList({gems, keys});
    EXPECT_TRUE(r.hasRewardData("gems"));
    EXPECT_FALSE(r.hasRewardData("coins"));
    EXPECT_EQ(r.getRewardItemDataById("keys"), keys);

    // The false on streak exempts it from reset. Creating a variable counts as a change and raises
    // an update.
    r.initializeVariables({VariableData::create("gems", 2), VariableData::create("keys", 0),
                           VariableData::create("streak", 1, false)});
    // keys has threshold -1: it fires at its first change.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"GENERIC_UPDATE:gems", "GENERIC_UPDATE:keys",
                                                      "REWARD_VALUE_REACHED:keys", "GENERIC_UPDATE:streak"}));
    // 2 + 7.5 = 9.5 stays below the threshold of 10. The next 0.5 reaches it exactly, which is
    // enough to fire.
    r.addToValue("gems", 7.5);
    EXPECT_EQ(r.getValue("gems"), 9.5);
    r.addToValue("gems", 0.5);
    // Firing leaves this mark on the item.
    EXPECT_TRUE(gems->requestSent);
    // Falls below the threshold and passes it again, which must not fire a second time.
    r.setValue("gems", 0);
    r.setValue("gems", 20);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"GENERIC_UPDATE:gems", "GENERIC_UPDATE:gems",
                                                      "REWARD_VALUE_REACHED:gems", "GENERIC_UPDATE:gems",
                                                      "GENERIC_UPDATE:gems"}))
        << "a rule fires once";

    r.setValue("streak", 9);
    r.setLevel(4);
    r.setLives(1);
    r.setGameWasWon(true);
    r.setUserQuitGame(true);
    heard.take();
    // Clears the score and the win result and returns gems and keys to their initial values.
    // Level, lives and streak keep theirs and raise no event.
    r.reset();
    EXPECT_EQ(r.getScore(), 0);
    EXPECT_EQ(r.getLevel(), 4);
    EXPECT_EQ(r.getLives(), 1);
    EXPECT_FALSE(r.getGameWasWon());
    EXPECT_EQ(r.getValue("gems"), 2);
    EXPECT_EQ(r.getValue("streak"), 9) << "its record keeps it on reset";
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"GENERIC_UPDATE:UPDATED_SCORE", "GENERIC_UPDATE:gems",
                                                      "GENERIC_UPDATE:keys"}))
        << "no threshold fires again";
    VariableData::cleanup();
}

TEST(RewardData, AnExistingIdIsTracedAndKeepsItsFirstInitialValue) {
    RewardData r;
    r.initializeVariable("coins", 5);
    // 8 differs from both initial values, so the later checks can tell which one was kept.
    r.setValue("coins", 8);
    // Capturing starts here so that the trace holds the second initialization alone.
    base::DebugCapture trace;
    r.initializeVariable("coins", 1);
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("\"coins\""), std::string::npos);
    EXPECT_NE(trace.lines()[0].find("will not be created"), std::string::npos);
    EXPECT_EQ(r.getValue("coins"), 8);

    Heard heard(r);
    // A record for an existing id does overwrite the current value, 8 to 3, but leaves the stored
    // initial value at 5.
    r.initializeVariables({VariableData::create("coins", 3)});
    EXPECT_EQ(r.getValue("coins"), 3) << "takes the new record's value once";
    EXPECT_EQ(heard.take(), std::vector<std::string>{"GENERIC_UPDATE:coins"});
    r.reset();
    EXPECT_EQ(r.getValue("coins"), 5) << "reset returns to the first initial value";

    heard.take();
    // Removes the variables, so coins reads as unknown, and the listeners. Setting the score
    // afterwards is still allowed.
    r.destroy();
    EXPECT_EQ(r.getValue("coins"), -1);
    r.setScore(1);
    EXPECT_TRUE(heard.take().empty()) << "no listener after destroy";
    VariableData::cleanup();
}
