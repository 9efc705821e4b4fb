#pragma once
// The device data service's one event. It carries no data: listeners read
// isNetworkAvailable of the service.

#include <memory>

#include "serviceBase/ServiceEventBase.hpp"

namespace services::deviceDataService::events {

class DeviceDataServiceEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* NETWORK_STATUS_CHANGE = "NETWORK_STATUS_CHANGE";

    DeviceDataServiceEvent(core::ICore* core, std::string serviceName, std::string eventIdentifier,
                           rt::Object* service)
        : ServiceEventBase(core, std::move(serviceName), std::move(eventIdentifier), service) {}

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<DeviceDataServiceEvent>(coreReference(), contentName(), eventIdentifier(),
                                                        vessaTarget());
    }
};

} // namespace services::deviceDataService::events
