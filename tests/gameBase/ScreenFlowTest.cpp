// The arcade screen flow on the virtual clock: every transition of its
// state table, the trophy step's outcomes, quitting from the info bar and
// replay. The proxies are the framework's own with their components left
// out (they record what they show); the request channel is a recording one
// whose calls the test answers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/fakes/FakeCore.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/communication/SubmitStats.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"
#include "gameBase/GameBase.hpp"
#include "gameBase/GameBaseController.hpp"
#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "gameBase/components/GameScreenEvents.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/infoBar/GameInfoBarEvent.hpp"
#include "gameBase/infoBar/InfoBarProxy.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "gameBase/screens/EndScreenProxy.hpp"
#include "gameBase/screens/InstructionScreenProxy.hpp"
#include "gameBase/screens/SplashScreenProxy.hpp"
#include "gameBase/screens/WonScreenProxy.hpp"
#include "gameBase/sound/SoundManager.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/InstructionsScreenEvent.hpp"
#include "utilities/nimboComponentLibrary/componentsForGames/events/SplashScreenEvent.hpp"

using namespace gameBase;

namespace {

using Journal = std::vector<std::string>;
using utilities::nimboComponentLibrary::componentsForGames::events::InstructionsScreenEvent;
using utilities::nimboComponentLibrary::componentsForGames::events::SplashScreenEvent;

// A proxy of the framework with its component left out: showing and hiding
// are noted; press() forwards a component event the way the real proxy does.
template <class Proxy>
class Recording : public Proxy {
public:
    // The proxies of a game share one journal by reference, so it shows the order of events across
    // screens.
    Recording(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    // detail() is asked at the moment of showing, when the game has already prepared the proxy.
    void loadComponent(rt::Event* = nullptr) override { journal_.push_back("show " + name_ + detail()); }
    void hideComponent(rt::Event* = nullptr) override { journal_.push_back("hide " + name_); }
    // The component raised `event`: forwarded, hiding first or after as the
    // real proxy does.
    void press(rt::Event& event, bool hideBefore = false, bool hideAfter = false) {
        // The flags keep the order of the real proxies: the instructions hide before they report,
        // the splash after.
        if (hideBefore) hideComponent();
        // The game's handler runs inside this call, so the new state is reached and the next
        // screen shown before a later hide is noted.
        this->dispathEventWithHandler(event);
        if (hideAfter) hideComponent();
    }

protected:
    virtual std::string detail() { return ""; }
    std::string name_;
    Journal& journal_;
};

class RecordingWon : public Recording<WonScreenProxy> {
public:
    using Recording::Recording;

protected:
    std::string detail() override {
        const bool trophy = trophyWasWon();
        // Cleared once read, so that a later showing does not repeat an old trophy.
        setTrophyWasWon(false);
        return trophy ? " (trophy)" : " (no trophy)";
    }
};

class RecordingInfoBar : public Recording<InfoBarProxy> {
public:
    using Recording::Recording;
    // The bar becomes ready at once, as the framework's bar does.
    void loadComponent(rt::Event* = nullptr) override {
        journal_.push_back("show infoBar");
        // Raised while the bar is still loading, so the level starts inside the play event. That
        // is why "startLevel" stands before "hide splash" in the journal.
        GameInfoBarEvent ready(GameInfoBarEvent::READY);
        dispathEventWithHandler(ready);
    }
};

// A request channel that keeps each call's listeners for the test to answer.
class RecordingChannel : public TransportHTTPHelper {
public:
    // What was asked, with the two ways to answer it.
    struct Call {
        std::string text;
        Listener success, failure;
    };
    // Sends nothing. The text is the command, then " {object}" if arguments were passed, then any
    // argument text; a bare command gives just "Flow.trophy".
    std::string makeRPCCall(const std::string& command, const std::optional<RpcArgs>& args,
                            const std::string& argText, Listener success, Listener failure) override {
        std::string text = command + (args ? " {object}" : "") + (argText.empty() ? "" : " " + argText);
        calls.push_back({text, std::move(success), std::move(failure)});
        return text;
    }
    void answer(const std::string& replyJson) {
        ASSERT_FALSE(calls.empty());
        // Copied because the listener may make another call, and a growing vector would leave a
        // reference dangling. The entry stays in the list, so one call can be answered twice.
        Call call = calls.back();
        services::transportHTTPService::ProxyReply reply;
        reply.present = true;
        reply.json = rt::json::parse(replyJson).value();
        Event event(nullptr, "TransportHTTPService", nullptr, Event::RECEIVE_COMPLETED, std::nullopt, reply);
        if (call.success) call.success(event);
    }
    void fail() {
        ASSERT_FALSE(calls.empty());
        Call call = calls.back();
        // Carries the error type and no reply.
        Event event(nullptr, "TransportHTTPService", nullptr, Event::SEND_ERROR);
        if (call.failure) call.failure(event);
    }
    std::vector<Call> calls;
};

class FlowConfig : public GameFrameworkConfig {
public:
    // Without the command no trophy is requested at all. With it, afterLost decides whether a lost
    // game asks too.
    FlowConfig(bool trophyCommand, bool afterLost) {
        hasLives = false;
        if (trophyCommand) setTrophyPhpFunction("Flow.trophy");
        setRequestTrophy_afterLostGame(afterLost);
        addVariable(VariableData::create("gems", 0));
    }
};

// A small game whose screens are the recording proxies.
class FlowGame : public GameBase {
public:
    explicit FlowGame(std::shared_ptr<GameFrameworkConfig> config) : config_(std::move(config)) {}

