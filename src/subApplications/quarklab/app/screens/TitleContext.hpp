#pragma once
// What the title screen and the loading bar need of the game: TitleContext,
// which the start fills from the game's asset object, the component library,
// the SDK and the screen controller (makeTitleContext), and tests fill
// directly.

#include <functional>
#include <memory>
#include <string>

#include "runtime/data/Json.hpp"
#include "subApplications/quarklab/app/Screens.hpp"

namespace rt {
class DisplayObject;
class TextField;
} // namespace rt
namespace utilities::nimboComponentLibrary::interfaces {
class INimboComponentLibrary;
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

// Scales a title picture alike in both directions so that it covers the
// screen, and centres it: nothing is stretched, and what overhangs a screen
// of another shape lies past its edges.
void coverScreen(rt::DisplayObject& o, double width, double height);

} // namespace quarklab
