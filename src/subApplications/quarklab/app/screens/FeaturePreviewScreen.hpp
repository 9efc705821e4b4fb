#pragma once
// The popup that presents a level's new feature (name, description,
// picture) when such a level starts. While it is shown the board takes no
// input and the game's close button is off; its button closes it and
// gives both back, once.
//
// The game screen asks for it at the start of a level:
//     if (auto preview = ScreenHandler::makers.featurePreview ? ScreenHandler::makers.featurePreview() : nullptr)
//         addChild(preview->display());
// The maker answers null when the current level names no feature preview.

#include <functional>
#include <memory>
#include <string>

#include "runtime/data/Json.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "subApplications/quarklab/app/Screens.hpp"

namespace rt {
class Bitmap;
class DisplayObject;
class Sprite;
class TextField;
} // namespace rt
namespace utilities::nimboComponentLibrary::interfaces {
class INimboButton;
}

namespace quarklab {

struct FeaturePreviewContext {
    double screenWidth = 0;
    // The feature: {name, description, img}.
    rt::json::Value feature;
    // A new instance of a class of a skin asset, scaled to the screen; null
    // when missing.
    std::function<std::shared_ptr<rt::Sprite>(const std::string& asset, const std::string& className)> skinClass;
    // A picture of the game's assets scaled with aspect kept; null when missing.
    std::function<std::shared_ptr<rt::Bitmap>(const std::string& name)> picture;
    // A skinned button of the component library; null without one.
    std::function<std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboButton>()> nimboButton;
    std::function<void(rt::TextField&)> styleText;
    std::string closeLabel;
    // Board input and the game's close button on or off.
    std::function<void(bool)> enableTiles;
};

// From the running game; the feature is the current level's.
FeaturePreviewContext makeFeaturePreviewContext();

class FeaturePreviewScreen : public IScreen {
public:
    static constexpr const char* SKIN = "DiscoveryPopup";
    static constexpr const char* BACKGROUND_CLASS = "SpeechBubbleBg";
    static constexpr const char* BUTTON_SKIN = "button";
    static constexpr const char* BUTTON_CLASS = "qlb.playButton";

    explicit FeaturePreviewScreen(FeaturePreviewContext context);
    ~FeaturePreviewScreen() override;

    std::shared_ptr<rt::DisplayObject> display() override;
    // What the close button does on its first mouse-up.
    void onClose();

    std::shared_ptr<rt::Sprite> background() const { return background_; }
    std::shared_ptr<rt::Sprite> closeButton() const { return buttonView_; }
    bool closed() const { return closed_; }

    // Scale of the background: screen width / its width, to two decimals
    // (halves up).
    static double fitScale(double screenWidth, double backgroundWidth);

private:
    FeaturePreviewContext ctx_;
    std::shared_ptr<rt::Sprite> background_;
    std::shared_ptr<rt::Bitmap> picture_;
    std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboButton> button_;
    std::shared_ptr<rt::Sprite> buttonView_;
    rt::Callback listener_;
    bool closed_ = false;
    rt::LifeToken life_;
};

// Fills the feature preview maker of the controller (kept when set): null
// when the current level names no feature preview.
void installFeaturePreviewScreen(ScreenMakers& makers,
                                 std::function<FeaturePreviewContext()> context = makeFeaturePreviewContext);

} // namespace quarklab
