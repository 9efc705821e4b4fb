// The arcade configuration: its defaults, a game's own configuration that
// replaces them, the trophy lookup and the hand-over of the ratios.

#include <gtest/gtest.h>

#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/rewardData/RewardData.hpp"

using namespace gameBase;

namespace {

// What a game writes: its own configuration, set while it is constructed.
class PuzzleConfig : public GameFrameworkConfig {
public:
    // Calls the setters as a real game would, from its own constructor. With withCurrency false
    // the currency ratio stays unset while the happiness ratio is still 0.001, the half-configured
    // state that the initialize test needs. Creating gems also enters it in the static variable
    // registry, so a test that builds this class ends with VariableData::cleanup().
    explicit PuzzleConfig(bool withCurrency = true) {
        hasLives = false;
        splashScreenSkin_assetName = "puzzleSplash";
        setInstructionSkin_assetName("puzzleInstructions");
        setNumberOfInstructionCells(3);
        setL10N_assetName("puzzleTexts");
        setInitialCall_phpFunction("Puzzle.start");
        // Argument values may be of mixed types: mode is a string and round a number, written as
        // 2.0 to make it a double.
        setInitialCall_args(RpcArgs{{"mode", std::string("easy")}, {"round", 2.0}});
        setHappinessRatio(0.001);
        if (withCurrency) setQuibcashRatio(0.01);
        addVariable(VariableData::create("gems", 0));
        // A badge, not a trophy, so the trophy lookup has to pass over it. The [gems] in the
        // pattern is matched by the entry in the list of variable ids.
        addBadgeOrSimilarRewardData(std::make_shared<AchievementItemData>(
            "gems", AchievementItemData::TYPE_BADGE, "Badge.grant", "gems=[gems]", std::vector<std::string>{"gems"}));
    }
    // Sets the command after construction, so one object can be asked for its trophy rule both
    // before and after.
    void trophyCommand(std::string c) { setTrophyPhpFunction(std::move(c)); }
    // Replaces the constructor's 0.001 and leaves the currency ratio as it was.
    void onlyHappiness() { setHappinessRatio(0.5); }
};

// A game's initialisation hook presets its configuration; the game base
// makes the default only when the hook left none.
struct GameStandIn {
    std::shared_ptr<GameFrameworkConfig> config;
    virtual ~GameStandIn() = default;
    virtual void userInit() {}
    void init() {
        userInit();
        if (!config) config = std::make_shared<GameFrameworkConfig>();
    }
};

} // namespace

