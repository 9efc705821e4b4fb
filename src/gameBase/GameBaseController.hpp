#pragma once
// The screen flow of an arcade game ("ScreenFlow" in its traces). It owns
// the five screen proxies and the award controller, receives every event
// that the proxies forward and turns it into the next step through one
// table from event identifiers to handlers:
//
//   Splash --play--> Starting --info bar ready--> Playing --game over-->
//   (trophy requested: Awaiting trophy --reply--> Won or End) or End;
//   Splash --instructions--> Instructions --close--> Splash;
//   Won --continue--> End; End --replay--> Splash;
//   Splash --close--> Exited; End --arcade--> Exited.
//
// The exit unloads the game's view (whose clean-up destroys this flow) and
// then calls the old host's task that takes the player back, when an
// old-host bridge runs. A trophy request always ends: the request channel
// fails a call that has no answer after its bounded wait, and the end
// screen follows with the award popups allowed again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gameBase/communication/TransportHTTPHelper.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace core {
class ICore;
}
namespace serviceBase {
class IServiceObjectBase;
}

namespace gameBase {

class AwardController;
class EndScreenProxy;
class GameFrameworkConfig;
class InfoBarProxy;
class InstructionScreenProxy;
class RewardData;
class ScreenTexts;
class ServiceAggregation;
class SoundManager;
class SplashScreenProxy;
class WonScreenProxy;

class GameBaseController {
public:
    using Callback = std::function<void()>;
    using ReplyEvent = TransportHTTPHelper::Event;
    // The old host's task that takes the player back from an arcade game.
    static constexpr const char* BACK_TO_ARCADE_TASK = "arcade::backToArcade";

    // The flow's states, as its traces and tests name them.
    static constexpr const char* SPLASH = "Splash";
    static constexpr const char* INSTRUCTIONS = "Instructions";
    static constexpr const char* STARTING = "Starting";
    static constexpr const char* PLAYING = "Playing";
    static constexpr const char* AWAITING_TROPHY = "AwaitingTrophy";
    static constexpr const char* WON = "Won";
    static constexpr const char* END = "End";
    static constexpr const char* EXITED = "Exited";

    GameBaseController();
    virtual ~GameBaseController();
    GameBaseController(const GameBaseController&) = delete;
    GameBaseController& operator=(const GameBaseController&) = delete;

    // Preset before initialize; the others are made there.
    std::shared_ptr<SplashScreenProxy> splashScreenProxy;
    std::shared_ptr<InstructionScreenProxy> instructionScreenProxy;
    std::shared_ptr<WonScreenProxy> wonScreenProxy;
    std::shared_ptr<EndScreenProxy> endScreenProxy;
    std::shared_ptr<InfoBarProxy> infoBarProxy;
    std::shared_ptr<AwardController> awardController;

    virtual void initialize(core::ICore* core, std::shared_ptr<GameFrameworkConfig> config,
                            std::shared_ptr<ServiceAggregation> aggregation, std::shared_ptr<SoundManager> soundManager,
                            std::uint32_t subApplicationId, std::shared_ptr<serviceBase::IServiceObjectBase> assets,
                            TransportHTTPHelper* channel, std::shared_ptr<rt::Sprite> uiContainer,
                            Callback startCallback, Callback quitCallback);
    void openSplashScreen();
    // Resets the reward data, then the start callback.
    void startGame(rt::Event* event = nullptr);
    // The game-over step: info bar hidden, award requests, then the trophy
    // request or the end screen.
    void gameOverHandler(rt::Event* event = nullptr);
    // Nothing in the base controller.
    virtual void makeInitialRPCCall() {}
    void destroy();

    const std::string& state() const { return state_; }

protected:
    virtual void mapAllEvents();
    // A later mapping of an identifier replaces the earlier one.
    void mapEvent(const std::string& eventIdentifier, Callback handler);
    // The key is a framework event's plain identifier, any other event's type.
    void eventHandler(rt::Event& event);
    virtual void exitSubApplicationHandler(rt::Event* event = nullptr);
    // The end screen's arcade choice: back to the arcade host, or, with none,
    // the splash again.
    void backToArcadeHandler();
    virtual void gameOverFromInfoBarHandler(rt::Event* event = nullptr);
    virtual void gameWonHandler(ReplyEvent& reply);
    virtual void gameLostHandler(ReplyEvent& reply);
    virtual void initDataRPCHandler(ReplyEvent& reply);
    virtual void failedInitDataRPCHandler(ReplyEvent& reply);

    void showSplash();
    void showInstructions();
    void showInfoBar();
    void showWon(bool trophy);
    void showEnd();
    void trace(const std::string& text) const;

    core::ICore* core_ = nullptr;
    std::shared_ptr<GameFrameworkConfig> config_;
    std::shared_ptr<ServiceAggregation> aggregation_;
    TransportHTTPHelper* channel_ = nullptr;
    std::shared_ptr<SoundManager> soundManager_;
    std::uint32_t subApplicationId_ = 0;
    std::shared_ptr<RewardData> rewardData_;
    Callback startCallback_;
    Callback quitCallback_;
    std::map<std::string, Callback> eventMap;
    std::shared_ptr<ScreenTexts> texts_;
    std::string state_;
    rt::LifeToken life_;
};

} // namespace gameBase
