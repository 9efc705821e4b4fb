/*
 * Carries a failure of the host as an event, adding a detailed reason to what the service event
 * base holds. The constructor hands the shared fields to the base and keeps only the reason
 * itself; clone rebuilds an equal event from the base's accessors and that reason. The identifier
 * is taken as given: this class does not check it against the constants.
 */
#pragma once
// What went wrong with a host: its state or the action asked of it.

#include <memory>
#include <string>

#include "serviceBase/ServiceEventBase.hpp"

namespace services::hostService::events {

class HostErrorEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* HOST_STILL_INITIAILIZING = "HOST_STILL_INITIAILIZING";
    static constexpr const char* HOST_INITIALIZATION_FAILED = "HOST_INITIALIZATION_FAILED";
    static constexpr const char* HOST_AWAITING_INITIALIZATION = "HOST_AWAITING_INITIALIZATION";
    static constexpr const char* HOST_UNKNOWN_ERROR = "HOST_UNKNOWN_ERROR";
    static constexpr const char* HOST_INVALID_ACTION = "HOST_INVALID_ACTION";
    static constexpr const char* HOST_INVALID_DOTYPE = "HOST_INVALID_DOTYPE";

    HostErrorEvent(core::ICore* core, std::string serviceName, std::string identifier, rt::Object* host,
                   std::optional<std::string> uniqueIdentifier, std::string detailedReason, int viewID = -1)
        : ServiceEventBase(core, std::move(serviceName), std::move(identifier), host, std::move(uniqueIdentifier),
                           viewID),
          detailedReason_(std::move(detailedReason)) {}

    const std::string& detailedReason() const { return detailedReason_; }

    std::unique_ptr<rt::Event> clone() const override {
        // The arguments follow the constructor's order, host before unique identifier. viewID has
        // a default, so leaving it out would still compile and give the copy -1.
        return std::make_unique<HostErrorEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                                uniqueIdentifier(), detailedReason_, viewID());
    }

private:
    std::string detailedReason_;
};

}  // namespace services::hostService::events
