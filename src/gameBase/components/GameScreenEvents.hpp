#pragma once
// The events of the framework's won and end screens. Like the info bar's,
// they are plain events sent straight to the listeners on the screen; their
// types are the class name, "_" and the event name, and they reach
// listeners as the event's identifier.

#include <string>

#include "runtime/events/Event.hpp"

namespace gameBase {

class GameWonScreenEvent : public rt::Event {
public:
    static constexpr const char* READY = "GameWonScreenEvent_ready";
    static constexpr const char* CONTINUE = "GameWonScreenEvent_continue";

    explicit GameWonScreenEvent(std::string type) : rt::Event(std::move(type), false, false) {}
    DORVEL_EVENT_CLONE(GameWonScreenEvent)
    const std::string& eventIdentifier() const { return type(); }
};

class GameEndScreenEvent : public rt::Event {
public:
    static constexpr const char* READY = "GameEndScreenEvent_ready";
    static constexpr const char* REPLAY = "GameEndScreenEvent_replay";
    static constexpr const char* ARCADE = "GameEndScreenEvent_arcade";

    explicit GameEndScreenEvent(std::string type) : rt::Event(std::move(type), false, false) {}
    DORVEL_EVENT_CLONE(GameEndScreenEvent)
    const std::string& eventIdentifier() const { return type(); }
};

} // namespace gameBase
