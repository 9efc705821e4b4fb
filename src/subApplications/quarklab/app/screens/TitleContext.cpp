/*
 * Binds the title screen and the loading bar to the running game by filling a TitleContext with
 * plain values and closures. Screen size, device flag and version are read once, when the context
 * is made, while the SDK, the player data and the dialogue service are looked up again at each
 * call. A closure whose service is absent at that moment is left empty, so users test it before
 * calling. installTitleScreens hands the context function to the screen makers, and coverScreen is
 * the sizing helper for full-screen pictures.
 */
#include "subApplications/quarklab/app/screens/TitleContext.hpp"

#include <algorithm>

#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/RecoveryAgent.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/screens/LoadingBar.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/app/screens/TitleScreen.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace quarklab {

TitleContext makeTitleContext() {
    using Accessor = ServiceUtilityAccessor;
    TitleContext c;
    const ScreenFacts screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    c.device = screen.device;
    if (auto device = Accessor::DEVICE_DATA_SERVICE) {
        c.version = device->versionNumber();
        // Stays empty without a device service, which TitleScreen::network() takes as being
        // online.
        c.networkAvailable = [device] { return device->isNetworkAvailable(); };
    }
    c.library = AppReferences::nmbCompLib;
    // The asset object is captured as it is now: a later change of AppReferences::assetObject does
    // not reach the three picture closures below. Without one they return null, which TitleScreen
    // replaces with an empty holder or leaves out.
    auto assets = AppReferences::assetObject;
    c.scaledPicture = [assets](const std::string& name, bool bitmapScaling) -> std::shared_ptr<rt::DisplayObject> {
        return assets ? assets->getScaledAsset(name, std::nullopt, true, bitmapScaling).as<rt::DisplayObject>()
                      : nullptr;
    };
    c.scaledClass = [assets](const std::string& asset, const std::string& cls) -> std::shared_ptr<rt::DisplayObject> {
        return assets ? assets->getScaledAsset(asset, cls, true, false).as<rt::DisplayObject>() : nullptr;
    };
    c.picture = [assets](const std::string& name) -> std::shared_ptr<rt::DisplayObject> {
        return assets ? assets->getAsset(name).as<rt::DisplayObject>() : nullptr;
    };
    // The SDK is read inside the closure and not captured, so one that is set after the context
    // was made is still found. No SDK or no agent counts as not logged in.
    c.socialAgentAuthenticated = [] {
        auto* agent = AppReferences::sdk ? AppReferences::sdk->getSyncManager()->getfbAgent() : nullptr;
        return agent && agent->isFacebookAuthenticated();
    };
    c.sdkAuthenticated = [] { return AppReferences::sdk && AppReferences::sdk->isFacebookAuthenticated(); };
    c.logIntoFB = [](std::function<void(const rt::json::Value&)> reply) {
        if (AppReferences::sdk)
            AppReferences::sdk->logIntoFB([reply = std::move(reply)](const sdk::Json& r) { reply(r); });
    };
    c.disconnectFB = [](std::function<void()> done) {
        if (AppReferences::sdk)
            AppReferences::sdk->disconnectFB([done = std::move(done)](const sdk::Json&) { done(); });
    };
    // The result tells the caller who goes on. True means it must continue itself, as happens here
    // without an SDK or agent, when `done` is dropped; false means `done` is left to the agent to
    // run.
    c.replayPurchases = [](std::function<void()> done) {
        auto* agent = AppReferences::sdk ? AppReferences::sdk->getSyncManager()->getRecoveryAgent() : nullptr;
        return !agent || agent->retreiveDatafromLocal(std::move(done));
    };
    c.popup = [](const std::string& message) {
        namespace dialogue = services::systemDialogueService::interfaces;
        // Without a dialogue service the message goes to the trace, so it is not lost and the
        // caller needs no check.
        if (!Accessor::SYSTEM_DIALOG_SERVICE) return trace("popup without a dialogue service: " + message);
        dialogue::PopupParameters p;
        p.okText = "OK";
        Accessor::SYSTEM_DIALOG_SERVICE->showPopupMessage(message, "Error",
                                                          dialogue::ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                                          dialogue::ISystemDialogueService::MODAL_APPLICATION, p);
    };
    c.resetPlayerState = [] {
        if (AppReferences::playerLocalData) AppReferences::playerLocalData->resetState();
    };
    // The style service is captured, but its styler is asked for at each call; a field is left as
    // it is while there is no styler.
    if (auto style = Accessor::STYLE_SERVICE)
        c.styleText = [style](rt::TextField& field) {
            if (auto styler = style->textStyler()) styler->formatTextField(&field);
        };
    c.openAreaSelection = [] { ScreenHandler::createAreaSelectionScreen(); };
    c.openInstructions = [] { ScreenHandler::createInstructionScreen(); };
    return c;
}

// A maker that is already set is kept, so tests or another start can put in their own first. The
// context function is stored, not its result: it runs once for each screen made, which gives that
// screen the size and services of that moment.
void installTitleScreens(ScreenMakers& makers, std::function<TitleContext()> context) {
    if (!makers.title)
        makers.title = [context](const std::string& resolutionSet) {
            return std::make_shared<TitleScreen>(resolutionSet, context());
        };
    if (!makers.loadingBar) makers.loadingBar = [context] { return std::make_shared<LoadingBar>(context()); };
}

// Scaled alike in both directions so that it covers the screen, and
// centred on it: nothing is stretched, and what overhangs a screen of
// another shape lies past its edges.
void coverScreen(rt::DisplayObject& o, double width, double height) {
    // An empty holder or a picture scaled to nothing would lead to a division by zero below, so it
    // is left untouched.
    if (o.width() <= 0 || o.height() <= 0 || o.scaleX() == 0 || o.scaleY() == 0) return;
    // Dividing by the current scale gives the unscaled size, so the result does not depend on an
    // earlier scaling and a second call changes nothing.
    const double w = o.width() / o.scaleX(), h = o.height() / o.scaleY();
    // The larger ratio covers both directions. A 1000 x 500 picture on an 800 x 600 screen has
    // ratios 0.8 and 1.2; at 1.2 it becomes 1200 x 600 and is placed at x = -200, y = 0.
    const double scale = std::max(width / w, height / h);
    o.setScaleX(scale);
    o.setScaleY(scale);
    o.setX((width - w * scale) / 2);
    o.setY((height - h * scale) / 2);
}

} // namespace quarklab
