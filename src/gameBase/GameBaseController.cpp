/*
 * Runs the screen flow as a small state machine driven by the screens' own events. initialize()
 * wires the proxies to one handler, which looks up the event's key in eventMap and runs the
 * matching step; a step usually records its name in state_ and loads the next screen. The end of a
 * game takes a longer path: the award requests go out, then perhaps a trophy request whose reply
 * picks the next screen. state_ also acts as a guard, since late replies and a game over after the
 * exit are dropped by comparing it. initialize() must come before the other steps, and destroy()
 * cuts off callbacks still under way.
 */
#include "gameBase/GameBaseController.hpp"

#include <exception>

#include "base/DebugOutput.hpp"
#include "base/FrameworkEventBase.hpp"
#include "contracts/ICore.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/communication/AwardController.hpp"
#include "gameBase/communication/SerializeUtil.hpp"
#include "gameBase/config/GameFrameworkConfig.hpp"
#include "gameBase/infoBar/InfoBarProxy.hpp"
#include "gameBase/rewardData/RewardData.hpp"
#include "gameBase/screens/EndScreenProxy.hpp"
#include "gameBase/screens/InstructionScreenProxy.hpp"
#include "gameBase/screens/SplashScreenProxy.hpp"
#include "gameBase/screens/WonScreenProxy.hpp"
#include "gameBase/sound/SoundManager.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"

