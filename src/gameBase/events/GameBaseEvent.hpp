#pragma once
// The framework's result event for games: a plain event that does not
// bubble and cannot be cancelled. The framework neither sends nor listens
// to it.

#include "runtime/events/Event.hpp"

namespace gameBase::events {

class GameBaseEvent : public rt::Event {
public:
    static constexpr const char* GAME_LOST = "GameBaseEvent.GAME_LOST";
    static constexpr const char* GAME_WON = "GameBaseEvent.GAME_WON";

    explicit GameBaseEvent(const std::string& type) : rt::Event(type, false, false) {}
    DORVEL_EVENT_CLONE(GameBaseEvent)
};

} // namespace gameBase::events