    Journal journal;
    std::shared_ptr<Recording<SplashScreenProxy>> splash;
    std::shared_ptr<Recording<InstructionScreenProxy>> instructions;
    std::shared_ptr<RecordingWon> won;
    std::shared_ptr<Recording<EndScreenProxy>> end;
    std::shared_ptr<RecordingInfoBar> bar;
    // Exists from construction on, so a test can look at the calls without waiting for init.
    std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
    int ticks = 0;

    using GameBase::gameBaseController;
    using GameBase::rewardData;
    using GameBase::soundManager;
    // The result has to be stored first, because the game-over step reads it to choose the next
    // screen.
    void finish(bool won) {
        rewardData()->setGameWasWon(won);
        onGameEnd(false);
    }
    // Without a controller there is no state to ask for, and "gone" stands in for it.
    std::string state() const { return gameBaseController() ? gameBaseController()->state() : "gone"; }

protected:
    void userInit() override {
        setGameFrameworkConfig(config_);
        setTransportHTTPHelper(channel);
        // One object under two pointers: the framework drives the base member, and the typed one
        // lets tests reach press(). The other screens follow the same pattern.
        splashScreenProxy = splash = std::make_shared<Recording<SplashScreenProxy>>("splash", journal);
        instructionScreenProxy = instructions =
            std::make_shared<Recording<InstructionScreenProxy>>("instructions", journal);
        wonScreenProxy = won = std::make_shared<RecordingWon>("won", journal);
        endScreenProxy = end = std::make_shared<Recording<EndScreenProxy>>("end", journal);
        infoBarProxy = bar = std::make_shared<RecordingInfoBar>("infoBar", journal);
    }
    void startLevel() override {
        // Writing down the score shows whether the reward data was reset before the level began.
        journal.push_back("startLevel score=" + std::to_string(rewardData()->getScore()));
        startTimer();
    }
    // One tick and one point per pass, so the score also tells how long the game ran.
    void mainLoop(rt::Event&) override {
        ++ticks;
        rewardData()->addToScore(1);
    }
    void onGameEnd(bool fromInfoBar) override {
        // Noted before the base class acts, so this entry comes ahead of the hiding and showing it
        // causes.
        journal.push_back(std::string("onGameEnd") + (fromInfoBar ? " infoBar" : ""));
        GameBase::onGameEnd(fromInfoBar);
    }

private:
    std::shared_ptr<GameFrameworkConfig> config_;
};

class ScreenFlow : public ::testing::Test {
protected:
    // Installed before any game exists, since the game's timer runs on this loop.
    ScreenFlow() { rt::EventLoop::install(&loop); }
    // The order matters: the game is cleaned up and released while its loop is still installed,
    // then leftover callbacks are drained, and the loop is removed last.
    ~ScreenFlow() override {
        // Tests that release their game themselves leave this pointer empty.
        if (game) {
            core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 7100, "");
            game->cleanup(unloaded);
        }
        game.reset();
        loop.drain();
        VariableData::cleanup();
        rt::EventLoop::install(nullptr);
    }
    // By default a trophy is requested after won games and not after lost ones.
    void start(bool trophyCommand = true, bool afterLost = false) {
        game = std::make_shared<FlowGame>(std::make_shared<FlowConfig>(trophyCommand, afterLost));
        game->init();
    }
    // The journal since the last call.
    Journal take() {
        Journal out = game->journal;
        game->journal.clear();
        return out;
    }
    // hideAfter is true for the buttons that leave the splash behind, play and instructions, and
    // false for its close button.
    void splashEvent(const char* type, bool hideAfter) {
        SplashScreenEvent event(nullptr, "NimboComponentLibrary", type, nullptr);
        game->splash->press(event, false, hideAfter);
    }
    // For events that the component reports without hiding itself.
    void plainEvent(ScreenProxy& from, const char* type) {
        rt::Event event(type);
        from.dispathEventWithHandler(event);
    }
    void play() { splashEvent(SplashScreenEvent::PLAY_BUTTON_CLICKED, true); }

