// The arcade game base on its own (no core): what init makes or keeps, the
// main loop on the virtual clock, pause and resume, the game-over step,
// the initial call without a configured function, the frame-rate
// bookkeeping and the clean-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contracts/events/ViewEvent.hpp"
#include "gameBase/GameBase.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/panels/FpsAndWatcher.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "gameBase/sound/SoundManager.hpp"
#include "runtime/loop/EventLoop.hpp"

using namespace gameBase;

namespace {

class CountingConfig : public GameFrameworkConfig {
public:
    CountingConfig() { hasLives = false; }
};

// A null pointer means that init() has to make the object. Tests fill this struct by position, for
// instance {nullptr, nullptr, nullptr, true, 50} for a 50 ms interval, so new fields belong at the
// end.
struct Presets {
    std::shared_ptr<GameFrameworkConfig> config;
    std::shared_ptr<RewardData> rewardData;
    std::shared_ptr<SoundManager> soundManager;
    bool useMilliseconds = true;
    int interval = 20;
};

// A small game: counts its ticks, notes its hooks, optionally presets.
class CountingGame : public GameBase {
public:
    CountingGame() = default;
    explicit CountingGame(Presets presets) : presets_(std::move(presets)) {}

    // These five give the tests a public way to drive steps that a real game takes from inside.
    void play() { startGame(); }
    void pause() { stopTimer(); }
    void resume() { startTimer(); }
    void endPlay() { onGameEnd(); }
    void initialCall() { makeInitialRPCCall(); }

    using GameBase::fpsAndWatcher;
    using GameBase::gameFrameworkConfig;
    using GameBase::rewardData;
    using GameBase::soundManager;
    using GameBase::transportHTTPHelper;
    using GameBase::uiContainer;

    int ticks = 0;
    std::vector<std::string> journal;

protected:
    void userInit() override {
        // Records whether the reward data already exists when the hook runs. The expected "no"
        // shows that init() calls the hook first and fills the gaps afterwards, which is what
        // gives a preset its chance.
        journal.push_back("userInit rewardData=" + std::string(rewardData() ? "yes" : "no"));
        if (presets_.config) setGameFrameworkConfig(presets_.config);
        if (presets_.rewardData) setRewardData(presets_.rewardData);
        if (presets_.soundManager) setSoundManager(presets_.soundManager);
        // Written in every game, preset or not; a game made without Presets gets true and 20 ms
        // from the struct's defaults.
        useMilliseconds = presets_.useMilliseconds;
        timerMillisecondsInterval = presets_.interval;
    }
    void startLevel() override {
        journal.push_back("startLevel");
        // The level starts the loop itself; init() only makes the timer and leaves it stopped.
        startTimer();
    }
    void mainLoop(rt::Event&) override {
        ++ticks;
        // Score and tick count stay equal, so a test can read from getScore() that the ticks
        // reached the reward data.
        rewardData()->setScore(ticks);
    }
    void cleanupGame() override { journal.push_back("cleanupGame"); }

private:
    Presets presets_;
};

class GameBaseTest : public ::testing::Test {
protected:
    GameBaseTest() { rt::EventLoop::install(&loop); }
    // Runs while the loop member still exists, so no pointer to a destroyed loop stays installed.
    ~GameBaseTest() override { rt::EventLoop::install(nullptr); }

    // Ends a game the way the unloading of its view does. Each test that calls init() finishes
    // with this, so no timer is left on the loop when the fixture goes.
    static void unload(GameBase& game) {
        core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 7100, "");
        game.cleanup(unloaded);
    }

    rt::EventLoop loop{rt::ClockMode::Virtual};
};

