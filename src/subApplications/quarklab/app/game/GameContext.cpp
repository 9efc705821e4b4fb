/*
 * Fills a GameContext with functions over the running game's static references and services. The
 * picture, sound and inventory functions look their source up on each call and fall back to null,
 * zero or no action when it is absent, while the text functions are bound once, when the context
 * is made. Inventory calls that take callbacks still answer without player data, so a waiting
 * caller is not left hanging. An effect load runs through a helper that its own event listeners
 * keep alive, and it ends in either a wrapped asset group or an error.
 */
#include "subApplications/quarklab/app/game/GameContext.hpp"

#include "contracts/ICore.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/sound/Sound.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"

namespace quarklab {

namespace {

using Accessor = ServiceUtilityAccessor;
namespace loader = services::assetLoaderService;
namespace dialogue = services::systemDialogueService::interfaces;

// An asset that yields no bitmap gives null, so callers test one pointer for both a missing and a
// wrong kind of asset.
rt::BitmapDataPtr pixelsOf(const loader::interfaces::LoadedAsset& asset) {
    auto bitmap = asset.as<rt::Bitmap>();
    return bitmap ? bitmap->bitmapData() : nullptr;
}

// The effect player's group over an asset loader group.
class GroupEffectAssets : public IEffectAssets {
public:
    explicit GroupEffectAssets(std::shared_ptr<loader::interfaces::IAssetLoaderObject> group)
        : group_(std::move(group)) {}
    std::shared_ptr<rt::BitmapData> picture(const std::string& name) override {
        return group_ ? pixelsOf(group_->getAsset(name)) : nullptr;
    }
    std::optional<std::string> text(const std::string& name) override {
        if (!group_) return std::nullopt;
        auto asset = group_->getAsset(name);
        if (!asset.isText()) return std::nullopt;
        return asset.text();
    }
    // Destroys the group and drops the pointer, so a second release does nothing and later picture
    // and text requests come back empty.
    void release() override {
        if (group_) group_->destroy();
        group_.reset();
    }

private:
    std::shared_ptr<loader::interfaces::IAssetLoaderObject> group_;
};

// Loads one effect group and answers once, on either event.
struct EffectLoad : std::enable_shared_from_this<EffectLoad> {
    std::shared_ptr<loader::interfaces::IAssetLoaderObject> group;
    // Moved out by finish, so it is empty once the answer has been given.
    EffectAssetsLoaded done;
    rt::Callback loaded, failed;
    void finish(bool ok) {
        // Clearing the two callbacks below lets go of the references that their lambdas hold on
        // this object. This local one keeps it alive until the method returns.
        auto keep = shared_from_this();
        group->removeEventListener(loader::events::AssetLoaderEvent::ALS_ASSET_GROUP_LOADED, loaded);
        group->removeEventListener(loader::events::AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED, failed);
        // Taken out of the member before it is called, so a second finish finds no callback and
        // returns without answering again.
        auto answer = std::move(done);
        done = nullptr;
        loaded = failed = rt::Callback();
        if (!answer) return;
        if (ok)
            answer(std::shared_ptr<IEffectAssets>(std::make_shared<GroupEffectAssets>(group)));
        else
            answer(rt::Error{"the effect asset map did not load"});
    }
};

} // namespace

GameContext makeGameContext(core::ICore* core) {
    GameContext c;
    // Size and device flag are copied here, so a later change of the screen does not reach a
    // context already made.
    const auto screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    c.device = screen.device;
    c.scaledPicture = [](const std::string& name, bool keepAspect) -> rt::BitmapDataPtr {
        auto group = AppReferences::assetObject;
        return group ? pixelsOf(group->getScaledAsset(name, std::nullopt, keepAspect, true)) : nullptr;
    };
    c.picture = [](const std::string& name) -> rt::BitmapDataPtr {
        auto group = AppReferences::assetObject;
        return group ? pixelsOf(group->getAsset(name)) : nullptr;
    };
    c.sound = [](const std::string& id) -> std::shared_ptr<rt::Sound> {
        auto group = AppReferences::assetObject;
        return group ? group->getAsset(id).as<rt::Sound>() : nullptr;
    };
    // Bound now: if the service or its styler is absent at this moment, styleText stays empty for
    // the life of this context.
    if (auto style = Accessor::STYLE_SERVICE)
        if (auto styler = style->textStyler())
            c.styleText = [styler](rt::TextField& field) { styler->formatTextField(&field); };
    if (auto layout = Accessor::MOBILE_LAYOUT_UTILITY)
        c.scaleText = [layout](rt::TextField& field, rt::Point design, int size) {
            layout->scaleText(field, design, size);
        };
    c.getConsumable = [](const std::string& item) {
        return AppReferences::playerLocalData ? AppReferences::playerLocalData->getConsumable(item) : 0;
    };
    c.setConsumable = [](const std::string& item, int value, bool save) {
        if (AppReferences::playerLocalData) AppReferences::playerLocalData->setConsumable(item, value, save);
    };
    c.consume = [](const std::string& item, std::function<void()> done) {
        // Nothing can be taken without player data, yet `done` still runs so that the caller's
        // sequence goes on.
        if (!AppReferences::playerLocalData) {
            if (done) done();
            return;
        }
        AppReferences::playerLocalData->consume(
            [done = std::move(done)](const rt::json::Value&) {
                if (done) done();
            },
            item);
    };
    c.buyConsumable = [](const std::string& item, std::function<void()> bought, std::function<void()> failed) {
        // Missing player data counts as a failed purchase, which lets the caller undo what it did
        // before asking, such as pausing the game.
        if (!AppReferences::playerLocalData) {
            if (failed) failed();
            return;
        }
        AppReferences::playerLocalData->buyConsumable(
            item,
            [bought = std::move(bought)](const rt::json::Value&) {
                if (bought) bought();
            },
            [failed = std::move(failed)](const rt::json::Value&) {
                if (failed) failed();
            });
    };
    c.useLevelBonus = [] {
        if (AppReferences::playerLocalData)
            AppReferences::playerLocalData->useLevelBonus(DataModel::currentAreaId(), DataModel::currentLevelId());
    };
    c.stopLivesTimer = [] {
        if (AppReferences::playerLocalData) AppReferences::playerLocalData->stopLivesTimer();
    };
    c.question = [](const std::string& message, const std::string& title, std::function<void()> yes) {
        auto dialogs = Accessor::SYSTEM_DIALOG_SERVICE;
        // Without a dialogue service no question appears and `yes` is not run, so a missing popup
        // never counts as consent.
        if (!dialogs) return;
        dialogue::PopupParameters p;
        p.okCallback = [yes = std::move(yes)] {
            if (yes) yes();
        };
        dialogs->showPopupMessage(message, title, dialogue::ISystemDialogueService::POPUP_TYPE_QUESTION,
                                  dialogue::ISystemDialogueService::MODAL_APPLICATION, p);
    };
    c.closePopups = [] {
        if (auto dialogs = Accessor::SYSTEM_DIALOG_SERVICE) dialogs->closeAllDisplayedPopups();
    };
    c.purchaseHub = [] {
        // Asked for on each call, since the area screen may not exist yet when the context is
        // made.
        return ScreenHandler::_areaSelectScreen ? ScreenHandler::_areaSelectScreen->mobileBoosterPurchase() : nullptr;
    };
    // The prefix is copied as text, so the lambda below does not depend on `core` staying alive. A
    // null core or an unset prefix gives an empty one.
    const std::string prefix = core ? core->PATH_PREFIX().value_or("") : "";
    c.loadEffectAssets = [prefix](const std::string& mapPath, int viewId, EffectAssetsLoaded done) {
        auto assets = Accessor::ASSET_LOADER_SERVICE;
        // This answer comes before the call returns, so a caller must be ready for `done` to run
        // at once.
        if (!assets) return done(rt::Error{"no asset loader service"});
        auto load = std::make_shared<EffectLoad>();
        load->group = assets->createAssetLoaderObject(static_cast<std::uint32_t>(viewId));
        load->done = std::move(done);
        std::weak_ptr<EffectLoad> weak = load;
        // The listeners hold the load until it answers.
        load->loaded = rt::Callback::fromFunction([load](rt::Event&) { load->finish(true); });
        load->failed = rt::Callback::fromFunction([load](rt::Event&) { load->finish(false); });
        // Both listeners are in place before loading starts, so an event sent from within
        // loadAssets still finds them.
        load->group->addEventListener(loader::events::AssetLoaderEvent::ALS_ASSET_GROUP_LOADED, load->loaded);
        load->group->addEventListener(loader::events::AssetLoaderEvent::ALS_ASSET_GROUP_NOT_LOADED, load->failed);
        // The prefix is joined as it stands, with no separator added: "data/" and "fx.json" give
        // "data/fx.json".
        load->group->loadAssets(prefix + mapPath);
    };
    c.comments = CommentsEnvironment::fromServices();
    return c;
}

// Gives a bitmap object even when there are no pixels, so callers such as FlaskCounter can
// position and measure it without a null test.
std::shared_ptr<rt::Bitmap> scaledBitmap(const GameContext& context, const std::string& name, bool keepAspect) {
    return std::make_shared<rt::Bitmap>(context.scaledPicture ? context.scaledPicture(name, keepAspect) : nullptr,
                                        true);
}

} // namespace quarklab
