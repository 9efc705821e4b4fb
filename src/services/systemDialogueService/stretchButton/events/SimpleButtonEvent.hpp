#pragma once
// A state change of a simple button: a plain event (it does not travel over
// the bus) on the button itself, whose type is the new state.

#include <memory>
#include <string>

#include "runtime/events/Event.hpp"

namespace services::systemDialogueService::stretchButton {
class SimpleButton;
}

namespace services::systemDialogueService::stretchButton::events {

class SimpleButtonEvent : public rt::Event {
public:
    static constexpr const char* READY = "READY";
    static constexpr const char* RELEASE_INSIDE = "RELEASE_INSIDE";
    static constexpr const char* RELEASE_OUTSIDE = "RELEASE_OUTSIDE";
    static constexpr const char* MOUSE_DOWN = "MOUSE_DOWN";
    static constexpr const char* ROLL_OUT = "ROLL_OUT";
    static constexpr const char* ROLL_IN = "ROLL_IN";
    static constexpr const char* DRAG_IN = "DRAG_IN";
    static constexpr const char* DRAG_OUT = "DRAG_OUT";

    SimpleButtonEvent(std::string type, SimpleButton* button) : Event(std::move(type)), button_(button) {}

    SimpleButton* simpleButtonRef() const { return button_; }

    DORVEL_EVENT_CLONE(SimpleButtonEvent)

private:
    SimpleButton* button_;
};

} // namespace services::systemDialogueService::stretchButton::events
