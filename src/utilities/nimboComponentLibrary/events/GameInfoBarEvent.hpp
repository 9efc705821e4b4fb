/*
 * Defines the event type for a game info bar, with constants for readiness, closing and switching
 * sound off and on. Muting and unmuting are two types, so a listener learns the wanted state from
 * the type and needs no extra field.
 */
#pragma once
// Events of a game info bar; no component of this library sends them.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::nimboComponentLibrary::events {

class GameInfoBarEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* READY = "GameInfoBarEvent_ready";
    static constexpr const char* CLOSE_BUTTON_CLICKED = "GameInfoBarEvent_closeButtonClicked";
    static constexpr const char* MUTE_SOUND = "GameInfoBarEvent_muteSound";
    static constexpr const char* UNMUTE_SOUND = "GameInfoBarEvent_unmuteSound";

    // Without further arguments the event has no identifier, a view id of -1, and neither bubbles
    // nor can be cancelled.
    GameInfoBarEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
               std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
               bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    // The copy keeps the concrete class, so code holding just an rt::Event can still cast it back.
    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<GameInfoBarEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(), uniqueIdentifier(), viewID());
    }
};

} // namespace utilities::nimboComponentLibrary::events
