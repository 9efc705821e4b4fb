#pragma once
// The game's title screen and the loading bar that covers a level while it
// starts. Both take what they need through TitleContext, which the start
// fills from the game's asset object, the component library, the SDK and
// the screen controller (makeTitleContext), and tests fill directly.

#include <functional>
#include <memory>
#include <string>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/app/Screens.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace rt {
class DisplayObject;
class Sprite;
class TextField;
} // namespace rt
namespace utilities::nimboComponentLibrary::interfaces {
class INimboComponentLibrary;
class INimboButton;
class INimboLoadingbar;
class ISplashScreen;
} // namespace utilities::nimboComponentLibrary::interfaces

namespace quarklab {

struct TitleContext {
    double screenWidth = 0;
    double screenHeight = 0;
    bool device = false;
    // The version label of the application (devices).
    std::string version;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary> library;
    // A picture of the game's assets scaled to the screen with its aspect
    // kept; null when the asset is missing.
    std::function<std::shared_ptr<rt::DisplayObject>(const std::string& name, bool bitmapScaling)> scaledPicture;
    // A class of a skin asset, scaled with aspect kept (no bitmap scaling).
    std::function<std::shared_ptr<rt::DisplayObject>(const std::string& asset, const std::string& className)>
        scaledClass;
    // A picture of the game's assets as it is; null when missing.
    std::function<std::shared_ptr<rt::DisplayObject>(const std::string& name)> picture;
    std::function<bool()> networkAvailable;
    // The social agent's and the SDK's view of the social login.
    std::function<bool()> socialAgentAuthenticated;
    std::function<bool()> sdkAuthenticated;
    std::function<void(std::function<void(const rt::json::Value&)>)> logIntoFB;
    std::function<void(std::function<void()>)> disconnectFB;
    // Replays purchases that were paid but not confirmed: true when nothing
    // had to be replayed (then `done` never runs).
    std::function<bool(std::function<void()> done)> replayPurchases;
    std::function<void(const std::string& message)> popup;
    std::function<void()> resetPlayerState;
    // Styles a text field of the loading picture (style service).
    std::function<void(rt::TextField&)> styleText;
    std::function<void()> openAreaSelection;
    std::function<void()> openInstructions;
};

// The context of the running game (asset object, libraries, SDK, screen
// controller, devices' network state).
TitleContext makeTitleContext();
// Fills the title and loading bar makers of the controller (kept when set).
void installTitleScreens(ScreenMakers& makers, std::function<TitleContext()> context = makeTitleContext);

class SplashScreen : public ITitleScreen {
public:
    static constexpr const char* INTERNET_REQUIRED = "An internet connection is required for this action.";
    static constexpr const char* CONNECT_FAILED =
        "Attempt to connect to Facebook was unsuccessful, please try again later.";

    SplashScreen(std::string resolutionSet, TitleContext context);
    ~SplashScreen() override;

    std::shared_ptr<rt::DisplayObject> display() override;
    void execute() override;
    void enablePlayButton() override;
    void disablePlayButton();
    void changeButtonToConnect() override;
    void changeButtonToDisconnect() override;

    // What the screen shows, for the game's own checks.
    bool playEnabled() const;
    bool laidOut() const { return laidOut_; }
    // "connect", "disconnect" or "" (nothing shown).
    std::string socialState() const;
    std::shared_ptr<rt::DisplayObject> playButton() const { return playView_; }
    std::shared_ptr<rt::DisplayObject> disabledPlayImage() const { return disabledPlay_; }
    std::shared_ptr<rt::Sprite> socialButton() const { return social_; }
    std::shared_ptr<rt::Sprite> instructionsButton() const { return instructions_; }
    std::shared_ptr<rt::TextField> versionLine() const { return versionLine_; }
    std::shared_ptr<rt::Sprite> background() const { return background_; }

private:
    void layout();
    void onPlay();
    void onConnect();
    void onDisconnect();
    void showConnect();
    void showDisconnect();
    void centreSocial();
    bool shows(const std::shared_ptr<rt::DisplayObject>& child) const;
    bool network() const;

    std::string resolutionSet_;
    TitleContext ctx_;
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboButton> play_;
    std::shared_ptr<rt::DisplayObject> playView_;
    std::shared_ptr<rt::DisplayObject> disabledPlay_;
    std::shared_ptr<rt::Sprite> social_;
    std::shared_ptr<rt::DisplayObject> connectImage_;
    std::shared_ptr<rt::DisplayObject> disconnectImage_;
    bool socialReactsAsConnect_ = true;
    std::shared_ptr<rt::Sprite> instructions_;
    std::shared_ptr<rt::Sprite> background_;
    std::shared_ptr<rt::TextField> versionLine_;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::ISplashScreen> librarySplash_;
    bool laidOut_ = false;
    bool webPlayEnabledEarly_ = false;
    rt::LifeToken life_;
};

class LoadingBar : public ILoadingBar {
public:
    explicit LoadingBar(TitleContext context);
    ~LoadingBar() override;

    std::shared_ptr<rt::DisplayObject> display() override;
    void executeLoadingBar() override;
    // Strictly between 0 and 100: shown; above 100: the bar and its
    // background go; 0 and 100 change nothing.
    void setPercent(int percent) override;
    void updatePercentage(int percent) { setPercent(percent); }

    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboLoadingbar> bar() const { return bar_; }
    std::shared_ptr<rt::DisplayObject> background() const { return background_; }
    int shownPercent() const { return shown_; }

private:
    void onReady();

    TitleContext ctx_;
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<rt::DisplayObject> background_;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboLoadingbar> bar_;
    int shown_ = -1;
    bool ready_ = false;
};

} // namespace quarklab
