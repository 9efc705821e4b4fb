#include "gameBase/ServiceAggregation.hpp"

namespace gameBase {

ServiceAggregation::ServiceAggregation(core::ICore* core, std::shared_ptr<RewardData> rewardData)
    : core_(core), rewardData_(std::move(rewardData)) {
    ServiceAggregation::init();
}

void ServiceAggregation::init() {
    if (!core_) return;
    transportHTTPService_ = core_->getInstanceByInterface<services::transportHTTPService::ITransportHTTPService>();
    systemDialogueService_ =
        core_->getInstanceByInterface<services::systemDialogueService::ISystemDialogueService>();
    hostBridgeService_ = core_->getInstanceByInterface<services::hostBridgeService::IHostBridgeService>();
}

} // namespace gameBase