TEST(GameFrameworkConfig, DefaultsAndAGamesOwnValues) {
    GameStandIn plain;
    plain.init();
    const GameFrameworkConfig& d = *plain.config;
    EXPECT_TRUE(d.hasLevels);
    EXPECT_TRUE(d.hasLives);
    EXPECT_FALSE(d.showCheatScreen);
    EXPECT_EQ(d.sosmaxLog_textBackgroundColor, 0xDDDDFFu);
    EXPECT_EQ(d.getSplashScreenSkin_assetName(), "splashScreen");
    EXPECT_EQ(d.getGameWonScreenSkin_assetName(), "gameWonScreen");
    EXPECT_EQ(d.getInstructionSkin_assetName(), "instructionsScreen");
    EXPECT_EQ(d.getNumberOfInstructionCells(), 0);
    EXPECT_EQ(d.getInstructionSkin_libraryCellNamePrefix(), "InstructionsCell");
    EXPECT_EQ(d.getCellTextFieldName(), "cellText");
    EXPECT_EQ(d.getInstructionSkin_topTextField(), "instructionsTopText");
    EXPECT_EQ(d.getInstructionSkin_bottomTextField(), "instructionsBottomText");
    EXPECT_EQ(d.getL10N_assetName(), "translationText");
    EXPECT_EQ(d.getL10N_instructionsTopText(), "instructionsTopText");
    EXPECT_EQ(d.getL10N_instructionsBottomText(), "instructionsBottomText");
    EXPECT_EQ(d.getL10N_cellTextPrefix(), "instructions_");
    EXPECT_FALSE(d.getRequestTrophy_afterLostGame());
    EXPECT_EQ(d.getProgressStats_phpFunction(), "");
    EXPECT_EQ(d.getInitialCall_phpFunction(), "");  // no initial call
    EXPECT_FALSE(d.getInitialCall_args());
    // Null because there is neither a trophy command nor an entry in the default reward list.
    EXPECT_EQ(d.getTrophyPhpFunction(), nullptr);

    struct Puzzle : GameStandIn {
        void userInit() override { config = std::make_shared<PuzzleConfig>(); }
    } game;
    game.init();
    // The cast tells the two outcomes of init() apart: had the preset been replaced by the
    // default, the object would be a plain GameFrameworkConfig and the result null. The bare
    // pointer stays valid as long as game.config holds the object.
    auto* c = dynamic_cast<PuzzleConfig*>(game.config.get());
    ASSERT_NE(c, nullptr) << "the preset configuration is kept";
    EXPECT_FALSE(c->hasLives);
    // PuzzleConfig does not touch this one, so a value it leaves alone keeps its default beside
    // the changed ones.
    EXPECT_TRUE(c->hasLevels);
    EXPECT_EQ(c->getSplashScreenSkin_assetName(), "puzzleSplash");
    EXPECT_EQ(c->getInstructionSkin_assetName(), "puzzleInstructions");
    EXPECT_EQ(c->getNumberOfInstructionCells(), 3);
    EXPECT_EQ(c->getL10N_assetName(), "puzzleTexts");
    EXPECT_EQ(c->getInitialCall_phpFunction(), "Puzzle.start");
    ASSERT_TRUE(c->getInitialCall_args());
    EXPECT_EQ(c->getInitialCall_args()->size(), 2u);
    ASSERT_EQ(c->variableList().size(), 1u);
    EXPECT_EQ(c->variableList()[0]->variableId, "gems");
    ASSERT_EQ(c->rewardList().size(), 1u);
    // The lists are live: a later add shows in the same list.
    auto& panels = c->panelList();
    // panels was taken as a reference before this add; a copy would still have size 0 below.
    c->addInfoBarPanelData(std::make_shared<InfoBarPanelData>("gems", "gemsLabel"));
    c->addInstructionCellData(std::make_shared<InstructionCellData>("Cell", "text", "key"));
    c->addCheatVariable(VariableData::create("speed", 1));
    EXPECT_EQ(panels.size(), 1u);
    EXPECT_EQ(c->cellList().size(), 1u);
    EXPECT_EQ(c->cheatVariableList().size(), 1u);
    // Nothing is checked afterwards; the test only needs the call to return normally.
    c->addTextDataToScreen("splash", "field", 0, 0, 10, 10, "text");

    // Empties the five lists of this configuration. The registry behind VariableData::getNamed()
    // is static and separate, which is why it gets a cleanup of its own at the end.
    c->cleanup();
    EXPECT_TRUE(c->cellList().empty());
    EXPECT_TRUE(c->variableList().empty());
    EXPECT_TRUE(c->panelList().empty());
    EXPECT_TRUE(c->rewardList().empty());
    EXPECT_TRUE(c->cheatVariableList().empty());
    VariableData::cleanup();
}