    // Time moves when a test calls advance, so tick counts are exact.
    rt::EventLoop loop{rt::ClockMode::Virtual};
    std::shared_ptr<FlowGame> game;
};

TEST_F(ScreenFlow, WalksTheStateTableFromSplashThroughPlayToTheEndAndBack) {
    start();
    EXPECT_EQ(game->state(), GameBaseController::SPLASH);
    EXPECT_EQ(take(), Journal{"show splash"});

    splashEvent(SplashScreenEvent::INSTRUCTIONS_BUTTON_CLICKED, true);
    EXPECT_EQ(game->state(), GameBaseController::INSTRUCTIONS);
    // The next screen appears before the splash goes. Closing the instructions below has the
    // opposite order.
    EXPECT_EQ(take(), (Journal{"show instructions", "hide splash"}));
    InstructionsScreenEvent close(nullptr, "NimboComponentLibrary", InstructionsScreenEvent::CLOSE_BUTTON_CLICKED,
                                  nullptr);
    game->instructions->press(close, true);
    EXPECT_EQ(game->state(), GameBaseController::SPLASH);
    EXPECT_EQ(take(), (Journal{"hide instructions", "show splash"}));

    // Play: the info bar loads, becomes ready, and the game starts; the
    // loop runs on its 20 ms timer.
    play();
    EXPECT_EQ(game->state(), GameBaseController::PLAYING);
    EXPECT_EQ(take(), (Journal{"show infoBar", "startLevel score=0", "hide splash"}));
    // 100 ms at 20 ms per tick makes 5 ticks.
    loop.advance(100);
    EXPECT_EQ(game->ticks, 5);

    plainEvent(*game->bar, GameInfoBarEvent::MUTE_SOUND);
    EXPECT_TRUE(game->soundManager()->soundTrackMuted());
    plainEvent(*game->bar, GameInfoBarEvent::UNMUTE_SOUND);
    EXPECT_FALSE(game->soundManager()->soundTrackMuted());
    EXPECT_EQ(game->state(), GameBaseController::PLAYING) << "muting moves nothing";

    // Lost without trophies after lost games: straight to the end screen,
    // no trophy request, the loop stopped.
    game->finish(false);
    EXPECT_EQ(game->state(), GameBaseController::END);
    EXPECT_EQ(take(), (Journal{"onGameEnd", "hide infoBar", "show end"}));
    EXPECT_TRUE(game->channel->calls.empty());
    EXPECT_FALSE(game->timerRunning());
    // Another 100 ms without a tick shows that the timer really stopped.
    loop.advance(100);
    EXPECT_EQ(game->ticks, 5);

    // Replay: the splash again; play starts the next game at once with the
    // reward data reset.
    plainEvent(*game->end, GameEndScreenEvent::REPLAY);
    EXPECT_EQ(game->state(), GameBaseController::SPLASH);
    EXPECT_EQ(take(), Journal{"show splash"});
    // Replay alone resets nothing: the 5 points of the last game stay until play starts the next
    // one, which then logs a score of 0.
    EXPECT_EQ(game->rewardData()->getScore(), 5);
    play();
    EXPECT_EQ(game->state(), GameBaseController::PLAYING);
    EXPECT_EQ(take(), (Journal{"show infoBar", "startLevel score=0", "hide splash"}));

    // An event that has no handler changes nothing.
    plainEvent(*game->bar, "GameInfoBarEvent_somethingElse");
    EXPECT_EQ(game->state(), GameBaseController::PLAYING);
    EXPECT_TRUE(take().empty());
}

TEST_F(ScreenFlow, TheTrophyStepEndsInTheWonOrTheEndScreen) {
    struct Case {
        const char* name;
        bool trophyCommand, afterLost, won;
        const char* reply;  // nullptr: the request fails
        const char* screen;
        const char* state;
    };
    // The first reply holds an item inside an item group, which counts as a trophy. The second has
    // a user without one.
    const char* kItem = R"({"user":[{"itemgroup":[{"item":[{"id":"t1"}]}]}]})";
    const char* kNoItem = R"({"user":[{"id":"7"}]})";
    // An item leads to the won screen, even after a lost game. Without an item the won screen
    // appears only if trophies are asked for after won games alone. A failed or unconfigured
    // request leads to the end screen.
    const Case cases[] = {
        {"won, trophy", true, false, true, kItem, "show won (trophy)", GameBaseController::WON},
        {"won, no trophy", true, false, true, kNoItem, "show won (no trophy)", GameBaseController::WON},
        {"won, no trophy, asked after lost games too", true, true, true, kNoItem, "show end", GameBaseController::END},
        {"lost, asked after lost games, trophy", true, true, false, kItem, "show won (trophy)", GameBaseController::WON},
        {"won, the request failed", true, false, true, nullptr, "show end", GameBaseController::END},
        {"won, no trophy request configured", false, false, true, nullptr, "show end", GameBaseController::END},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.trophyCommand, c.afterLost);
        play();
        // Drops the entries from starting and playing, so the next take begins with the game end.
        take();
        game->finish(c.won);
        if (c.trophyCommand) {
            // The channel holds the request open, so the flow rests here until the test answers or
            // fails it.
            EXPECT_EQ(game->state(), GameBaseController::AWAITING_TROPHY);
            EXPECT_EQ(take(), (Journal{"onGameEnd", "hide infoBar"})) << "nothing shown while the trophy is awaited";
            ASSERT_EQ(game->channel->calls.size(), 1u);
            EXPECT_EQ(game->channel->calls[0].text, "Flow.trophy");
            if (c.reply) game->channel->answer(c.reply);
            else game->channel->fail();
        } else {
            // With nothing to wait for, finish has already shown the end screen. The entries are
            // discarded, and the state check below covers the outcome.
            take();
            EXPECT_TRUE(game->channel->calls.empty());
        }
        EXPECT_EQ(game->state(), c.state);
        if (c.trophyCommand) EXPECT_EQ(take(), Journal{c.screen});
        // A late second answer changes nothing.
        if (c.trophyCommand && c.reply) {
            // This is possible because the channel keeps calls that were already answered. The
            // flow has left the waiting state and must ignore the reply.
            game->channel->answer(c.reply);
            EXPECT_TRUE(take().empty());
        }
        if (std::string(c.state) == GameBaseController::WON) {
            // The won screen is a stop on the way: continuing leads to the end screen.
            plainEvent(*game->won, GameWonScreenEvent::CONTINUE);
            EXPECT_EQ(game->state(), GameBaseController::END);
            EXPECT_EQ(take(), Journal{"show end"});
        }
        core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 7100, "");
        game->cleanup(unloaded);
        // The cases share one fixture, so each releases its game before the next start.
        game.reset();
        VariableData::cleanup();
    }
}