namespace gameBase {

namespace {
// The first element of a child list of a parsed reply, or null.
const rt::json::Value* first(const rt::json::Value* node, const char* name) {
    // A null node is accepted so that calls can be nested without checks between them. A child
    // that is no array is returned itself, so {"item": {}} and {"item": [{}]} both yield the
    // object, while {"item": []} yields null.
    if (!node || !node->is_object()) return nullptr;
    auto it = node->find(name);
    if (it == node->end()) return nullptr;
    if (it->is_array()) return it->empty() ? nullptr : &(*it)[0];
    return &*it;
}
} // namespace

GameBaseController::GameBaseController() = default;
GameBaseController::~GameBaseController() = default;

void GameBaseController::trace(const std::string& text) const { base::debugOutput("[ScreenFlow] " + text); }

void GameBaseController::initialize(core::ICore* core, std::shared_ptr<GameFrameworkConfig> config,
                                    std::shared_ptr<ServiceAggregation> aggregation,
                                    std::shared_ptr<SoundManager> soundManager, std::uint32_t subApplicationId,
                                    std::shared_ptr<serviceBase::IServiceObjectBase> assets,
                                    TransportHTTPHelper* channel, std::shared_ptr<rt::Sprite> uiContainer,
                                    Callback startCallback, Callback quitCallback) {
    // The null checks keep a proxy that was set beforehand. destroy() empties these members, so
    // initializing again makes new ones.
    if (!splashScreenProxy) splashScreenProxy = std::make_shared<SplashScreenProxy>();
    if (!instructionScreenProxy) instructionScreenProxy = std::make_shared<InstructionScreenProxy>();
    if (!wonScreenProxy) wonScreenProxy = std::make_shared<WonScreenProxy>();
    if (!endScreenProxy) endScreenProxy = std::make_shared<EndScreenProxy>();
    if (!infoBarProxy) infoBarProxy = std::make_shared<InfoBarProxy>();
    if (!awardController) awardController = std::make_shared<AwardController>();

    // One ScreenTexts object is shared by all five proxies and is handed to each before its own
    // initialize.
    texts_ = std::make_shared<ScreenTexts>();
    const std::shared_ptr<ScreenProxy> proxies[] = {splashScreenProxy, instructionScreenProxy, wonScreenProxy,
                                                    endScreenProxy, infoBarProxy};
    for (const auto& proxy : proxies) {
        proxy->setScreenTexts(texts_);
        proxy->initialize(core, config, aggregation, assets, uiContainer);
    }
    awardController->initialize(core, aggregation ? aggregation->rewardData() : nullptr, channel);
    // The handler holds a bare pointer to this flow, so it tests the life token first; destroy()
    // renews the token, and an event that arrives later is dropped.
    for (const auto& proxy : proxies)
        proxy->setHandler([this, alive = life_.watch()](rt::Event& event) {
            if (alive) eventHandler(event);
        });

    core_ = core;
    // The moves come only now because the proxies and the award controller above still needed
    // these arguments. From here on the members must be read, not the emptied parameters.
    config_ = std::move(config);
    aggregation_ = std::move(aggregation);
    rewardData_ = aggregation_ ? aggregation_->rewardData() : nullptr;
    channel_ = channel;
    subApplicationId_ = subApplicationId;
    soundManager_ = std::move(soundManager);
    startCallback_ = std::move(startCallback);
    quitCallback_ = std::move(quitCallback);

    if (config_) {
        awardController->initializeBadgeTaglineCalls(config_->rewardList());
        if (rewardData_) {
            // The reward data watches the award rules' thresholds.
            rewardData_->setRewardList(config_->rewardList());
            rewardData_->initializeVariables(config_->variableList());
            rewardData_->setHasLevels(config_->hasLevels);
        }
    }
    // This call is virtual and comes last, so a subclass's mapping can rely on the members set
    // above. Until it has run, eventHandler finds no entry and ignores what the proxies send.
    mapAllEvents();
}

void GameBaseController::mapEvent(const std::string& eventIdentifier, Callback handler) {
    eventMap[eventIdentifier] = std::move(handler);
}

void GameBaseController::mapAllEvents() {
    mapEvent("SplashScreenEvent_closeButtonClicked", [this] { exitSubApplicationHandler(); });
    mapEvent("SplashScreenEvent_instructionsButtonClicked", [this] { showInstructions(); });
    // Play does not start the game directly: it loads the info bar, and the game starts when the
    // bar reports that it is ready.
    mapEvent("SplashScreenEvent_playButtonClicked", [this] { showInfoBar(); });
    mapEvent("InstructionsScreenEvent_closeButtonClicked", [this] { showSplash(); });
    mapEvent("GameInfoBarEvent_closeButtonClicked", [this] { gameOverFromInfoBarHandler(); });
    mapEvent("GameInfoBarEvent_muteSound", [this] {
        if (soundManager_) soundManager_->muteAllSounds();
    });
    mapEvent("GameInfoBarEvent_unmuteSound", [this] {
        if (soundManager_) soundManager_->unmuteAllSounds();
    });
    mapEvent("GameInfoBarEvent_ready", [this] { startGame(); });
    mapEvent("GameWonScreenEvent_continue", [this] { showEnd(); });
    mapEvent("GameEndScreenEvent_replay", [this] { showSplash(); });
    mapEvent("GameEndScreenEvent_arcade", [this] { backToArcadeHandler(); });
}

// Events without a mapping are traced and then ignored, so a proxy may forward more than the flow
// uses.
void GameBaseController::eventHandler(rt::Event& event) {
    auto* framework = dynamic_cast<base::FrameworkEventBase*>(&event);
    const std::string key = framework ? framework->eventIdentifier() : event.type();
    trace("eventHandler: " + key);
    const auto it = eventMap.find(key);
    if (it == eventMap.end()) return;
    Callback handler = it->second;  // a copy: an exit destroys the flow
    // This must stay the last statement, because the handler may have destroyed this object and no
    // member may be read after it.
    handler();
}

void GameBaseController::openSplashScreen() { showSplash(); }

// As in the other show methods, the state changes before the component loads, so an event raised
// during loading already meets the new state. It changes even when the proxy is null.
void GameBaseController::showSplash() {
    state_ = SPLASH;
    if (splashScreenProxy) splashScreenProxy->loadComponent();
}

void GameBaseController::showInstructions() {
    state_ = INSTRUCTIONS;
    if (instructionScreenProxy) instructionScreenProxy->loadComponent();
}

void GameBaseController::showInfoBar() {
    state_ = STARTING;
    if (infoBarProxy) infoBarProxy->loadComponent();
}

void GameBaseController::showWon(bool trophy) {
    state_ = WON;
    if (!wonScreenProxy) return;
    // The flag is set before loading so that the screen has it from the start.
    wonScreenProxy->setTrophyWasWon(trophy);
    wonScreenProxy->loadComponent();
}

void GameBaseController::showEnd() {
    state_ = END;
    if (endScreenProxy) endScreenProxy->loadComponent();
}

void GameBaseController::startGame(rt::Event*) {
    state_ = PLAYING;
    // The reset has to precede the start callback, or it would wipe what the game records while
    // starting.
    if (rewardData_) rewardData_->reset();
    if (startCallback_) startCallback_();
}

void GameBaseController::gameOverFromInfoBarHandler(rt::Event*) {
    // The quit mark is set first so that the callback's work can already see it. The state is left
    // alone here; the game has to call gameOverHandler itself to move on.
    if (rewardData_) rewardData_->setUserQuitGame(true);
    if (quitCallback_) quitCallback_();
}

void GameBaseController::gameOverHandler(rt::Event*) {
    // After an exit no further screen may load and no request may go out.
    if (state_ == EXITED) return;
    trace("gameOverHandler");
    if (infoBarProxy) infoBarProxy->hideComponent();
    if (awardController) awardController->sendRequestsOntheGameEnd();
    const bool won = rewardData_ && rewardData_->getGameWasWon();
    const bool afterLost = config_ && config_->getRequestTrophy_afterLostGame();
    // A lost game goes straight to the end screen unless the config asks for a trophy after a
    // loss. With won false and afterLost true the request is still made; with both false it is
    // not.
    if (!won && !afterLost) return showEnd();
    const auto trophy = config_ ? config_->getTrophyPhpFunction() : nullptr;
    if (!trophy || !channel_) {
        trace("no trophy request is configured: the end screen follows");
        return showEnd();
    }
    // The state must be set before the call: both reply handlers ignore anything that arrives in
    // another state, so an answer given during the call would otherwise be lost.
    state_ = AWAITING_TROPHY;
    // The variable ids listed in the config are filled in from the reward data. Without reward
    // data the pattern goes out as it stands.
    const std::string args = rewardData_ ? SerializeUtil::substituteAllPatterns(
                                               trophy->phpArgsPattern, trophy->variableIdsToSubstitute, *rewardData_)
                                         : trophy->phpArgsPattern;
    const std::string sent = channel_->makeRPCCall(
        trophy->phpCommand, std::nullopt, args,
        [this, alive = life_.watch()](ReplyEvent& reply) {
            if (alive) gameWonHandler(reply);
        },
        [this, alive = life_.watch()](ReplyEvent& reply) {
            if (alive) gameLostHandler(reply);
        });
    if (sent.empty()) {
        // Nothing went out, so nothing will answer.
        ReplyEvent none(core_, "TransportHTTPService", nullptr, ReplyEvent::SEND_ERROR);
        // If the channel has already run the failure handler, the state has moved on and this
        // second call returns at once.
        gameLostHandler(none);
    }
}

// Runs when the request was answered, which does not yet mean that a trophy was given. An item
// leads to the won screen with the trophy; without one, the config decides between the end screen
// and the won screen without a trophy.
void GameBaseController::gameWonHandler(ReplyEvent& reply) {
    if (state_ != AWAITING_TROPHY) return;
    const rt::json::Value& parsed = reply.getAttachment();
    // A reply such as {"user": {"itemgroup": {"item": [{}]}}} counts as a trophy. If any level is
    // missing or an empty list, the null passes through the outer calls and the result is false.
    const bool trophy = first(first(first(&parsed, "user"), "itemgroup"), "item") != nullptr;
    trace(std::string("gameWonHandler: ") + (trophy ? "a trophy" : "no trophy"));
    if (trophy) return showWon(true);
    // With this option a lost game is asked about too, so an answer without an item is no sign of
    // a win.
    if (config_ && config_->getRequestTrophy_afterLostGame()) return showEnd();
    showWon(false);
}

void GameBaseController::gameLostHandler(ReplyEvent&) {
    // Only the first outcome counts: once a reply has chosen a screen, a later one changes
    // nothing.
    if (state_ != AWAITING_TROPHY) return;
    trace("gameLostHandler: the trophy request failed or had no answer");
    if (awardController) awardController->abandonPending();
    if (const auto& dialogue = aggregation_ ? aggregation_->systemDialogueService() : nullptr)
        dialogue->setPopupAllowedFlag(true);
    showEnd();
}

void GameBaseController::exitSubApplicationHandler(rt::Event*) {
    // Set before the unload, so that a game over raised by the view's clean-up returns early.
    state_ = EXITED;
    // The unload destroys this flow: keep what the host call needs.
    core::ICore* core = core_;
    const std::uint32_t id = subApplicationId_;
    const auto view = aggregation_ ? aggregation_->viewService() : nullptr;
    trace("exit: unloading view " + std::to_string(id));
    // A failed unload is only reported, since the player must still be taken back by the host call
    // below.
    try {
        if (view) view->unloadView(id);
    } catch (const std::exception& e) {
        base::warningOutput(std::string("[ScreenFlow] the unload failed: ") + e.what());
    } catch (...) {
        base::warningOutput("[ScreenFlow] the unload failed");
    }
    // Only locals and constants are used from here on, because this object may be gone.
    auto bridge = core ? core->getInstanceByInterface<services::hostBridgeService::IHostBridgeService>() : nullptr;
    if (!bridge) {
        base::debugOutput("[ScreenFlow] no old-host bridge: the host task is skipped");
        return;
    }
    (void)bridge->callSynchronous(nullptr, BACK_TO_ARCADE_TASK, std::nullopt);
}

void GameBaseController::backToArcadeHandler() {
    // Without an arcade host there is no arcade to go back to: unloading
    // would leave the launcher's loading picture with nothing to press, so
    // the game's own splash comes again.
    auto bridge = core_ ? core_->getInstanceByInterface<services::hostBridgeService::IHostBridgeService>() : nullptr;
    if (!bridge) {
        base::debugOutput("[ScreenFlow] no arcade host: back to the splash screen");
        showSplash();
        return;
    }
    exitSubApplicationHandler();
}

// The reply's content is not read; its arrival alone opens the splash screen.
void GameBaseController::initDataRPCHandler(ReplyEvent&) { openSplashScreen(); }

void GameBaseController::failedInitDataRPCHandler(ReplyEvent& reply) {
    // Traced before the exit, which may destroy this flow.
    trace("failedInitDataRPCHandler: " + reply.type());
    exitSubApplicationHandler();
}

void GameBaseController::destroy() {
    // The token is renewed first, so that nothing the proxies or the channel send during the
    // teardown reaches a half-cleared flow.
    life_.renew();
    rewardData_.reset();
    startCallback_ = nullptr;
    quitCallback_ = nullptr;
    const std::shared_ptr<ScreenProxy> proxies[] = {splashScreenProxy, instructionScreenProxy, wonScreenProxy,
                                                    endScreenProxy, infoBarProxy};
    // Each proxy is told to clean up before its pointer is dropped, as another holder could keep
    // the object alive.
    for (const auto& proxy : proxies)
        if (proxy) proxy->destroy();
    if (awardController) awardController->cleanup();
    splashScreenProxy.reset();
    instructionScreenProxy.reset();
    wonScreenProxy.reset();
    endScreenProxy.reset();
    infoBarProxy.reset();
    awardController.reset();
    // This may happen while a mapped handler is running, which is why eventHandler runs a copy.
    // state_ is not cleared, so a flow that has exited still refuses a late game over.
    eventMap.clear();
    config_.reset();
    aggregation_.reset();
    channel_ = nullptr;
    soundManager_.reset();
}

} // namespace gameBase
