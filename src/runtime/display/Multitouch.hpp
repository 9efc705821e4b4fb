#pragma once
// Touch gestures: the program-wide switch of how touch input is delivered
// (as gestures or not at all), and the swipe event with its offsets.

#include <memory>
#include <string>

#include "runtime/events/Event.hpp"

namespace rt {

enum class MultitouchInputMode { None, Gesture, TouchPoint };

class Multitouch {
public:
    Multitouch() = delete;
    // One mode for the whole program; Gesture until changed.
    static MultitouchInputMode inputMode();
    static void setInputMode(MultitouchInputMode mode);
};

class TransformGestureEvent : public Event {
public:
    static constexpr const char* GESTURE_SWIPE = "gestureSwipe";

    explicit TransformGestureEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    // -1 for a swipe towards the left (or up), 1 towards the right (or
    // down), 0 along the other axis.
    double offsetX = 0, offsetY = 0;

    std::unique_ptr<Event> clone() const override { return std::make_unique<TransformGestureEvent>(*this); }
};

} // namespace rt
