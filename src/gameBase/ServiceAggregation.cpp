/*
 * Gathers the services a game needs into one object and builds skin and text objects from the
 * game's asset group. The constructors store their arguments and then run the lookup once; the
 * helpers further down work on what was found. Text takes the path from asset to XML document to
 * localization object, while getAsset makes an instance through the factory that getAssetClass
 * returns. A missing service, group or asset gives an empty result, so callers must test what they
 * receive.
 */
#include "gameBase/ServiceAggregation.hpp"

#include "base/DebugOutput.hpp"
#include "runtime/data/Xml.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"

namespace gameBase {

ServiceAggregation::ServiceAggregation(core::ICore* core, std::shared_ptr<RewardData> rewardData)
    : core_(core), rewardData_(std::move(rewardData)) {
    // The qualified call runs this class's own init(). A subclass's override cannot be reached
    // while the base is being constructed, so the subclass has to call it from its own
    // constructor.
    ServiceAggregation::init();
}

ServiceAggregation::ServiceAggregation(core::ICore* core,
                                       std::shared_ptr<serviceBase::IServiceObjectBase> assetObject,
                                       std::shared_ptr<RewardData> rewardData)
    : core_(core), rewardData_(std::move(rewardData)), assetObject_(std::move(assetObject)) {
    ServiceAggregation::init();
}

void ServiceAggregation::init() {
    // Without a core every service pointer stays empty, and the getters return null pointers.
    if (!core_) return;
    // The results are stored and not looked up again, so a service that starts after this point
    // stays unseen here.
    transportHTTPService_ = core_->getInstanceByInterface<services::transportHTTPService::ITransportHTTPService>();
    systemDialogueService_ =
        core_->getInstanceByInterface<services::systemDialogueService::ISystemDialogueService>();
    hostBridgeService_ = core_->getInstanceByInterface<services::hostBridgeService::IHostBridgeService>();
    styleService_ = core_->getInstanceByInterface<services::styleService::interfaces::IStyleService>();
    localizationService_ =
        core_->getInstanceByInterface<services::localizationService::interfaces::ILocalizationService>();
    viewService_ = core_->getInstanceByInterface<services::viewService::interfaces::IViewService>();
    logService_ = core_->getInstanceByInterface<services::logService::interfaces::ILogService>();
    soundService_ = core_->getInstanceByInterface<services::soundService::interfaces::ISoundService>();
    assetLoaderService_ =
        core_->getInstanceByInterface<services::assetLoaderService::interfaces::IAssetLoaderService>();
    textStyler_ = core_->getInstanceByInterface<services::styleService::interfaces::ITextStyler>();
    fontService_ = core_->getInstanceByInterface<services::fontService::interfaces::IFontService>();
    modelService_ = core_->getInstanceByInterface<services::modelService::interfaces::IModelService>();
    staticDataService_ =
        core_->getInstanceByInterface<services::staticDataService::interfaces::IStaticDataService>();
    nimboComponentLibrary_ =
        core_->getInstanceByInterface<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary>();
}

namespace {

// Gives null both for a missing asset object and for one of another type, so callers need a single
// check for either case.
std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> groupOf(
    const std::shared_ptr<serviceBase::IServiceObjectBase>& assets) {
    return std::dynamic_pointer_cast<services::assetLoaderService::interfaces::IAssetLoaderObject>(assets);
}

} // namespace

std::shared_ptr<services::localizationService::interfaces::ILocalizationObject>
ServiceAggregation::getTranslationObject(const std::string& assetName) const {
    auto group = groupOf(assetObject_);
    // A missing service or group returns without a trace, whereas a bad asset below is reported by
    // name.
    if (!localizationService_ || !group) return nullptr;
    const auto asset = group->getAsset(assetName);
    if (!asset.isText()) {
        base::warningOutput("[ServiceAggregation] no text asset \"" + assetName + "\" in the game's asset group");
        return nullptr;
    }
    auto parsed = rt::xml::parse(asset.text());
    if (!parsed.ok()) {
        base::warningOutput("[ServiceAggregation] the text asset \"" + assetName + "\" is no XML");
        return nullptr;
    }
    // The parsed document is moved into shared, read-only ownership, so it can outlive this call
    // if the localization object keeps it.
    auto document = std::make_shared<const rt::xml::Document>(std::move(parsed).value());
    return localizationService_->getLocalizationObjectByXMLReference(document, -1);
}

std::shared_ptr<rt::Object> ServiceAggregation::getAsset(const std::string& assetName,
                                                         const std::string& linkageName) const {
    if (linkageName.empty()) return nullptr;
    // The class lookup yields a factory, and each call of it here makes a fresh object. An empty
    // factory is caught by the test below and becomes null.
    auto factory = getAssetClass(assetName, linkageName);
    return factory ? factory() : nullptr;
}

rt::ClassRegistry::Factory ServiceAggregation::getAssetClass(const std::string& assetName,
                                                            const std::string& linkageName) const {
    auto group = groupOf(assetObject_);
    if (!group || linkageName.empty()) return {};
    return group->getAssetClass(assetName, linkageName);
}

} // namespace gameBase