TEST_F(ScreenFlow, ClosingTheInfoBarMarksTheGameAsQuitBeforeTheGameOverStep) {
    start();
    play();
    take();
    // Lets the game run for three ticks so that it is quit in the middle of play.
    loop.advance(60);
    // Marked as won so that the flag of 0 can come only from quitting.
    game->rewardData()->setGameWasWon(true);
    plainEvent(*game->bar, GameInfoBarEvent::CLOSE_BUTTON_CLICKED);
    EXPECT_EQ(game->rewardData()->getWinFlag(), 0) << "quit";
    EXPECT_EQ(take().front(), "onGameEnd infoBar");
    EXPECT_FALSE(game->timerRunning());
    // A won game still asks for its trophy; the statistics carry the quit.
    EXPECT_EQ(game->state(), GameBaseController::AWAITING_TROPHY);
    // A failed request also ends the wait, so a quit game does not get stuck.
    game->channel->fail();
    EXPECT_EQ(game->state(), GameBaseController::END);
}

// A stand-in for the old-host bridge, which no build carries: it notes the
// tasks it is asked to run.
class RecordingBridge : public serviceBase::ServiceBase,
                        public services::hostBridgeService::interfaces::IHostBridgeService {
public:
    using TaskArguments = services::hostBridgeService::interfaces::TaskArguments;
    using TaskReply = services::hostBridgeService::interfaces::TaskReply;
    RecordingBridge() : ServiceBase(typeid(RecordingBridge)) {}
    std::vector<std::string> tasks;
    void start() override {}
    bool showFrameworkContent() override { return true; }
    bool callAsynchronous(const void*, const std::string&, const TaskArguments&,
                          std::function<void(const TaskReply&)>) override {
        return false;
    }
    // Reports a connection, so callers treat the old host as present.
    bool connected() const override { return true; }
    bool hideFrameworkContent() override { return true; }
    std::optional<TaskReply> callSynchronous(const void*, const std::string& task,
                                             const std::optional<TaskArguments>& arguments) override {
        // Arguments are appended as JSON, which lets one string comparison check the task and its
        // values. A task without arguments is noted by name alone.
        tasks.push_back(task + (arguments ? " " + rt::json::Value(*arguments).dump() : ""));
        return TaskReply::object();
    }
};

