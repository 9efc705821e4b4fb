#include "gameBase/ServiceAggregation.hpp"

namespace gameBase {

ServiceAggregation::ServiceAggregation(core::ICore* core, std::shared_ptr<RewardData> rewardData)
    : core_(core), rewardData_(std::move(rewardData)) {
    ServiceAggregation::init();
}

ServiceAggregation::ServiceAggregation(core::ICore* core,
                                       std::shared_ptr<serviceBase::IServiceObjectBase> assetObject,
                                       std::shared_ptr<RewardData> rewardData)
    : core_(core), rewardData_(std::move(rewardData)), assetObject_(std::move(assetObject)) {
    ServiceAggregation::init();
}

void ServiceAggregation::init() {
    if (!core_) return;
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

} // namespace gameBase
