/*
 * Defines the event type for a game won screen, with one constant for readiness and one for
 * continuing. Listeners tell the two apart by the type string, since the class adds no fields.
 */
#pragma once
// Events of a game won screen; no component of this library sends them.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::nimboComponentLibrary::events {

class GameWonScreenEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* CONTINUE = "GameWonScreenEvent_continue";
    static constexpr const char* READY = "GameWonScreenEvent_ready";

    // The strings are taken by value and moved into the base, so a temporary passed here is not
    // copied again.
    GameWonScreenEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
               std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
               bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    // The caller owns the copy, which names the same target as this event.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<GameWonScreenEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(), uniqueIdentifier(), viewID());
    }
};

} // namespace utilities::nimboComponentLibrary::events
