#pragma once
// The base of an arcade sub-application. The view service opens it like any
// sub-application; a concrete game derives from it, presets in userInit()
// whatever framework objects it wants to replace, and fills the hooks
// (startLevel, mainLoop, onGameEnd, cleanupGame, ...). init() makes the
// framework's objects in a fixed order and leaves the main loop stopped;
// startTimer() runs mainLoop() on a repeating timer (20 ms by default) and
// counts display frames; cleanup() tears everything down when the view
// service unloads the game's view.
//
// The screen flow (GameBaseController) leads from the splash screen through
// play to the end screen and out; the developer panel (CheatPanel) appears
// only in an in-house build whose deployment allows it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gameBase/ServiceAggregation.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/loop/Timer.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"
#include "subApplicationBase/SubApplicationBase.hpp"

namespace gameBase {

class AwardController;
class CheatPanel;
class CheatPanelEvent;
class EndScreenProxy;
class FpsAndWatcher;
class GameBaseController;
class InfoBarProxy;
class InstructionScreenProxy;
class SplashScreenProxy;
class WonScreenProxy;
class GameFrameworkConfig;
class KeyObject;
class RewardData;
class SoundManager;
class TransportHTTPHelper;

class GameBase : public subApplicationBase::SubApplicationBase {
public:
    static constexpr const char* VERSION = "1.0.1 - Fixing destroy().";
    // The launcher setting that lets a game show its developer panels
    // ("true"); off unless the deployment sets it, and honoured only in an
    // in-house build run with the in-house marker and not live.
    static constexpr const char* DEVELOPER_PANELS_SETTING = "developerPanels";

    using ReplyEvent = services::transportHTTPService::events::TransportHTTPEvent;

    GameBase();
    ~GameBase() override;

    // The start: presets, then the framework's objects in their order.
    void init() final;
    // Runs once, when the view service unloads this game's view.
    void cleanup(core::events::ViewEvent& event) final;
    // Stops the main loop and hands over to the screen flow's game-over step.
    void gameOverHandler();

    const std::shared_ptr<ServiceAggregation>& serviceAggregation() const { return serviceAggregation_; }
    // The sub-application's asset group, set by the view service before the start.
    const std::shared_ptr<serviceBase::IServiceObjectBase>& assetObject() const { return assets; }
    // The core's path prefix ("" without a core or prefix).
    std::string corePath() const;

    // What a game and its tests may read of the loop.
    bool timerRunning() const;
    bool hasTimer() const { return static_cast<bool>(timer_); }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint32_t>& backgroundGradientColors() const { return backgroundGradientColors_; }

protected:
    // --- hooks --------------------------------------------------------------------------
    // First thing in init, before any framework object exists: preset here.
    virtual void userInit() {}
    // Each time a game starts (from startGame).
    virtual void startLevel() {}
    // Every tick of the main-loop timer.
    virtual void mainLoop(rt::Event&) {}
    // By the game when play ends; with true when the player closed the info bar.
    virtual void onGameEnd(bool isCalledFromInfoBar = false);
    virtual void onEndLevel() {}
    virtual void resetGame() {}
    // First step of cleanup.
    virtual void cleanupGame() {}
    // The initial server call's reply, before the game starts.
    virtual void initCallSuccessHandler_qstate(ReplyEvent&) {}
    // The initial server call failed: traced; the game does not start.
    virtual void initCallErrorHandler(ReplyEvent& event);
    // On the cheat panel's SET_VALUE.
    virtual void setCheatValue(CheatPanelEvent&) {}
    // Every cheat panel event: RESUME starts the loop, PAUSE stops it,
    // SET_VALUE goes to setCheatValue.
    virtual void cheatBaseHandler(CheatPanelEvent& event);
    // During init: starts the cheat panel when the configuration asks for it
    // and the deployment allows it; otherwise a preset panel is dropped.
    virtual void dealWithCheatPanel();

    // --- the arcade screen flow ------------------------------------------------------------
    // Starts the flow with startGame as its start callback and
    // quitFromInfoBar as its quit callback.
    virtual void startScreenFlow();
    virtual void openSplashScreen();
    virtual void screenFlowGameOver();
    virtual void destroyScreenFlow();
    // The quit callback: onGameEnd with true.
    void quitFromInfoBar() { onGameEnd(true); }

