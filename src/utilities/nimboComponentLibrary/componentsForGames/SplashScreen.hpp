#pragma once
// The game splash screen of the library (see interfaces/ISplashScreen.hpp).
// The web buttons stand at (300, 430) and (300, 470) on the background; on
// a device three push buttons in the art's holders "btnHolder1" to
// "btnHolder3" replace them and the background is stretched to the screen.
// A close button is loaded but never shown.

#include <memory>
#include <string>

#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace rt {
class PushButton;
}

namespace utilities::nimboComponentLibrary::componentsForGames {

class SplashScreen final : public utilityBase::UtilityObjectBase, public interfaces::ISplashScreen {
public:
    static inline int SCREEN_WIDTH = 0;
    static inline int SCREEN_HEIGHT = 0;

    SplashScreen(core::ICore* core, std::string utilityName, std::shared_ptr<INimboComponentLibrary> library);
    ~SplashScreen() override;

    void loadScreen(const std::shared_ptr<rt::Sprite>& background, bool playButton = true,
                    bool instructionsButton = true) override;
    std::shared_ptr<rt::DisplayObject> playButton() const override;
    std::shared_ptr<rt::DisplayObject> instructionsButton() const override;
    void destroy() override;

    std::shared_ptr<INimboButton> closeButton() const { return closeButton_; }
    rt::PushButton* devicePushButton(int index) const;

private:
    std::shared_ptr<INimboButton> makeButton(const std::string& path, const std::string& label, double x, double y);
    void buttonReady(rt::Event&);
    void buttonFailed(rt::Event&);
    void playReleased(rt::Event&);
    void instructionsReleased(rt::Event&);
    void closeReady(rt::Event&);
    void startCloseButton();
    void replaceForDevice();
    // Sizes the device art to the screen once it is on the stage.
    void fitToScreen();
    void fitWhenOnStage(rt::Event&);
    void devicePlay(rt::Event&);
    void deviceInstructions(rt::Event&);
    void deviceArcade(rt::Event&);
    void send(const char* type);
    void release(const std::shared_ptr<INimboButton>& button);

    std::weak_ptr<INimboComponentLibrary> library_;
    std::shared_ptr<rt::Sprite> background_;
    bool playWanted_ = false, instructionsWanted_ = false;
    unsigned wanted_ = 0, readyCount_ = 0;
    std::shared_ptr<INimboButton> playButton_, instructionsButton_, closeButton_;
    std::shared_ptr<rt::PushButton> devicePlay_, deviceInstructions_, deviceArcade_;
    bool replaced_ = false;
    bool failed_ = false;
};

} // namespace utilities::nimboComponentLibrary::componentsForGames