TEST_F(GameBaseTest, InitMakesWhatWasNotPresetAndLeavesTheLoopStopped) {
    auto game = std::make_shared<CountingGame>();
    EXPECT_EQ(game->version(), "1.0.1 - Fixing destroy().");
    game->init();
    EXPECT_EQ(game->journal, (std::vector<std::string>{"userInit rewardData=no"}));
    EXPECT_TRUE(game->rewardData());
    EXPECT_TRUE(game->gameFrameworkConfig());
    EXPECT_TRUE(game->soundManager());
    ASSERT_TRUE(game->serviceAggregation());
    // The services must share the game's own reward data; a second object would keep a separate
    // score.
    EXPECT_EQ(game->serviceAggregation()->rewardData(), game->rewardData());
    EXPECT_FALSE(game->serviceAggregation()->textStyler());
    EXPECT_FALSE(game->serviceAggregation()->localizationObject());
    EXPECT_TRUE(game->transportHTTPHelper());
    ASSERT_TRUE(game->uiContainer());
    EXPECT_EQ(game->uiContainer()->parent(), game.get());
    ASSERT_TRUE(game->fpsAndWatcher());
    EXPECT_EQ(game->fpsAndWatcher()->goodFPS(), 30);
    EXPECT_EQ(game->fpsAndWatcher()->minFPS(), 20);
    EXPECT_EQ(game->width(), 800);
    EXPECT_EQ(game->height(), 600);
    EXPECT_EQ(game->backgroundGradientColors(), (std::vector<std::uint32_t>{0x8BE72E, 0x00A600}));

    // Made but not started: time passes without a tick.
    EXPECT_TRUE(game->hasTimer());
    EXPECT_FALSE(game->timerRunning());
    loop.advance(200);
    EXPECT_EQ(game->ticks, 0);
    unload(*game);
}

TEST_F(GameBaseTest, PresetObjectsAreKept) {
    auto config = std::make_shared<CountingConfig>();
    auto reward = std::make_shared<RewardData>();
    auto sounds = std::make_shared<SoundManager>();
    // Only the three objects are given; the timer fields keep their defaults.
    auto game = std::make_shared<CountingGame>(Presets{config, reward, sounds});
    game->init();
    EXPECT_EQ(game->gameFrameworkConfig(), config);
    EXPECT_EQ(game->rewardData(), reward);
    EXPECT_EQ(game->soundManager(), sounds);
    EXPECT_EQ(game->serviceAggregation()->rewardData(), reward);
    unload(*game);
}

TEST_F(GameBaseTest, MainLoopTicksEveryIntervalAndPausesAndResumes) {
    auto game = std::make_shared<CountingGame>();
    game->init();
    game->play();
    EXPECT_TRUE(game->timerRunning());
    loop.advance(100);
    // 100 ms at the default interval of 20 ms make 5 ticks.
    EXPECT_EQ(game->ticks, 5);
    EXPECT_EQ(game->rewardData()->getScore(), 5);

    game->pause();
    loop.advance(100);
    EXPECT_EQ(game->ticks, 5);

    game->resume();
    loop.advance(60);
    // 60 ms after the resume add 3 ticks to the 5. The 100 ms spent paused are not made up for, or
    // the count would be 13.
    EXPECT_EQ(game->ticks, 8);

    // The game ends its play: the loop stops.
    game->endPlay();
    EXPECT_FALSE(game->timerRunning());
    loop.advance(100);
    EXPECT_EQ(game->ticks, 8);
    unload(*game);
}

TEST_F(GameBaseTest, OwnIntervalAndNoTimerAtAll) {
    auto slow = std::make_shared<CountingGame>(Presets{nullptr, nullptr, nullptr, true, 50});
    slow->init();
    slow->play();
    loop.advance(200);
    // 200 ms at 50 ms each make 4 ticks, where the default interval would give 10.
    EXPECT_EQ(slow->ticks, 4);
    // Both games share the loop, so the first is unloaded before time advances for the second.
    unload(*slow);

    auto none = std::make_shared<CountingGame>(Presets{nullptr, nullptr, nullptr, false});
    none->init();
    // With useMilliseconds false no timer is made, and start, pause, resume and end must all cope
    // with its absence. The journal below still shows startLevel, so the game does start; it just
    // never ticks.
    EXPECT_FALSE(none->hasTimer());
    none->play();
    none->pause();
    none->resume();
    none->endPlay();
    loop.advance(200);
    EXPECT_EQ(none->ticks, 0);
    EXPECT_EQ(none->journal, (std::vector<std::string>{"userInit rewardData=no", "startLevel"}));
    unload(*none);
}

TEST_F(GameBaseTest, InitialCallWithoutAFunctionStartsTheGameAtOnce) {
    auto game = std::make_shared<CountingGame>();
    game->init();
    game->initialCall();
    EXPECT_EQ(game->journal.back(), "startLevel");
    EXPECT_TRUE(game->timerRunning());
    unload(*game);
}