    // --- for the game ------------------------------------------------------------------------
    // Runs the main loop and the frame bookkeeping; without a timer only the frames.
    void startTimer();
    void stopTimer();
    // Calls startLevel.
    void startGame();
    // The configured initial call, then startGame on success; startGame at
    // once when no call is configured.
    void makeInitialRPCCall();
    // Once per display frame while the loop runs.
    void mainUpdate(rt::Event& event);
    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    // Whether the deployment allows developer panels.
    bool developerPanelsAllowed() const;

    // --- presettable objects ---------------------------------------------------------------
    const std::shared_ptr<GameFrameworkConfig>& gameFrameworkConfig() const { return gameFrameworkConfig_; }
    void setGameFrameworkConfig(std::shared_ptr<GameFrameworkConfig> v) { gameFrameworkConfig_ = std::move(v); }
    const std::shared_ptr<RewardData>& rewardData() const { return rewardData_; }
    void setRewardData(std::shared_ptr<RewardData> v) { rewardData_ = std::move(v); }
    void setServiceAggregation(std::shared_ptr<ServiceAggregation> v) { serviceAggregation_ = std::move(v); }
    const std::shared_ptr<TransportHTTPHelper>& transportHTTPHelper() const { return transportHTTPHelper_; }
    void setTransportHTTPHelper(std::shared_ptr<TransportHTTPHelper> v) { transportHTTPHelper_ = std::move(v); }
    const std::shared_ptr<SoundManager>& soundManager() const { return soundManager_; }
    void setSoundManager(std::shared_ptr<SoundManager> v) { soundManager_ = std::move(v); }
    const std::shared_ptr<AwardController>& awardController() const { return awardController_; }
    void setAwardController(std::shared_ptr<AwardController> v) { awardController_ = std::move(v); }
    const std::shared_ptr<GameBaseController>& gameBaseController() const { return gameBaseController_; }
    void setGameBaseController(std::shared_ptr<GameBaseController> v) { gameBaseController_ = std::move(v); }
    const std::shared_ptr<CheatPanel>& cheatPanel() const { return cheatPanel_; }
    void setCheatPanel(std::shared_ptr<CheatPanel> v) { cheatPanel_ = std::move(v); }
    // Screen proxies a game presets; the flow makes the others.
    std::shared_ptr<SplashScreenProxy> splashScreenProxy;
    std::shared_ptr<InstructionScreenProxy> instructionScreenProxy;
    std::shared_ptr<WonScreenProxy> wonScreenProxy;
    std::shared_ptr<EndScreenProxy> endScreenProxy;
    std::shared_ptr<InfoBarProxy> infoBarProxy;
    // A slot only: the base never fills or reads it.
    const std::shared_ptr<KeyObject>& keyObject() const { return keyObject_; }
    void setKeyObject(std::shared_ptr<KeyObject> v) { keyObject_ = std::move(v); }
    const std::shared_ptr<FpsAndWatcher>& fpsAndWatcher() const { return fpsAndWatcher_; }
    // The container of every screen, above the developer panel.
    const std::shared_ptr<rt::Sprite>& uiContainer() const { return uiContainer_; }

    bool useMilliseconds = true;
    int timerMillisecondsInterval = 20;
    int goodFPS = 30;
    int minFPS = 20;

private:
    void trace(const std::string& text);

    std::shared_ptr<GameFrameworkConfig> gameFrameworkConfig_;
    std::shared_ptr<RewardData> rewardData_;
    std::shared_ptr<ServiceAggregation> serviceAggregation_;
    std::shared_ptr<TransportHTTPHelper> transportHTTPHelper_;
    std::shared_ptr<SoundManager> soundManager_;
    std::shared_ptr<AwardController> awardController_;
    std::shared_ptr<GameBaseController> gameBaseController_;
    std::shared_ptr<CheatPanel> cheatPanel_;
    rt::Callback cheatListener_;
    std::shared_ptr<KeyObject> keyObject_;
    std::shared_ptr<FpsAndWatcher> fpsAndWatcher_;
    std::shared_ptr<rt::Sprite> uiContainer_;
    std::unique_ptr<rt::Timer> timer_;
    rt::Callback mainLoopListener_;
    rt::Callback mainUpdateListener_;
    int width_ = 800;
    int height_ = 600;
    std::vector<std::uint32_t> backgroundGradientColors_{0x8BE72E, 0x00A600};
    bool cleanedUp_ = false;
    rt::LifeToken life_;
};

} // namespace gameBase
