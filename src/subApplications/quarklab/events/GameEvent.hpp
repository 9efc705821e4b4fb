#pragma once
// The board-wide event, sent on the rules engine's dispatcher.

#include <memory>

#include "runtime/events/Event.hpp"

namespace quarklab {

class GameEvent : public rt::Event {
public:
    static constexpr const char* TILE_DISABLE = "disableTile";
    static constexpr const char* TILE_ENABLE = "enableTile";
    static constexpr const char* BLOCKER_SMOKE_RESET = "resetSmokeBlocker";

    explicit GameEvent(std::string type) : rt::Event(std::move(type), false, false) {}
    DORVEL_EVENT_CLONE(GameEvent)
};

} // namespace quarklab
