/*
 * Builds the set of functions and values through which the friend-help dialog reaches the running
 * game. Screen size, name length, wait time and the request list are read once, when the context
 * is made, while login state, level data and the reply call are looked up at each use. Text
 * functions whose service is absent stay unset, so users test them before calling. helpPicture
 * does that test for pictures.
 */
#include "subApplications/quarklab/app/social/FriendHelpContext.hpp"

#include "SDK2/Managers/FriendsManager.hpp"
#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SDK.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/Loader.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/app/social/FacebookProfileImageLoader.hpp"
#include "subApplications/quarklab/app/social/FriendRequestScreen.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"

namespace quarklab {

FriendHelpContext makeFriendHelpContext() {
    using Accessor = ServiceUtilityAccessor;
    FriendHelpContext c;
    const ScreenFacts screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    auto assets = AppReferences::assetObject;
    // The asset object is captured when the context is made, so a later change of
    // AppReferences::assetObject does not reach this function.
    c.picture = [assets](const std::string& name) -> std::shared_ptr<rt::Bitmap> {
        if (!assets) return nullptr;
        auto bitmap = assets->getScaledAsset(name, std::nullopt, true, true).as<rt::Bitmap>();
        // The pixels are wrapped in a new Bitmap, so each caller can name, place and scale its own
        // without touching another's.
        return bitmap && bitmap->bitmapData() ? std::make_shared<rt::Bitmap>(bitmap->bitmapData(), true) : nullptr;
    };
    if (auto style = Accessor::STYLE_SERVICE)
        if (auto styler = style->textStyler())
            c.styleText = [styler](rt::TextField& field) { styler->formatTextField(&field); };
    if (auto layout = Accessor::MOBILE_LAYOUT_UTILITY)
        c.scaleText = [layout](rt::TextField& field, int size) {
            layout->scaleText(field, rt::Point{768, 1280}, size);
        };
    c.profilePicture = [](const std::string& id, rt::Point size) -> std::shared_ptr<rt::DisplayObject> {
        return std::make_shared<FacebookProfileImageLoader>(id, size);
    };
    // The SDK is read at each call, so a login that happens after the context was made still
    // counts. Without an SDK the answer is false.
    c.serverLoggedIn = [] { return AppReferences::sdk && AppReferences::sdk->getSyncManager()->loggedIntoVessa; };
    c.replyRequest = [](std::function<void(const rt::json::Value&)> done, const std::vector<std::string>& ids,
                        const std::string& item) {
        // Without an SDK the call does nothing and done is never run, so a caller cannot count on
        // an answer.
        if (AppReferences::sdk)
            AppReferences::sdk->getFriendManagerObj()->replyRequestMobile(std::move(done), ids, item);
    };
    // A level with 25 moves gives true, one with 0 gives false, and an unknown pair gives none.
    // When a matching area lacks the level, the search goes on through the remaining areas.
    c.moveLevel = [](int areaId, int levelId) -> std::optional<bool> {
        for (const auto& area : References::gameInfo.areas)
            if (area && area->id == areaId)
                for (const auto& level : area->levels)
                    if (level && level->id == levelId) return level->moves > 0;
        return std::nullopt;
    };
    c.nameLength = static_cast<int>(Config::number("FriendRequestDetails", "playerNameLength", -1));
    // The struct's own value, 8000, is handed in as the default.
    c.sendWaitMs = Config::integer("SocialReplyTimeoutMs", c.sendWaitMs);
    c.requests = ScreenHandler::friendRequestList;
    return c;
}

// The result is never null, so callers can name, add and measure it without a check.
std::shared_ptr<rt::Bitmap> helpPicture(const FriendHelpContext& ctx, const std::string& name) {
    auto bitmap = ctx.picture ? ctx.picture(name) : nullptr;
    if (!bitmap) {
        trace("the picture " + name + " is missing; its place stays empty");
        bitmap = std::make_shared<rt::Bitmap>();
    }
    bitmap->setName(name);
    return bitmap;
}

} // namespace quarklab
