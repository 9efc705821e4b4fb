/*
 * Carries the outcome of a host sequence as an event, adding the sequence's name to what the
 * service event base holds. The identifier says how it ended, the name says which sequence it was.
 * clone builds a second event from the base's accessors and the stored name, so both hold their
 * own string.
 */
#pragma once
// How a host sequence ended.

#include <memory>
#include <string>

#include "serviceBase/ServiceEventBase.hpp"

namespace services::hostService::events {

class SequenceEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* SEQUENCE_COMPLETE = "SEQUENCE_COMPLETE";
    static constexpr const char* SEQUENCE_STOPPED = "SEQUENCE_STOPPED";
    static constexpr const char* SEQUENCE_INTERUPTED = "SEQUENCE_INTERUPTED";
    static constexpr const char* SEQUENCE_IS_INVALID = "SEQUENCE_IS_INVALID";

    SequenceEvent(core::ICore* core, std::string serviceName, std::string identifier, rt::Object* target,
                  std::optional<std::string> uniqueIdentifier, std::string sequenceName, int viewID = -1)
        : ServiceEventBase(core, std::move(serviceName), std::move(identifier), target, std::move(uniqueIdentifier),
                           viewID),
          sequenceName_(std::move(sequenceName)) {}

    const std::string& sequenceName() const { return sequenceName_; }

    // A field added to this class has to be passed on here too, or copies lose it without a
    // compile error when it has a default.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<SequenceEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                               uniqueIdentifier(), sequenceName_, viewID());
    }

private:
    std::string sequenceName_;
};

}  // namespace services::hostService::events
