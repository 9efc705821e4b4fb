/*
 * An event that carries its service's name as the content name of the framework event.
 * ServiceBase::dispatchEvent takes this type and hands it to the event bus.
 */
#pragma once
// The base of the events of a service and of the objects a service hands out.

#include "base/FrameworkEventBase.hpp"

namespace serviceBase {

class ServiceEventBase : public base::FrameworkEventBase {
public:
    ServiceEventBase(core::ICore* core, std::string serviceName, std::string eventIdentifier, rt::Object* vessaTarget,
                     std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1,
                     bool bubbles = false, bool cancelable = false)
        : FrameworkEventBase(core, std::move(serviceName), std::move(eventIdentifier), vessaTarget,
                             std::move(uniqueIdentifier), viewID, bubbles, cancelable) {}

    const std::string& serviceName() const { return contentName(); }

    // A derived event must override this too, or its copy is a plain ServiceEventBase. The target
    // is passed on as a pointer, not duplicated.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<ServiceEventBase>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                                  uniqueIdentifier(), viewID());
    }
};

} // namespace serviceBase
