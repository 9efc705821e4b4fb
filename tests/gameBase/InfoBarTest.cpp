// The info bar and its proxy: panels from the configuration, keeping them in
// step with the reward data, the forwarded events (the close button reaching
// the game's quit callback), and a rendered snapshot.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameBase/GameBase.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/infoBar/GameInfoBar.hpp"
#include "gameBase/infoBar/GameInfoBarEvent.hpp"
#include "gameBase/infoBar/InfoBarPanelData.hpp"
#include "gameBase/infoBar/InfoBarProxy.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/Renderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/media/ImageCodec.hpp"
#include "runtime/render/CairoHandles.hpp"
#include "runtime/render/Gradient.hpp"

using namespace gameBase;

namespace {

// Opens the protected quit callback to the test and swaps the game-over step for a recorder, so a
// quit shows up as an entry in ends. The test that uses it skips init, so no screens or loop are
// involved.
class QuitGame : public GameBase {
public:
    using GameBase::quitFromInfoBar;
    // One entry per onGameEnd call, so a check sees how often the game ended as well as with which
    // flag.
    std::vector<bool> ends;

protected:
    void onGameEnd(bool fromInfoBar) override { ends.push_back(fromInfoBar); }
};

struct InfoBarTest : ::testing::Test {
    void SetUp() override {
        // The last argument sets how a value is shown: fuel with 2 turns 3.5 into "3.50", gems
        // with 0 turns 3.9 into "3".
        config->addInfoBarPanelData(std::make_shared<InfoBarPanelData>("fuel", "FUEL", nullptr, 40, 2));
        config->addInfoBarPanelData(std::make_shared<InfoBarPanelData>("gems", "GEMS", nullptr, 30, 0));
        // The variables must exist before a test sets them, because the reward data ignores an id
        // it does not know.
        reward->initializeVariable("fuel", 0);
        reward->initializeVariable("gems", 0);
        // Records the types in order of arrival. Setting another receiver replaces this one.
        proxy.setReceiver([this](rt::Event& e) { received.push_back(e.type()); });
    }
    // Kept out of SetUp so that a test can change the configuration, the reward data or the
    // receiver first. It builds no bar; that waits for loadComponent.
    void start() { proxy.initialize(nullptr, config, aggregation, nullptr, ui); }
    // Dispatches straight at the button with no hit test, so it also works on a bar that has left
    // the display list.
    static void click(const std::shared_ptr<rt::Sprite>& target) {
        rt::MouseEvent e(rt::MouseEvent::CLICK);
        target->dispatchEvent(e);
    }

