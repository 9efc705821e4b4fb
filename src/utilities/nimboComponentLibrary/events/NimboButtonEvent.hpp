#pragma once
// Events of a NimboButton, sent on the button with its own identifier.
// LOAD_ERROR: the button's skin file failed to load; the button stays unbuilt.
// MUTE_SOUND and UNMUTE_SOUND are declared for callers and never sent.

#include <memory>
#include <optional>
#include <string>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::nimboComponentLibrary::events {

class NimboButtonEvent : public utilityBase::UtilityEventBase {
public:
    static constexpr const char* READY = "NimboButtonEvent_ready";
    static constexpr const char* CLICKED = "NimboButtonEvent_clicked";
    static constexpr const char* MOUSE_DOWN = "NimboButtonEvent_mouseDown";
    static constexpr const char* MOUSE_OVER = "NimboButtonEvent_mouseOver";
    static constexpr const char* MOUSE_UP = "NimboButtonEvent_mouseUp";
    static constexpr const char* MOUSE_OUT = "NimboButtonEvent_mouseOut";
    static constexpr const char* MOUSE_WHEEL = "NimboButtonEvent_mouseWheel";
    static constexpr const char* MUTE_SOUND = "NimboButtonEvent_muteSound";
    static constexpr const char* UNMUTE_SOUND = "NimboButtonEvent_unmuteSound";
    static constexpr const char* LOAD_ERROR = "NimboButtonEvent_loadError";

    NimboButtonEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
               std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
               bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    // The runtime's wheel delta; MOUSE_WHEEL only.
    int delta = 0;

    std::unique_ptr<rt::Event> clone() const override {
        auto copy = std::make_unique<NimboButtonEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(), uniqueIdentifier(), viewID());
        copy->delta = delta;
        return copy;
    }
};

} // namespace utilities::nimboComponentLibrary::events