TEST_F(GameBaseTest, CleanupStopsTheLoopAndDropsTheFrameworkObjectsOnce) {
    auto sounds = std::make_shared<SoundManager>();
    auto game = std::make_shared<CountingGame>(Presets{nullptr, nullptr, sounds});
    game->init();
    game->play();
    loop.advance(40);
    EXPECT_EQ(game->ticks, 2);

    unload(*game);
    EXPECT_EQ(game->journal.back(), "cleanupGame");
    EXPECT_FALSE(game->hasTimer());
    EXPECT_FALSE(game->serviceAggregation());
    EXPECT_FALSE(game->rewardData());
    // The game lets go of its reference only; the test's own sounds pointer still holds the
    // object.
    EXPECT_FALSE(game->soundManager());
    EXPECT_FALSE(game->transportHTTPHelper());
    EXPECT_FALSE(loop.hasTimers());
    loop.advance(200);
    EXPECT_EQ(game->ticks, 2);

    // The second unload finds the framework objects already gone. It must neither fail nor run the
    // game's own cleanup again.
    unload(*game);
    EXPECT_EQ(std::count(game->journal.begin(), game->journal.end(), "cleanupGame"), 1);
}

TEST_F(GameBaseTest, FrameRateIsWorkedOutAfterMoreThanASecond) {
    FpsAndWatcher watcher(30, 20);
    // 29 frames of 35 ms take 1,015 ms, just over the second that a rate needs: 29 / 1.015 =
    // 28.57, rounded to 28.6.
    for (int i = 0; i < 29; ++i) {
        loop.advance(35);
        watcher.update();
    }
    // 29 frames in 1,015 ms.
    EXPECT_DOUBLE_EQ(watcher.fps(), 28.6);
    // After the reset only 500 ms pass, too little for a new rate, so fps() keeps the last one and
    // does not fall to 0.
    watcher.reset();
    loop.advance(500);
    watcher.update();
    EXPECT_DOUBLE_EQ(watcher.fps(), 28.6);

    // 31 frames in 1,030 ms give 30.1; no rate before a second has passed;
    // a measurement resets nothing, so the rate is the average since reset.
    FpsAndWatcher meter(30, 20);
    // 30 frames of 33 ms come to 990 ms, so even the last pass stays short of a second.
    for (int i = 0; i < 30; ++i) {
        loop.advance(33);
        meter.update();
        EXPECT_DOUBLE_EQ(meter.getFrameRate(), 0) << "frame " << i;
    }
    loop.advance(40);
    meter.update();
    EXPECT_DOUBLE_EQ(meter.getFrameRate(), 30.1);
    // The average runs on from the start: 32 frames in 2.06 s give 15.53, rounded to 15.5. A count
    // restarted at the last rate would show about 1.
    loop.advance(1030);
    meter.update();
    EXPECT_DOUBLE_EQ(meter.getFrameRate(), 15.5) << "32 frames in 2,060 ms";
    EXPECT_EQ(meter.getTotalFrames(), 32);
}

TEST(FpsAndWatcher, SlowDownFactor) {
    struct Case {
        int frames;
        std::int64_t ms;
        double ratio;
    };
    // Good rate 30, minimum 20: 15 fps gives 2, 19.7 gives 1.52, 20 or more 1.
    for (const Case& c : {Case{15, 1000 + 1, 2}, Case{197, 10000, 1.52}, Case{20, 1000 + 1, 1}, Case{40, 1001, 1}}) {
        // There is no fixture here, so each case makes its own loop and its time starts afresh.
        rt::EventLoop loop(rt::ClockMode::Virtual);
        rt::EventLoop::install(&loop);
        FpsAndWatcher meter(30, 20);
        EXPECT_DOUBLE_EQ(meter.getFrameRateRatio(), 1) << "no rate yet";
        loop.advance(c.ms);
        for (int i = 0; i < c.frames; ++i) meter.update();
        // The rate is rounded to one decimal before it is compared. 20 frames in 1,001 ms are
        // 19.98, which counts as 20.0 and gives 1; unrounded it would fall below the minimum and
        // give about 1.5. For 197 frames in 10 s, 30 / 19.7 = 1.52.
        EXPECT_DOUBLE_EQ(meter.getFrameRateRatio(), c.ratio) << c.frames << " frames in " << c.ms;
        // The argument scales a real slow-down only: 1.52 becomes 3.04, but a ratio of 1 stays 1
        // and does not turn into 2.
        EXPECT_DOUBLE_EQ(meter.getFrameRateRatio(2), c.ratio == 1 ? 1 : 2 * c.ratio);
        // The loop dies at the end of this pass, so it is uninstalled first.
        rt::EventLoop::install(nullptr);
    }
}

} // namespace
