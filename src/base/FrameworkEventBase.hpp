#pragma once
// The base of every module event. Its type is the event bus's composite
// identifier of (module name, event identifier, the sender's unique
// identifier, view id), so a listener added through the sending object or
// service, which builds the same identifier, hears only that sender's events.
// A listener finds the sender in vessaTarget (the event's target is the
// bus's internal dispatcher).

#include <memory>
#include <optional>
#include <string>

#include "runtime/events/Event.hpp"
#include "runtime/events/Object.hpp"

namespace core {
class ICore;
}
namespace services::eventDispatcherService::interfaces {
class IEventDispatcherService;
}

namespace base {

class FrameworkEventBase : public rt::Event {
public:
    FrameworkEventBase(core::ICore* core, std::string contentName, std::string eventIdentifier,
                       rt::Object* vessaTarget, std::optional<std::string> uniqueIdentifier = std::nullopt,
                       int viewID = -1, bool bubbles = false, bool cancelable = false);

    const std::string& eventIdentifier() const { return eventIdentifier_; }
    const std::string& completeEventIdentifier() const { return type(); }
    const std::string& contentName() const { return contentName_; }
    rt::Object* vessaTarget() const { return vessaTarget_; }
    const std::optional<std::string>& uniqueIdentifier() const { return uniqueIdentifier_; }
    int viewID() const { return viewID_; }

    // A new event of the same base class from the same values; bubbles and
    // cancelable are false in the copy, and its identifier is built again.
    std::unique_ptr<rt::Event> clone() const override;

    // The identifier built without a bus: contentName_eventIdentifier, then
    // "_" + uniqueIdentifier whenever there is one (also an empty one), then
    // "_" + viewID when it is not -1.
    static std::string identifierWithoutBus(const std::string& contentName, const std::string& eventIdentifier,
                                            const std::optional<std::string>& uniqueIdentifier, int viewID);

protected:
    core::ICore* coreReference() const { return coreReference_; }
    std::shared_ptr<services::eventDispatcherService::interfaces::IEventDispatcherService> eventDispatcherService()
        const {
        return eventDispatcherService_.lock();
    }

private:
    struct Built {
        std::string identifier;
        std::weak_ptr<services::eventDispatcherService::interfaces::IEventDispatcherService> bus;
    };
    static Built build(core::ICore* core, const std::string& contentName, const std::string& eventIdentifier,
                       const std::optional<std::string>& uniqueIdentifier, int viewID);
    FrameworkEventBase(Built built, core::ICore* core, std::string contentName, std::string eventIdentifier,
                       rt::Object* vessaTarget, std::optional<std::string> uniqueIdentifier, int viewID, bool bubbles,
                       bool cancelable);

    core::ICore* coreReference_;
    std::weak_ptr<services::eventDispatcherService::interfaces::IEventDispatcherService> eventDispatcherService_;
    std::string eventIdentifier_;
    std::string contentName_;
    rt::Object* vessaTarget_;
    std::optional<std::string> uniqueIdentifier_;
    int viewID_;
};

} // namespace base