TEST_F(ScreenFlow, ExitsFromTheSplashAndTheEndScreenReachTheOldHost) {
    fakes::FakeCore core;
    auto bridge = std::make_shared<RecordingBridge>();
    // Registered before the aggregation and the games are made, so that they find the bridge
    // through the core.
    core.services["HostBridgeService"] = bridge;

    // The statistics of a quit game carry the win flag 0.
    auto reward = std::make_shared<RewardData>();
    ServiceAggregation aggregation(&core, reward);
    // Without the bridge the statistics would have nowhere to go, and the checks below would
    // mislead.
    ASSERT_TRUE(aggregation.hostBridgeService());
    // With levels, a lost game would report 1, so the 0 in the statistics has to come from
    // quitting.
    reward->setHasLevels(true);
    reward->setQuibcashRatio(0.01);
    // The score of 1200 and 1200 * 0.01 = 12 open the list sent to the host.
    reward->setScore(1200);
    reward->setUserQuitGame(true);
    SubmitStats stats(&aggregation);
    EXPECT_TRUE(stats.submitStatsToArcade());
    EXPECT_EQ(bridge->tasks, std::vector<std::string>{"arcade::submitStats [1200,12,0,0,1]"});
    // Emptied so that each pass below starts with no tasks noted.
    bridge->tasks.clear();

    for (bool fromEnd : {false, true}) {
        SCOPED_TRACE(fromEnd ? "from the end screen" : "from the splash screen");
        game = std::make_shared<FlowGame>(std::make_shared<FlowConfig>(true, false));
        // Has to come before init, as the core is how the game reaches the bridge.
        game->setBaseProperties(&core, "FlowGame", 7100);
        game->init();
        if (fromEnd) {
            play();
            // A lost game asks for no trophy in this configuration, so the end screen follows
            // directly.
            game->finish(false);
            plainEvent(*game->end, GameEndScreenEvent::ARCADE);
        } else {
            splashEvent(SplashScreenEvent::CLOSE_BUTTON_CLICKED, false);
        }
        EXPECT_EQ(game->state(), GameBaseController::EXITED);
        // Exactly one task: leaving in either way tells the host to go back and sends no
        // statistics.
        EXPECT_EQ(bridge->tasks, std::vector<std::string>{"arcade::backToArcade"});
        bridge->tasks.clear();
        core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 7100, "");
        game->cleanup(unloaded);
        // The core is local to this test and is gone before the fixture's destructor runs, so the
        // game is released here.
        game.reset();
        VariableData::cleanup();
    }
}

TEST_F(ScreenFlow, WithoutAnArcadeHostTheEndScreensArcadeChoiceLeadsBackToTheSplash) {
    // No bridge is registered this time, which is the one difference from the end screen case
    // above.
    fakes::FakeCore core;
    game = std::make_shared<FlowGame>(std::make_shared<FlowConfig>(true, false));
    game->setBaseProperties(&core, "FlowGame", 7100);
    game->init();
    play();
    game->finish(false);
    // The same choice that leads to EXITED when a host is present.
    plainEvent(*game->end, GameEndScreenEvent::ARCADE);
    // A screen with a way on, not an unloaded view.
    EXPECT_EQ(game->state(), GameBaseController::SPLASH);
    core::events::ViewEvent unloaded(core::events::ViewEvent::VIEW_UNLOADED_EVENT, 7100, "");
    // As above, the game must go while the local core still exists.
    game->cleanup(unloaded);
    game.reset();
    VariableData::cleanup();
}

} // namespace
