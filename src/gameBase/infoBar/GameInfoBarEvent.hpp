#pragma once
// The info bar's events. Their types are the class name, "_" and the event
// name, and they reach listeners as the event's identifier.

#include <string>

#include "runtime/events/Event.hpp"

namespace gameBase {

class GameInfoBarEvent : public rt::Event {
public:
    static constexpr const char* READY = "GameInfoBarEvent_ready";
    static constexpr const char* MUTE_SOUND = "GameInfoBarEvent_muteSound";
    static constexpr const char* UNMUTE_SOUND = "GameInfoBarEvent_unmuteSound";
    static constexpr const char* CLOSE_BUTTON_CLICKED = "GameInfoBarEvent_closeButtonClicked";

    explicit GameInfoBarEvent(std::string type) : rt::Event(std::move(type), false, false) {}

    DORVEL_EVENT_CLONE(GameInfoBarEvent)

    const std::string& eventIdentifier() const { return type(); }
};

} // namespace gameBase
