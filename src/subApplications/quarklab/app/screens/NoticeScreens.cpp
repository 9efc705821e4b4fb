/*
 * Connects the prompt screens to the running game. Two functions gather screen size, assets, texts
 * and styling into plain contexts, so the screens themselves need not reach for the game's
 * globals. The installer puts makers into the controller that call these functions each time a
 * screen is requested. Services that are absent leave their context function empty, and the
 * screens test for that before calling.
 */
#include "subApplications/quarklab/app/screens/NoticeScreens.hpp"

#include "runtime/display/Bitmap.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/comments/CommentsData.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/nimboComponentLibrary/interfaces/IGameInstructionsScreen.hpp"

namespace quarklab {

namespace {

// The design size that scaleText hands to the layout utility as its reference.
constexpr double DESIGN_W = 768, DESIGN_H = 1280;

} // namespace

NoticeContext makeNoticeContext() {
    using Accessor = ServiceUtilityAccessor;
    NoticeContext c;
    const ScreenFacts screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    c.device = screen.device;
    auto assets = AppReferences::assetObject;
    // The asset object is captured when the context is made, so a later change of
    // AppReferences::assetObject does not reach this context.
    c.scaledPixels = [assets](const std::string& name) -> rt::BitmapDataPtr {
        if (!assets) return nullptr;
        auto bitmap = assets->getScaledAsset(name, std::nullopt, true, true).as<rt::Bitmap>();
        // An asset that is missing or is no bitmap gives null, which the prompt turns into an
        // empty place.
        return bitmap ? bitmap->bitmapData() : nullptr;
    };
    c.mascot = [] { return CommentsData::getRandomImage(true); };
    // Without a ShareData entry the prompt works from its built-in layout numbers, and its
    // configured colours fall back to 0, which is black.
    if (References::configInfo.is_object() && References::configInfo.contains("ShareData"))
        c.shareData = References::configInfo["ShareData"];
    // When no styler exists styleText stays empty, and the prompt then names a font of its own.
    if (auto style = Accessor::STYLE_SERVICE)
        if (auto styler = style->textStyler())
            c.styleText = [styler](rt::TextField& field) { styler->formatTextField(&field); };
    if (auto layout = Accessor::MOBILE_LAYOUT_UTILITY)
        c.scaleText = [layout](rt::TextField& field, int size) {
            layout->scaleText(field, rt::Point{DESIGN_W, DESIGN_H}, size);
        };
    return c;
}

InstructionContext makeInstructionContext() {
    using Accessor = ServiceUtilityAccessor;
    InstructionContext c;
    const ScreenFacts screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    c.device = screen.device;
    c.library = AppReferences::nmbCompLib;
    auto assets = AppReferences::assetObject;
    c.skinClass = [assets](const std::string& asset, const std::string& cls) -> std::shared_ptr<rt::Sprite> {
        // The class of that very skin file: both builds' skins name their
        // cells alike.
        auto make = assets ? assets->getAssetClass(asset, cls) : nullptr;
        // Each call runs the class maker again, so every cell and holder is a separate instance. A
        // missing class or one that makes no sprite gives null.
        return make ? std::dynamic_pointer_cast<rt::Sprite>(make()) : nullptr;
    };
    c.text = [](const std::string& key) -> std::string {
        // Unlike the assets, the localization is looked up on each call, so the text comes from
        // the object in place at that moment.
        auto l10n = AppReferences::localization;
        if (!l10n) return "";
        services::localizationService::interfaces::L10NParams params{l10n->getNewL10NParamObject("linebreak", "\n")};
        // A missing localization or text gives an empty string, so the field is blank and does not
        // show the key.
        return l10n->getL10nText(key, params).value_or("");
    };
    if (auto style = Accessor::STYLE_SERVICE)
        if (auto styler = style->textStyler())
            c.styleText = [styler](rt::TextField& field) { styler->formatTextField(&field); };
    // This is the step that lets the controller drop the screen after InstructionScreen::onClose()
    // has destroyed the component.
    c.closed = [] { ScreenHandler::removeInstructionScreen(); };
    return c;
}

void installNoticeScreens(ScreenMakers& makers, std::function<NoticeContext()> context,
                          std::function<InstructionContext()> instructions) {
    // The context function runs inside the maker, not at installation, so each screen gets the
    // size, assets and services of the moment it opens.
    if (!makers.instructionScreen)
        makers.instructionScreen = [instructions] { return std::make_shared<InstructionScreen>(instructions()); };
    if (!makers.invitePrompt)
        makers.invitePrompt = [context](const std::string& title, const std::string& description,
                                        std::function<void()> ok, std::function<void()> cancel) {
            // The invite prompt has no kind, hence the nullopt between the two actions. Both
            // actions are moved into the prompt, which runs at most the one that belongs to the
            // button clicked.
            return std::make_shared<NotificationScreen>(context(), title, description, "AchievementShareFBShareBtn",
                                                        std::move(ok), std::nullopt, std::move(cancel));
        };
}

} // namespace quarklab
