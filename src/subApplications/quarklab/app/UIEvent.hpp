#pragma once
// The game's own screen event: the area selection screen asks to close the
// game with CLOSE_GAME. Neither bubbles nor can be cancelled.

#include <memory>
#include <string>

#include "runtime/events/Event.hpp"

namespace quarklab {

class UIEvent : public rt::Event {
public:
    static constexpr const char* CLOSE_GAME = "CLOSE_GAME";

    explicit UIEvent(std::string type) : rt::Event(std::move(type), false, false) {}

    std::unique_ptr<rt::Event> clone() const override { return std::make_unique<UIEvent>(type()); }
};

} // namespace quarklab
