/*
 * Builds the framework objects of a game, runs its main loop and takes everything down again.
 * init() fills the slots that userInit() left empty, connects the objects and opens the splash
 * screen. From then on the screen flow and the cheat panel call back into the game to start, pause
 * or end play. Two clocks drive play, the timer for mainLoop() and display frames for
 * mainUpdate(), and startTimer() and stopTimer() switch them together. cleanup() runs once and
 * hands the flow and the game itself to the event loop, so that callers still on the stack can
 * return.
 */
#include "gameBase/GameBase.hpp"

#include "base/DebugOutput.hpp"
#include "contracts/ICore.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "gameBase/GameBaseController.hpp"
#include "gameBase/communication/AwardController.hpp"
#include "gameBase/infoBar/InfoBarProxy.hpp"
#include "gameBase/panels/CheatPanel.hpp"
#include "gameBase/screens/EndScreenProxy.hpp"
#include "gameBase/screens/InstructionScreenProxy.hpp"
#include "gameBase/screens/SplashScreenProxy.hpp"
#include "gameBase/screens/WonScreenProxy.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/keyboard/KeyObject.hpp"
#include "gameBase/panels/FpsAndWatcher.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "gameBase/sound/SoundManager.hpp"

namespace gameBase {

GameBase::GameBase() {
    setSubApplicationVersion(VERSION);
    // The listeners are made once and kept as members, so that adding and removing pass the same
    // callback.
    mainLoopListener_ = guardedCallback([this](rt::Event& e) { mainLoop(e); });
    mainUpdateListener_ = guardedCallback([this](rt::Event& e) { mainUpdate(e); });
    cheatListener_ = guardedCallback([this](rt::Event& e) {
        if (auto* cheat = dynamic_cast<CheatPanelEvent*>(&e)) cheatBaseHandler(*cheat);
    });
}

// Repeats the detaching for a game that is destroyed without cleanup(); after a cleanup timer_ is
// already null. The cheat listener is detached here, as cleanup() leaves the panel alone.
GameBase::~GameBase() {
    if (timer_) {
        timer_->stop();
        timer_->removeEventListener(rt::TimerEvent::TIMER, mainLoopListener_);
    }
    removeEventListener(rt::Event::ENTER_FRAME, mainUpdateListener_);
    if (cheatPanel_) cheatPanel_->removeEventListener(CheatPanelEvent::CHEAT_EVENT, cheatListener_);
}

void GameBase::trace(const std::string& text) { base::debugOutput("[GameBase] " + text); }

std::string GameBase::corePath() const {
    core::ICore* core = coreRef();
    if (!core) return "";
    return core->PATH_PREFIX().value_or("");
}

// Every condition must hold, and without a core the answer is false. The setting is compared
// exactly, so "1" or "TRUE" does not count.
bool GameBase::developerPanelsAllowed() const {
    core::ICore* core = coreRef();
    return core && core->isInHouseBuild() && core->isInternal() && !core->isLive() &&
           core->getFlashVar(DEVELOPER_PANELS_SETTING).value_or("") == "true";
}

void GameBase::init() {
    trace("init id=" + std::to_string(id()) + " name=" + apiName() + " version=" + version());
    userInit();

    // A slot is filled only when it is null, which keeps the presets from userInit(). The reward
    // data comes before the service aggregation because that takes it in its constructor.
    if (!rewardData_) rewardData_ = std::make_shared<RewardData>();
    if (!gameFrameworkConfig_) gameFrameworkConfig_ = std::make_shared<GameFrameworkConfig>();
    if (!soundManager_) soundManager_ = std::make_shared<SoundManager>();
    if (!serviceAggregation_) serviceAggregation_ = std::make_shared<ServiceAggregation>(coreRef(), assets, rewardData_);

    if (const auto& log = serviceAggregation_->logService()) {
        log->setSosMaxBgColor_forPackageDebugLevel(
            *this, static_cast<std::int32_t>(gameFrameworkConfig_->sosmaxLog_textBackgroundColor));
    }

    if (!transportHTTPHelper_) transportHTTPHelper_ = std::make_shared<TransportHTTPHelper>();
    if (!gameBaseController_) gameBaseController_ = std::make_shared<GameBaseController>();
    // The flow takes the preset screen proxies and award controller and
    // makes the others when it starts.
    if (splashScreenProxy) gameBaseController_->splashScreenProxy = splashScreenProxy;
    // Null slots are skipped, so proxies already set on a preset controller are not overwritten
    // with null.
    if (instructionScreenProxy) gameBaseController_->instructionScreenProxy = instructionScreenProxy;
    if (wonScreenProxy) gameBaseController_->wonScreenProxy = wonScreenProxy;
    if (endScreenProxy) gameBaseController_->endScreenProxy = endScreenProxy;
    if (infoBarProxy) gameBaseController_->infoBarProxy = infoBarProxy;
    if (awardController_) gameBaseController_->awardController = awardController_;

    // Runs before uiContainer_ is added: later children are drawn above earlier ones, and the
    // screens belong above the panel.
    dealWithCheatPanel();

    core::ICore* core = coreRef();
    transportHTTPHelper_->setReplyWaitMs(gameFrameworkConfig_->serverReplyWaitMs);
    transportHTTPHelper_->initialize(core ? core->getFlashVar("userId").value_or("") : "", *serviceAggregation_);

    uiContainer_ = std::make_shared<rt::Sprite>();
    addChild(uiContainer_);

    // The flow is handed uiContainer_ and the transport helper, so both must be ready by now.
    startScreenFlow();
    gameFrameworkConfig_->initialize(rewardData_);
    openSplashScreen();

    // The interval and the frame rates are read once here, so a game sets them earlier, for
    // example in userInit(). The default of 20 ms gives at most 50 ticks a second. With
    // useMilliseconds false, timer_ stays null and timerRunning() is always false.
    if (useMilliseconds) {
        timer_ = std::make_unique<rt::Timer>(timerMillisecondsInterval);
        timer_->addEventListener(rt::TimerEvent::TIMER, mainLoopListener_);
    }
    fpsAndWatcher_ = std::make_shared<FpsAndWatcher>(goodFPS, minFPS);

    _readyCallback();
}

bool GameBase::timerRunning() const { return timer_ && timer_->running(); }

void GameBase::startTimer() {
    if (timer_) timer_->start();
    if (fpsAndWatcher_) fpsAndWatcher_->reset();
    addEventListener(rt::Event::ENTER_FRAME, mainUpdateListener_);
}

void GameBase::stopTimer() {
    if (timer_) timer_->stop();
    removeEventListener(rt::Event::ENTER_FRAME, mainUpdateListener_);
}

void GameBase::mainUpdate(rt::Event&) {
    // Updated first, so the panel is given the rate that includes this frame.
    if (fpsAndWatcher_) fpsAndWatcher_->update();
    if (cheatPanel_ && fpsAndWatcher_) cheatPanel_->updateFPS(fpsAndWatcher_->getFrameRate());
}

void GameBase::dealWithCheatPanel() {
    if (!gameFrameworkConfig_->showCheatScreen || !developerPanelsAllowed()) {
        cheatPanel_.reset();
        return;
    }
    if (!cheatPanel_) cheatPanel_ = std::make_shared<CheatPanel>();
    // Listening starts before initialize(), so an event sent during it is handled too. The panel
    // gets plain pointers; ownership stays with the game.
    cheatPanel_->addEventListener(CheatPanelEvent::CHEAT_EVENT, cheatListener_);
    cheatPanel_->initialize(this, serviceAggregation_.get(), gameFrameworkConfig_.get());
}

// Kinds other than these three are ignored.
void GameBase::cheatBaseHandler(CheatPanelEvent& event) {
    const std::string& kind = event.editableType();
    if (kind == CheatPanelEvent::RESUME) startTimer();
    else if (kind == CheatPanelEvent::PAUSE) stopTimer();
    else if (kind == CheatPanelEvent::SET_VALUE) setCheatValue(event);
}

void GameBase::startScreenFlow() {
    gameBaseController_->initialize(
        coreRef(), gameFrameworkConfig_, serviceAggregation_, soundManager_, static_cast<std::uint32_t>(id()), assets,
        transportHTTPHelper_.get(), uiContainer_,
        [this, alive = life_.watch()] {
            if (alive) startGame();
        },
        [this, alive = life_.watch()] {
            if (alive) quitFromInfoBar();
        });
}

void GameBase::openSplashScreen() {
    if (gameBaseController_) gameBaseController_->openSplashScreen();
}

void GameBase::screenFlowGameOver() {
    if (gameBaseController_) gameBaseController_->gameOverHandler();
}

// destroy() runs at once and only the release waits; the posted function is empty and exists for
// its capture. The move leaves gameBaseController_ null, so a second call returns early and the
// other flow methods do nothing.
void GameBase::destroyScreenFlow() {
    if (!gameBaseController_) return;
    gameBaseController_->destroy();
    // The flow may be what called the unload (its exit): it lives until
    // the loop's next turn.
    rt::EventLoop::current().post([keep = std::move(gameBaseController_)] {});
}

void GameBase::startGame() { startLevel(); }

// The base ignores the flag: closing the info bar ends play just like a normal game end.
void GameBase::onGameEnd(bool) { gameOverHandler(); }

void GameBase::gameOverHandler() {
    // The loop stops first, so no tick reaches mainLoop() while the flow moves on.
    stopTimer();
    screenFlowGameOver();
}

void GameBase::makeInitialRPCCall() {
    // Without a configuration the name is empty and the game starts at once, so the configuration
    // is known to exist where its arguments are read below.
    const std::string function = gameFrameworkConfig_ ? gameFrameworkConfig_->getInitialCall_phpFunction() : "";
    if (function.empty() || !transportHTTPHelper_) {
        startGame();
        return;
    }
    transportHTTPHelper_->makeInitCall(
        function, gameFrameworkConfig_->getInitialCall_args(),
        [this](ReplyEvent& reply) {
            // The reply is handled before startGame(), so startLevel() can already use its data.
            initCallSuccessHandler_qstate(reply);
            startGame();
        },
        [this](ReplyEvent& reply) { initCallErrorHandler(reply); });
}

void GameBase::initCallErrorHandler(ReplyEvent&) {
    const std::string function = gameFrameworkConfig_ ? gameFrameworkConfig_->getInitialCall_phpFunction() : "";
    trace("initCallErrorHandler(), init call: " + function + " has failed.");
}

void GameBase::cleanup(core::events::ViewEvent& event) {
    // The flag is set before any other step, so a nested call from one of them returns at once.
    if (cleanedUp_) return;
    cleanedUp_ = true;
    trace("cleanup");
    // The game's own hook comes first, while the framework objects it may need still exist.
    cleanupGame();

    if (timer_) {
        timer_->stop();
        timer_->removeEventListener(rt::TimerEvent::TIMER, mainLoopListener_);
        timer_.reset();
    }
    removeEventListener(rt::Event::ENTER_FRAME, mainUpdateListener_);

    if (soundManager_) {
        soundManager_->stopAllSounds();
        soundManager_->cleanup();
        soundManager_.reset();
    }

    // The flow was given the services and the transport helper, so it is destroyed before them.
    destroyScreenFlow();
    awardController_.reset();
    splashScreenProxy.reset();
    instructionScreenProxy.reset();
    wonScreenProxy.reset();
    endScreenProxy.reset();
    infoBarProxy.reset();
    if (serviceAggregation_) serviceAggregation_->destroy();
    serviceAggregation_.reset();
    rewardData_.reset();

    if (transportHTTPHelper_) transportHTTPHelper_->destroy();
    transportHTTPHelper_.reset();

    // If no shared_ptr owns the game, lock() returns null and nothing is posted.
    SubApplicationBase::cleanup(event);
    // The view service may drop this game inside its own exit: it lives
    // until the loop's next turn.
    if (auto self = weak_from_this().lock()) rt::EventLoop::current().post([keep = std::move(self)] {});
}

} // namespace gameBase
