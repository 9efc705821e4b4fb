/*
 * Carries the event of a utility's object by passing every value on to the framework event, where
 * the content name serves as the utility name; no state is added here.
 */
#pragma once
// The base of the events of the objects a utility hands out (UI components).

#include "base/FrameworkEventBase.hpp"

namespace utilityBase {

class UtilityEventBase : public base::FrameworkEventBase {
public:
    UtilityEventBase(core::ICore* core, std::string utilityName, std::string eventIdentifier, rt::Object* vessaTarget,
                     std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1,
                     bool bubbles = false, bool cancelable = false)
        : FrameworkEventBase(core, std::move(utilityName), std::move(eventIdentifier), vessaTarget,
                             std::move(uniqueIdentifier), viewID, bubbles, cancelable) {}

    const std::string& utilityName() const { return contentName(); }

    std::unique_ptr<rt::Event> clone() const override {
        // The clone is built from the getters, and its target is the same object, not a copy of
        // it.
        return std::make_unique<UtilityEventBase>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                                  uniqueIdentifier(), viewID());
    }
};

} // namespace utilityBase
