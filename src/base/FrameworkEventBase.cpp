/*
 * Builds events whose type string comes from the event dispatcher service, so that sender and
 * listener arrive at the same identifier. The public constructor calls build, which asks the bus
 * or falls back to identifierWithoutBus, and passes the result to the second constructor, since
 * rt::Event needs its type before the members exist. An event made without a bus is still usable,
 * but is reported.
 */
#include "base/FrameworkEventBase.hpp"

#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "contracts/eventBus/IEventDispatcherService.hpp"

namespace base {

using services::eventDispatcherService::interfaces::IEventDispatcherService;

// Joins the parts with underscores and leaves out absent ones: "Shop", "OPEN", "a" and view 5 give
// "Shop_OPEN_a_5", while no unique identifier and view -1 give "Shop_OPEN".
std::string FrameworkEventBase::identifierWithoutBus(const std::string& contentName, const std::string& eventIdentifier,
                                                     const std::optional<std::string>& uniqueIdentifier, int viewID) {
    std::string id = contentName + "_" + eventIdentifier;
    if (uniqueIdentifier) id += "_" + *uniqueIdentifier;
    if (viewID != -1) id += "_" + std::to_string(viewID);
    return id;
}

FrameworkEventBase::Built FrameworkEventBase::build(core::ICore* core, const std::string& contentName,
                                                    const std::string& eventIdentifier,
                                                    const std::optional<std::string>& uniqueIdentifier, int viewID) {
    std::shared_ptr<IEventDispatcherService> bus;
    // A null core, a service that is not there and one of another type all leave bus empty and
    // lead to the fallback.
    if (core) bus = std::dynamic_pointer_cast<IEventDispatcherService>(core->getInstanceByContentName("EventDispatcherService"));
    if (bus) {
        return {bus->getIdentifierForCustomServiceEvent(contentName, eventIdentifier, uniqueIdentifier.value_or(""), viewID),
                bus};
    }
    return {identifierWithoutBus(contentName, eventIdentifier, uniqueIdentifier, viewID), {}};
}

FrameworkEventBase::FrameworkEventBase(core::ICore* core, std::string contentName, std::string eventIdentifier,
                                       rt::Object* vessaTarget, std::optional<std::string> uniqueIdentifier,
                                       int viewID, bool bubbles, bool cancelable)
    // Copies, not moves: the order in which arguments are made is open, and
    // build() reads the same values.
    : FrameworkEventBase(build(core, contentName, eventIdentifier, uniqueIdentifier, viewID), core, contentName,
                         eventIdentifier, vessaTarget, uniqueIdentifier, viewID, bubbles, cancelable) {}

FrameworkEventBase::FrameworkEventBase(Built built, core::ICore* core, std::string contentName,
                                       std::string eventIdentifier, rt::Object* vessaTarget,
                                       std::optional<std::string> uniqueIdentifier, int viewID, bool bubbles,
                                       bool cancelable)
    : rt::Event(std::move(built.identifier), bubbles, cancelable),
      coreReference_(core),
      eventDispatcherService_(built.bus),
      eventIdentifier_(std::move(eventIdentifier)),
      contentName_(std::move(contentName)),
      vessaTarget_(vessaTarget),
      uniqueIdentifier_(std::move(uniqueIdentifier)),
      viewID_(viewID) {
    // Only the identifier was moved out of built above, so its bus can still be read here.
    if (built.bus.expired()) {
        // The error service raises an event of its own for every report; with
        // the bus gone (shut-down) that event would land here again and report
        // again without end, so one chain of reports makes this report once.
        static bool reporting = false;
        if (reporting) return;
        reporting = true;
        // Clears the flag on every way out, also when the report throws. A nested event returns
        // before this object exists, so only the outermost one clears it.
        struct Done {
            ~Done() { reporting = false; }
        } done;
        Report::ERROR(*this, Report::SEV_3_ERROR(),
                      "Event failed to get a reference to Event Dispatcher Service, the identifier established might "
                      "be incorrect");
    }
}

// The copy goes through the public constructor, so its identifier is worked out afresh from the
// stored parts. A derived event needs its own clone to keep its type.
std::unique_ptr<rt::Event> FrameworkEventBase::clone() const {
    return std::make_unique<FrameworkEventBase>(coreReference_, contentName_, eventIdentifier_, vessaTarget_,
                                                uniqueIdentifier_, viewID_);
}

} // namespace base
