// The developers' cheat panel: its layout, its buttons and rows, its
// frame, and that the game base shows it only in an in-house build whose
// deployment allows it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/fakes/FakeCore.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "gameBase/GameBase.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/panels/CheatPanel.hpp"
#include "gameBase/panels/DragMinimizableContainer.hpp"
#include "gameBase/panels/PanelManager.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/loop/EventLoop.hpp"

using namespace gameBase;

namespace {

// Dispatches the CLICK straight at the target, so neither position nor visibility matters: the
// buttons of a hidden panel react too. ASSERT_TRUE returns from this helper alone, so on a null
// target the failure is recorded and the calling test goes on.
void click(const std::shared_ptr<rt::Sprite>& target) {
    ASSERT_TRUE(target);
    rt::MouseEvent e(rt::MouseEvent::CLICK);
    target->dispatchEvent(e);
}

// showCheatScreen is on in both forms. Without rows the reward list and the cheat variables stay
// empty; with rows there is one award on gems and two variables. The fixture gives speed a value
// in the reward data but not ghost, which is how the field of a variable without a value gets
// tested.
class CheatConfig : public GameFrameworkConfig {
public:
    explicit CheatConfig(bool rows) {
        showCheatScreen = true;
        if (!rows) return;
        // The last argument, 12, is the threshold that the award row's button writes into gems.
        addBadgeOrSimilarRewardData(std::make_shared<AchievementItemData>(
            "gems", AchievementItemData::TYPE_BADGE, "Badge.grant", "", std::vector<std::string>{}, true, "", 12));
        addCheatVariable(VariableData::create("speed", 3));
        addCheatVariable(VariableData::create("ghost", 0));
    }
};

class CheatPanels : public ::testing::Test {
protected:
    // The members are complete before this body runs, so the installed loop is a finished object.
    // The panel is made later, in start(), when the virtual clock is already in place.
    CheatPanels() { rt::EventLoop::install(&loop); }
    ~CheatPanels() override {
        // The panel was given bare pointers to parent, aggregation and config, so it is cleaned up
        // while those members still live. It is null in a test that never called start().
        if (panel) panel->cleanup();
        // The registry of variables is static and outlives the fixture; without this, speed and
        // ghost would still be registered in the next test.
        VariableData::cleanup();
        // Must come before the loop member is destroyed, or the installed pointer would dangle.
        rt::EventLoop::install(nullptr);
    }
    // The reward data gets its variables and its reward list before the panel is initialised,
    // because the rows show current values: speed appears as 3 at once. The listener is added
    // before initialize() as well, so the log covers the panel from its start.
    void start(bool rows) {
        config = std::make_shared<CheatConfig>(rows);
        reward->initializeVariable("gems", 0);
        reward->initializeVariable("speed", 3);
        reward->setRewardList(config->rewardList());
        panel = std::make_shared<CheatPanel>();
        panel->addEventListener(CheatPanelEvent::CHEAT_EVENT, rt::Callback::fromFunction([this](rt::Event& e) {
                                    auto& cheat = dynamic_cast<CheatPanelEvent&>(e);
                                    // One event becomes "type|variable id|value", the value cut to
                                    // a whole number. A button without a variable therefore logs
                                    // as "PAUSE||-1".
                                    events.push_back(cheat.editableType() + "|" + cheat.getVariableId() + "|" +
                                                     std::to_string(int(cheat.getVariableValue())));
                                }));
        panel->initialize(parent.get(), &aggregation, config.get());
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<rt::Sprite> parent = std::make_shared<rt::Sprite>();
    std::shared_ptr<RewardData> reward = std::make_shared<RewardData>();
    // Must stay below reward: members are built in the order of declaration, and this initialiser
    // copies that pointer.
    ServiceAggregation aggregation{nullptr, reward};
    std::shared_ptr<CheatConfig> config;
    std::shared_ptr<CheatPanel> panel;
    std::vector<std::string> events;
};

TEST_F(CheatPanels, AnEmptyConfigurationGivesTheTitleButtonsFourDividersAndTheInfoText) {
    start(false);
    // Both expected layouts fit one sum: a section begins 5 below its divider, a row takes 25, and
    // the next divider comes 5 after the rows. With no rows that is 75 + 5 + 5 = 85, then 85 + 5 +
    // 5 = 95. With one award and two variables it is 75 + 5 + 25 + 5 = 110, then 110 + 5 + 50 + 5
    // = 170.
    EXPECT_EQ(panel->dividers(), (std::vector<double>{35, 75, 85, 95}));
    ASSERT_TRUE(panel->frame());
    EXPECT_EQ(panel->frame()->parent(), parent.get());
    EXPECT_DOUBLE_EQ(panel->frame()->x(), 400);
    EXPECT_DOUBLE_EQ(panel->frame()->y(), 480);
    EXPECT_TRUE(panel->frame()->getMinimized()) << "the panel's frame starts minimised";
    EXPECT_FALSE(panel->visible());
    EXPECT_DOUBLE_EQ(panel->pauseButton()->x(), 10);
    EXPECT_DOUBLE_EQ(panel->playButton()->x(), 120);
    EXPECT_DOUBLE_EQ(panel->infoText()->y(), 275);

    // The panel is hidden at this point; the clicks still work because click() dispatches to the
    // buttons directly.
    click(panel->pauseButton());
    click(panel->playButton());
    EXPECT_EQ(events, (std::vector<std::string>{"PAUSE||-1", "RESUME||-1"}));
    panel->updateFPS(29.5);
    EXPECT_EQ(panel->fpsText()->text(), "fps:29.5");
}

TEST_F(CheatPanels, RowsSetAwardThresholdsAndTypedValues) {
    start(true);
    // One award row at 80, then a divider at 110; variable rows at 115 and 140.
    EXPECT_EQ(panel->dividers(), (std::vector<double>{35, 75, 110, 170}));
    ASSERT_TRUE(panel->inputField("gems"));
    EXPECT_DOUBLE_EQ(panel->inputField("gems")->y(), 80);
    EXPECT_DOUBLE_EQ(panel->rowButton("gems")->x(), 240);
    EXPECT_DOUBLE_EQ(panel->inputField("speed")->y(), 115);
    EXPECT_EQ(panel->inputField("speed")->text(), "3");
    EXPECT_EQ(panel->inputField("ghost")->text(), "-1") << "a variable that does not exist yet";
    EXPECT_DOUBLE_EQ(panel->rowButton("speed")->x(), 210);

    // The award row sets its variable to the threshold; the reward data then
    // reports the threshold reached and the field turns red.
    click(panel->rowButton("gems"));
    // gems started at 0, so the 12 can only come from the row's threshold. Nothing was typed into
    // the field beforehand.
    EXPECT_DOUBLE_EQ(reward->getValue("gems"), 12);
    EXPECT_EQ(panel->inputField("gems")->text(), "12");
    EXPECT_EQ(panel->inputField("gems")->textColor(), 0xCC0000u);
    EXPECT_EQ(panel->infoText()->text(), "update: gems, 12");

    struct Case {
        const char* typed;
        double value;
    };
    // The whole text has to be a number: "4x" gives 0 and not 4, and an empty field gives 0 too.
    // Fractions and negative values pass unchanged.
    for (const Case& c : {Case{"7.5", 7.5}, Case{"", 0}, Case{"fast", 0}, Case{"4x", 0}, Case{"-2", -2}}) {
        panel->inputField("speed")->setText(c.typed);
        // The typed text is applied by the row's button, so the click has to follow setText().
        click(panel->rowButton("speed"));
        EXPECT_DOUBLE_EQ(reward->getValue("speed"), c.value) << "typed \"" << c.typed << "\"";
    }
    // The rows write to the reward data directly; the event log is for what the panel sends to its
    // listeners, such as pause and resume.
    EXPECT_TRUE(events.empty()) << "rows send no cheat events";
    // A change made outside the panel shows in the info text as well. For the score the text
    // carries the id UPDATED_SCORE and the value -1, not the 40 that was set.
    reward->setScore(40);
    EXPECT_EQ(panel->infoText()->text(), "update: UPDATED_SCORE, -1");
}

TEST_F(CheatPanels, TheFrameMinimisesAndExpands) {
    auto content = std::make_shared<rt::Sprite>();
    auto frame = std::make_shared<DragMinimizableContainer>(10, 20, 300, 200, 16, content, true);
    EXPECT_FALSE(frame->getMinimized()) << "content visible: expanded";
    EXPECT_TRUE(content->visible());
    EXPECT_DOUBLE_EQ(frame->dragArea()->x(), 2);
    EXPECT_DOUBLE_EQ(frame->icon()->x(), 278);
    // One click on the icon does three things together: it marks the frame minimised, hides the
    // content and moves the drag bar from x 2 to x 198.
    click(frame->icon());
    EXPECT_TRUE(frame->getMinimized());
    EXPECT_FALSE(content->visible());
    EXPECT_DOUBLE_EQ(frame->dragArea()->x(), 198) << "the bar sits at the right end";
    frame->cleanup();
    // Had the icon still been listening, this second click would have expanded the frame again, so
    // staying minimised proves that cleanup() removed the listener.
    click(frame->icon());
    EXPECT_TRUE(frame->getMinimized()) << "no longer listening";
    PanelManager manager;
    manager.showHidePlate();
    EXPECT_TRUE(manager.visible());
}

// A core whose build and configuration the test chooses.
class PanelCore : public fakes::FakeCore {
public:
    bool inHouse = false, internal = false, live = false;
    std::optional<std::string> setting;
    bool isInHouseBuild() const override { return inHouse; }
    bool isInternal() const override { return internal; }
    bool isLive() const override { return live; }
    std::optional<std::string> getFlashVar(const std::string& key) const override {
        // Answers for the developer panels' key alone; any other flash var counts as absent, so no
        // other setting can influence a case.
        return key == GameBase::DEVELOPER_PANELS_SETTING ? setting : std::nullopt;
    }
};

// The using lines make these members of GameBase public here, so that the test can look at the
// panel and at the order of the children.
class PanelGame : public GameBase {
public:
    explicit PanelGame(bool showCheatScreen, bool preset) : show_(showCheatScreen), preset_(preset) {}
    using GameBase::cheatPanel;
    using GameBase::uiContainer;
    std::vector<std::string> values;

protected:
    void userInit() override {
        auto config = std::make_shared<CheatConfig>(false);
        // CheatConfig's constructor has just set this to true, so the case's own value has to be
        // written afterwards.
        config->showCheatScreen = show_;
        setGameFrameworkConfig(config);
        // With preset on, the game brings its own panel. The game base must still refuse it when a
        // condition fails, so cheatPanel() is then expected to be empty despite this call.
        if (preset_) setCheatPanel(std::make_shared<CheatPanel>());
    }
    void setCheatValue(CheatPanelEvent& e) override { values.push_back(e.getVariableId()); }

private:
    bool show_, preset_;
};

TEST_F(CheatPanels, TheGameBaseShowsThePanelOnlyInAnInHouseBuildThatAllowsIt) {
    struct Case {
        const char* name;
        bool inHouse, internal, live;
        std::optional<std::string> setting;
        bool showCheatScreen;
        bool shown;
    };
    // The first case meets all conditions, and each later one differs from it in exactly one
    // column, so a failing case points at the condition that was ignored.
    const Case cases[] = {
        {"in-house, allowed", true, true, false, "true", true, true},
        {"not an in-house build", false, true, false, "true", true, false},
        {"without the in-house marker", true, false, false, "true", true, false},
        {"live", true, true, true, "true", true, false},
        {"setting absent", true, true, false, std::nullopt, true, false},
        {"setting not true", true, true, false, "yes", true, false},
        {"the game does not ask for it", true, true, false, "true", false, false},
    };
    for (const Case& c : cases) {
        for (bool preset : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (preset ? ", preset" : ""));
            // Declared before the game, which keeps a bare pointer to it through
            // setBaseProperties(), so that the game is destroyed first.
            PanelCore core;
            core.inHouse = c.inHouse;
            core.internal = c.internal;
            core.live = c.live;
            core.setting = c.setting;
            auto game = std::make_shared<PanelGame>(c.showCheatScreen, preset);
            // Has to precede init(), which decides about the panel from what this core reports.
            game->setBaseProperties(&core, "PanelGame", 7100);
            game->init();
            EXPECT_EQ(static_cast<bool>(game->cheatPanel()), c.shown);
            if (c.shown) {
                ASSERT_TRUE(game->cheatPanel()->frame());
                EXPECT_EQ(game->cheatPanel()->frame()->parent(), game.get());
                // Children with a higher index are drawn on top, so the panel's frame needs the
                // lower index of the two.
                EXPECT_LT(game->getChildIndex(game->cheatPanel()->frame().get()),
                          game->getChildIndex(game->uiContainer().get()))
                    << "the screens lie above the panel";
                // No startGame() has run: the panel's RESUME event alone starts the game's timer,
                // and PAUSE stops it. This covers the whole way from button to game.
                click(game->cheatPanel()->playButton());
                EXPECT_TRUE(game->timerRunning());
                click(game->cheatPanel()->pauseButton());
                EXPECT_FALSE(game->timerRunning());
                game->cheatPanel()->cleanup();
            }
            core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 7100, "");
            game->cleanup(unloaded);
            // The loop belongs to the fixture and serves all the cases, while game and core end
            // with this scope; it is drained before they go.
            loop.drain();
        }
    }
}

} // namespace