    std::shared_ptr<GameFrameworkConfig> config = std::make_shared<GameFrameworkConfig>();
    std::shared_ptr<RewardData> reward = std::make_shared<RewardData>();
    // Has to be declared after reward, since members are initialized in order of declaration and
    // this one takes reward.
    std::shared_ptr<ServiceAggregation> aggregation = std::make_shared<ServiceAggregation>(nullptr, reward);
    std::shared_ptr<rt::Sprite> ui = std::make_shared<rt::Sprite>();
    InfoBarProxy proxy;
    std::vector<std::string> received;
};

TEST_F(InfoBarTest, FirstShowingBuildsPanelsInOrderAndForwardsReady) {
    // Set before the bar exists, so the panels can show these values only if they read the reward
    // data while being built.
    reward->setLevel(4);
    reward->setLives(3);
    start();
    proxy.loadComponent();
    ASSERT_TRUE(proxy.screen());
    EXPECT_EQ(proxy.screen()->parent(), ui.get());
    const auto& panels = proxy.screen()->panels();
    // Three built-in panels and the two configured ones. The assertion also guards the indexing
    // below.
    ASSERT_EQ(panels.size(), 5u);
    const std::vector<std::string> labels{"SCORE", "level", "lives", "FUEL", "GEMS"};
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(panels[i]->label(), labels[i]);
    EXPECT_EQ(proxy.scorePanel()->value(), "0");
    EXPECT_EQ(proxy.levelPanel()->value(), "4");
    EXPECT_EQ(proxy.livesPanel()->value(), "3");
    // A configured panel starts blank although its variable is already 0, unlike the score panel,
    // which starts with "0".
    EXPECT_EQ(proxy.panel("fuel")->value(), "");
    // Panels stand left to right without overlapping.
    for (std::size_t i = 1; i < panels.size(); ++i)
        EXPECT_GE(panels[i]->x(), panels[i - 1]->x() + panels[i - 1]->panelWidth());
    EXPECT_EQ(received, (std::vector<std::string>{GameInfoBarEvent::READY}));
}

TEST_F(InfoBarTest, WithoutLevelsOrLivesThoseUpdatesAreIgnored) {
    // Both flags are cleared before the bar is built, which is when its panels are chosen.
    config->hasLevels = false;
    config->hasLives = false;
    start();
    proxy.loadComponent();
    EXPECT_FALSE(proxy.levelPanel());
    EXPECT_FALSE(proxy.livesPanel());
    // Score, fuel and gems remain.
    EXPECT_EQ(proxy.screen()->panels().size(), 3u);
    // With no panel to show them, these changes must neither crash nor end up in the score panel.
    reward->setLevel(9);
    reward->setLives(1);
    EXPECT_EQ(proxy.scorePanel()->value(), "0");
}

TEST_F(InfoBarTest, UpdatesBeforeTheBarChangeNothingThenPanelsFollowTheRewardData) {
    start();
    reward->setScore(500); // no bar yet: skipped, no crash
    reward->setValue("fuel", 1.25);
    proxy.loadComponent();
    // The 1.25 set earlier is not caught up on: the panel stays blank until the next change of its
    // variable.
    EXPECT_EQ(proxy.panel("fuel")->value(), "");

    // 30000 * 0.0001 gives 3, while 29999 gives 2.9999 and is shown as 2, so the fraction is
    // dropped and not rounded.
    reward->setQuibcashRatio(0.0001);
    reward->setScore(30000);
    EXPECT_EQ(proxy.scorePanel()->value(), "30000");
    EXPECT_EQ(proxy.screen()->quibCashPanel()->value(), "3");
    reward->setScore(29999);
    EXPECT_EQ(proxy.screen()->quibCashPanel()->value(), "2");

    reward->setLevel(7);
    reward->setLives(2);
    EXPECT_EQ(proxy.levelPanel()->value(), "7");
    EXPECT_EQ(proxy.livesPanel()->value(), "2");

    struct Case {
        const char* id;
        double value;
        const char* shown;
    };
    // The pair 3.9 and -3.9 shows that whole-number panels cut toward zero; rounding down would
    // give "-4".
    for (const Case& c : {Case{"fuel", 3.5, "3.50"}, Case{"gems", 3.9, "3"}, Case{"gems", -3.9, "-3"}}) {
        reward->setValue(c.id, c.value);
        EXPECT_EQ(proxy.panel(c.id)->value(), c.shown) << c.id << " " << c.value;
    }
    // An id without a panel is ignored.
    reward->initializeVariable("other", 1);
    reward->setValue("other", 5);
    // The setters are also called directly with an unknown id, which must not create a panel.
    proxy.setPanelValue("missing", 1, 2);
    proxy.setIntPanelValue("missing", 1);
    EXPECT_FALSE(proxy.panel("missing"));
}

TEST_F(InfoBarTest, ResetShowsTheRewardDataValues) {
    start();
    proxy.loadComponent();
    // Writing to the panel leaves the reward data alone, so the right text can come back only
    // through reset.
    proxy.scorePanel()->setValue("x");
    proxy.levelPanel()->setValue("x");
    // The lives change before the "x" is written, because the update itself refreshes the panel
    // and would hide what reset does.
    reward->setLives(5);
    proxy.livesPanel()->setValue("x");
    proxy.reset();
    EXPECT_EQ(proxy.scorePanel()->value(), "0");
    EXPECT_EQ(proxy.levelPanel()->value(), std::to_string(reward->getLevel()));
    EXPECT_EQ(proxy.livesPanel()->value(), "5");
}

TEST_F(InfoBarTest, SoundSwitchAndCloseAreForwardedAndCloseReachesTheQuitCallback) {
    auto game = std::make_shared<QuitGame>();
    // Replaces the fixture's receiver: it still records, and it adds the link from the close event
    // to the game's quit callback.
    proxy.setReceiver([&](rt::Event& e) {
        received.push_back(e.type());
        if (e.type() == GameInfoBarEvent::CLOSE_BUTTON_CLICKED) game->quitFromInfoBar();
    });
    start();
    proxy.loadComponent();
    auto bar = proxy.screen();
    // One button serves both ways, so the first click mutes and the second unmutes.
    click(bar->soundButton());
    EXPECT_TRUE(bar->muted());
    click(bar->soundButton());
    EXPECT_FALSE(bar->muted());
    click(bar->closeButton());
    EXPECT_EQ(received, (std::vector<std::string>{GameInfoBarEvent::READY, GameInfoBarEvent::MUTE_SOUND,
                                                  GameInfoBarEvent::UNMUTE_SOUND,
                                                  GameInfoBarEvent::CLOSE_BUTTON_CLICKED}));
    // Exactly one game end, marked as coming from the info bar.
    EXPECT_EQ(game->ends, std::vector<bool>{true});
    // Close also hides the bar.
    EXPECT_EQ(bar->parent(), nullptr);

    // The second play shows the same bar and starts at once.
    received.clear();
    // Hiding kept the bar, so loading again puts the same object back and raises READY once more
    // without a rebuild.
    proxy.loadComponent();
    EXPECT_EQ(proxy.screen(), bar);
    EXPECT_EQ(bar->parent(), ui.get());
    EXPECT_EQ(received, (std::vector<std::string>{GameInfoBarEvent::READY}));
}

TEST_F(InfoBarTest, RemoveTakesTheBarDownAndStopsListening) {
    start();
    proxy.loadComponent();
    // This pointer keeps the bar alive after the proxy lets go of it, so its buttons can still be
    // clicked.
    auto bar = proxy.screen();
    proxy.removeComponent();
    EXPECT_FALSE(proxy.screen());
    EXPECT_FALSE(proxy.scorePanel());
    EXPECT_EQ(bar->parent(), nullptr);
    EXPECT_FALSE(proxy.panel("fuel"));
    // Drops the READY from loading. An entry after this point would mean that a listener is still
    // attached.
    received.clear();
    click(bar->closeButton());
    reward->setScore(10);
    EXPECT_TRUE(received.empty());
    proxy.removeComponent(); // a second call does no harm
}

TEST_F(InfoBarTest, Snapshot) {
    auto stage = std::make_shared<rt::Stage>(800, 200);
    auto backdrop = std::make_shared<rt::Sprite>();
    // The angle is pi/2, a quarter turn, which makes the colours run from top to bottom.
    backdrop->graphics().beginGradientFill(rt::GradientType::Linear, {0x0B1A4A, 0x3A1C71}, {1, 1}, {0, 255},
                                           rt::createGradientBox(800, 200, 1.5707963267948966));
    backdrop->graphics().drawRect(0, 0, 800, 200);
    backdrop->graphics().endFill();
    // Added before ui so that it is drawn behind the bar.
    stage->addChild(backdrop);
    stage->addChild(ui);
    reward->setLevel(3);
    reward->setLives(2);
    start();
    proxy.loadComponent();
    // 12450 * 0.01 is 124.5, so the picture covers a cut fraction as well.
    reward->setQuibcashRatio(0.01);
    reward->setScore(12450);
    reward->setValue("fuel", 7.5);
    reward->setValue("gems", 12);
    // A second bar below, muted.
    auto muted = std::make_shared<GameInfoBar>();
    muted->addInfoPanel("SCORE", "980", nullptr, 60);
    muted->setQuibCash("0");
    muted->loadPanel();
    click(muted->soundButton());
    muted->setY(100);
    stage->addChild(muted);

    // The same size as the stage, so that nothing is cut off.
    rt::SurfacePtr surface = rt::makeImageSurface(800, 200);
    rt::Renderer().renderStage(*stage, surface.get());
    auto bitmap = rt::BitmapData::fromSurface(surface.get(), false);
    const auto folder = std::filesystem::path(DORVEL_BINARY_DIR) / "tests/snapshots/gameBase";
    // Creates missing parent folders as well, and an existing folder is no error.
    std::filesystem::create_directories(folder);
    const auto saved = rt::savePng(*bitmap, (folder / "info-bar.png").string());
    EXPECT_TRUE(saved) << saved.error().describe();
}

} // namespace
