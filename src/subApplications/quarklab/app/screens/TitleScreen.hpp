/*
 * Declares a screen that draws on a TitleContext handed over by value and reports its state
 * through small const queries. Its parts are held by shared pointers, and the getters return those
 * pointers as they are, so a caller shares ownership and gets null for a part that does not exist.
 * The two flags that start false and the social flag that starts true give the state before
 * anything has been shown.
 */
#pragma once
// The game's title screen: the picture, the play button, the social
// connect and disconnect buttons and the version label.

#include <memory>
#include <string>

#include "runtime/loop/LifeToken.hpp"
#include "subApplications/quarklab/app/Screens.hpp"
#include "subApplications/quarklab/app/screens/TitleContext.hpp"

namespace rt {
// Forward declarations are enough here, because the header holds and copies shared pointers to
// these types. Code that calls their methods has to include the full headers itself.
class DisplayObject;
class Sprite;
class TextField;
} // namespace rt
namespace utilities::nimboComponentLibrary::interfaces {
class INimboButton;
class ISplashScreen;
} // namespace utilities::nimboComponentLibrary::interfaces

namespace quarklab {

class TitleScreen : public ITitleScreen {
public:
    static constexpr const char* INTERNET_REQUIRED = "An internet connection is required for this action.";
    static constexpr const char* CONNECT_FAILED =
        "Attempt to connect to Facebook was unsuccessful, please try again later.";

    TitleScreen(std::string resolutionSet, TitleContext context);
    ~TitleScreen() override;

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
    // Starts in the connect state and is kept apart from the two pictures above, so it has to
    // change together with the picture that is on the button.
    bool socialReactsAsConnect_ = true;
    std::shared_ptr<rt::Sprite> instructions_;
    std::shared_ptr<rt::Sprite> background_;
    std::shared_ptr<rt::TextField> versionLine_;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::ISplashScreen> librarySplash_;
    bool laidOut_ = false;
    bool webPlayEnabledEarly_ = false;
    // Declared last, so it is the first member to be destroyed, while the display objects and the
    // context above still exist.
    rt::LifeToken life_;
};

} // namespace quarklab
