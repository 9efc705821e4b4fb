#include "gameBase/GameBase.hpp"

#include "base/DebugOutput.hpp"
#include "contracts/ICore.hpp"
#include "contracts/events/ViewEvent.hpp"
#include "gameBase/communication/AwardController.hpp"
#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/keyboard/KeyObject.hpp"
#include "gameBase/panels/FpsAndWatcher.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "gameBase/sound/SoundManager.hpp"

namespace gameBase {

GameBase::GameBase() {
    setSubApplicationVersion(VERSION);
    mainLoopListener_ = guardedCallback([this](rt::Event& e) { mainLoop(e); });
    mainUpdateListener_ = guardedCallback([this](rt::Event& e) { mainUpdate(e); });
}

GameBase::~GameBase() {
    if (timer_) {
        timer_->stop();
        timer_->removeEventListener(rt::TimerEvent::TIMER, mainLoopListener_);
    }
    removeEventListener(rt::Event::ENTER_FRAME, mainUpdateListener_);
}

void GameBase::trace(const std::string& text) { base::debugOutput("[GameBase] " + text); }

std::string GameBase::corePath() const {
    core::ICore* core = coreRef();
    if (!core) return "";
    return core->PATH_PREFIX().value_or("");
}

bool GameBase::developerPanelsAllowed() const {
    core::ICore* core = coreRef();
    return core && core->getFlashVar(DEVELOPER_PANELS_SETTING).value_or("") == "true";
}

void GameBase::init() {
    trace("init id=" + std::to_string(id()) + " name=" + apiName() + " version=" + version());
    userInit();

    if (!rewardData_) rewardData_ = std::make_shared<RewardData>();
    if (!gameFrameworkConfig_) gameFrameworkConfig_ = std::make_shared<GameFrameworkConfig>();
    if (!soundManager_) soundManager_ = std::make_shared<SoundManager>();
    if (!serviceAggregation_) serviceAggregation_ = std::make_shared<ServiceAggregation>(coreRef(), assets, rewardData_);

    if (const auto& log = serviceAggregation_->logService()) {
        log->setSosMaxBgColor_forPackageDebugLevel(
            *this, static_cast<std::int32_t>(gameFrameworkConfig_->sosmaxLog_textBackgroundColor));
    }

    if (!transportHTTPHelper_) transportHTTPHelper_ = std::make_shared<TransportHTTPHelper>();
    // The arcade screen flow takes the preset screen proxies and award
    // controller and makes the others when it starts (startScreenFlow).

    dealWithCheatPanel();

    core::ICore* core = coreRef();
    transportHTTPHelper_->initialize(core ? core->getFlashVar("userId").value_or("") : "", *serviceAggregation_);

    uiContainer_ = std::make_shared<rt::Sprite>();
    addChild(uiContainer_);

    startScreenFlow();
    gameFrameworkConfig_->initialize(rewardData_);
    openSplashScreen();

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
    if (fpsAndWatcher_) fpsAndWatcher_->update();
    // The developer panel shows the rate once it exists.
}

void GameBase::startGame() { startLevel(); }

void GameBase::onGameEnd(bool) { gameOverHandler(); }

void GameBase::gameOverHandler() {
    stopTimer();
    screenFlowGameOver();
}

void GameBase::makeInitialRPCCall() {
    const std::string function = gameFrameworkConfig_ ? gameFrameworkConfig_->getInitialCall_phpFunction() : "";
    if (function.empty() || !transportHTTPHelper_) {
        startGame();
        return;
    }
    transportHTTPHelper_->makeInitCall(
        function, gameFrameworkConfig_->getInitialCall_args(),
        [this](ReplyEvent& reply) {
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
    if (cleanedUp_) return;
    cleanedUp_ = true;
    trace("cleanup");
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

    destroyScreenFlow();
    awardController_.reset();
    if (serviceAggregation_) serviceAggregation_->destroy();
    serviceAggregation_.reset();
    rewardData_.reset();

    if (transportHTTPHelper_) transportHTTPHelper_->destroy();
    transportHTTPHelper_.reset();

    SubApplicationBase::cleanup(event);
}

} // namespace gameBase
