/*
 * Defines an event that tells only of the click: it has no field for whether the sound is now on
 * or off, so a listener must get or track that state elsewhere. Cloning rebuilds it from the base
 * event's fields.
 */
#pragma once
// The sound button's one event, after each click.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::gameComponentLibrary::events {

class SoundButtonEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* TOGGLE = "SoundButtonEvent_Toggle";

    SoundButtonEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
          std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
          bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    std::unique_ptr<rt::Event> clone() const override {
        auto copy = std::make_unique<SoundButtonEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                            uniqueIdentifier(), viewID());
        copyPayload(*copy);
        return copy;
    }

private:
    // Empty because there is no payload; clone already calls it, so a field added later needs
    // copying only here.
    void copyPayload([[maybe_unused]] SoundButtonEvent& copy) const {}
};

} // namespace utilities::gameComponentLibrary::events