TEST(GameFrameworkConfig, TrophyLookup) {
    PuzzleConfig c;
    // The list already holds the gems entry, but that is a badge, so it does not count.
    EXPECT_EQ(c.getTrophyPhpFunction(), nullptr) << "no command, no trophy rule";

    auto rule = std::make_shared<AchievementItemData>("level", AchievementItemData::TYPE_TROPHY, "Trophy.rule", "");
    c.addBadgeOrSimilarRewardData(std::make_shared<AchievementItemData>("x", AchievementItemData::TYPE_TROPHY,
                                                                        "Trophy.second", ""));
    // Position 0 holds the badge from the constructor and position 1 Trophy.second. Inserting at 1
    // gives gems, Trophy.rule, Trophy.second, so the lookup must skip the badge and stop at the
    // first trophy, although that one was added last.
    c.rewardList().insert(c.rewardList().begin() + 1, rule);
    EXPECT_EQ(c.getTrophyPhpFunction(), rule) << "the first trophy rule of the list";

    // From here on the lookup no longer returns an entry of the list: it builds a trophy record
    // from the command, with the other fields empty or at their defaults, such as -1 for the
    // threshold.
    c.trophyCommand("Trophy.grant");
    auto built = c.getTrophyPhpFunction();
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built, rule) << "the command wins over a trophy rule";
    EXPECT_EQ(built->variableId, "");
    EXPECT_EQ(built->rewardType, "TYPE_TROPHY");
    EXPECT_EQ(built->phpCommand, "Trophy.grant");
    EXPECT_EQ(built->phpArgsPattern, "");
    EXPECT_TRUE(built->variableIdsToSubstitute.empty());
    EXPECT_FALSE(built->useSystemMessage);
    EXPECT_EQ(built->submitTime, "");
    EXPECT_EQ(built->maxRewardVariableValue, -1);
    // built is still held here, so the new record cannot have the same address by chance.
    EXPECT_NE(c.getTrophyPhpFunction(), built) << "each call builds a new record";
    VariableData::cleanup();
}

TEST(GameFrameworkConfig, InitializeHandsTheRatiosOverOnce) {
    {
        PuzzleConfig c;  // currency 0.01, happiness 0.001
        auto reward = std::make_shared<RewardData>();
        c.initialize(reward);
        EXPECT_EQ(c.rewardData(), reward);
        EXPECT_DOUBLE_EQ(reward->getQuibcashRatio(), 0.01);
        EXPECT_DOUBLE_EQ(reward->getHappinessRatio(), 0.001);

        auto second = std::make_shared<RewardData>();
        c.initialize(second);
        // 0.0001 and 0 are what a RewardData holds when nothing was handed to it. Had the second
        // call passed the ratios again, 0.01 and 0.001 would show here.
        EXPECT_DOUBLE_EQ(second->getQuibcashRatio(), 0.0001) << "a second initialize passes no ratio";
        EXPECT_DOUBLE_EQ(second->getHappinessRatio(), 0);
    }
    {
        PuzzleConfig c(false);
        // Happiness is now 0.5 and currency unset. The ratios go over only as a pair, so the
        // reward data keeps its happiness of 0 instead of getting 0.5.
        c.onlyHappiness();
        auto reward = std::make_shared<RewardData>();
        c.initialize(reward);
        EXPECT_DOUBLE_EQ(reward->getQuibcashRatio(), 0.0001) << "only the happiness ratio set: neither passes";
        EXPECT_DOUBLE_EQ(reward->getHappinessRatio(), 0);
    }
    // Stands after both blocks, since each PuzzleConfig has registered gems again.
    VariableData::cleanup();
}

TEST(VariableData, RegistryKeepsTheLatestRecordOfAnId) {
    GameFrameworkConfig c;
    auto first = VariableData::create("coins", 5);
    // The id is used a second time on purpose of the registry's rule: the later record replaces
    // the earlier one there. The two lists hold the records themselves, so first stays reachable
    // through variableList() with its own flags.
    auto second = VariableData::create("coins", 7, false);
    c.addVariable(first);
    c.addCheatVariable(second);
    EXPECT_EQ(VariableData::getNamed("coins"), second);
    EXPECT_EQ(c.variableList().at(0), first);
    EXPECT_EQ(c.cheatVariableList().at(0), second);
    // first was created without the optional arguments, so these two checks show that both flags
    // default to true.
    EXPECT_TRUE(first->ifSetToInitialOnReset);
    EXPECT_TRUE(first->ifSetToInitialOnNewLevel);
    EXPECT_EQ(VariableData::getNamed("nothing"), nullptr);
    VariableData::cleanup();
    EXPECT_EQ(VariableData::getNamed("coins"), nullptr);
}
