#pragma once
// The system services an arcade game uses, each found once by interface
// when the aggregation is made; a service that is not running yields
// nothing. This first cut finds what the request channel and the
// statistics need (transport, dialogue service, old-host bridge) and holds
// the reward data; a subclass may find more in its own init().

#include <memory>

#include "contracts/ICore.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace gameBase {

class RewardData;

class ServiceAggregation {
public:
    // Calls init().
    ServiceAggregation(core::ICore* core, std::shared_ptr<RewardData> rewardData);
    virtual ~ServiceAggregation() = default;
    ServiceAggregation(const ServiceAggregation&) = delete;
    ServiceAggregation& operator=(const ServiceAggregation&) = delete;

    core::ICore* coreRef() const { return core_; }
    const std::shared_ptr<RewardData>& rewardData() const { return rewardData_; }
    const std::shared_ptr<services::transportHTTPService::ITransportHTTPService>& transportHTTPService() const {
        return transportHTTPService_;
    }
    const std::shared_ptr<services::systemDialogueService::ISystemDialogueService>& systemDialogueService() const {
        return systemDialogueService_;
    }
    const std::shared_ptr<services::hostBridgeService::IHostBridgeService>& hostBridgeService() const {
        return hostBridgeService_;
    }

    // Does nothing.
    virtual void destroy() {}

protected:
    // Finds the services (without a core, none).
    virtual void init();

    core::ICore* core_;
    std::shared_ptr<RewardData> rewardData_;
    std::shared_ptr<services::transportHTTPService::ITransportHTTPService> transportHTTPService_;
    std::shared_ptr<services::systemDialogueService::ISystemDialogueService> systemDialogueService_;
    std::shared_ptr<services::hostBridgeService::IHostBridgeService> hostBridgeService_;
};

} // namespace gameBase
