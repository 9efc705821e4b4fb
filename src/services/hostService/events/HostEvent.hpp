#pragma once
// The host's plain notices: ready, and an animation done.

#include <memory>

#include "serviceBase/ServiceEventBase.hpp"

namespace services::hostService::events {

class HostEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* HOST_READY = "HOST_READY";
    static constexpr const char* ANIMATION_DONE = "HOST_ANIMATION_DONE";

    // The unique identifier comes before the host here, unlike the other
    // two host events.
    HostEvent(core::ICore* core, std::string serviceName, std::string identifier,
              std::optional<std::string> uniqueIdentifier, rt::Object* host, int viewID = -1)
        : ServiceEventBase(core, std::move(serviceName), std::move(identifier), host, std::move(uniqueIdentifier),
                           viewID) {}

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<HostEvent>(coreReference(), contentName(), eventIdentifier(), uniqueIdentifier(),
                                           vessaTarget(), viewID());
    }
};

}  // namespace services::hostService::events
