#pragma once
// Pointer and keyboard events of the display tree.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/events/Event.hpp"

namespace rt {

class InteractiveObject;

// Keys held while an input event happened.
struct Modifiers {
    bool ctrl = false, alt = false, shift = false, command = false;
    bool operator==(const Modifiers&) const = default;
};

class MouseEvent : public Event {
public:
    static constexpr const char* CLICK = "click";
    static constexpr const char* DOUBLE_CLICK = "doubleClick";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";

    explicit MouseEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    // Pointer position on the stage and in the target's local space.
    double stageX = 0, stageY = 0;
    double localX = 0, localY = 0;
    bool buttonDown = false;
    int delta = 0;  // wheel steps, positive away from the user
    // The other object of an over/out pair (the one left or entered).
    InteractiveObject* relatedObject = nullptr;
    Modifiers modifiers;

    bool ctrlKey() const { return modifiers.ctrl; }
    bool altKey() const { return modifiers.alt; }
    bool shiftKey() const { return modifiers.shift; }

    DORVEL_EVENT_CLONE(MouseEvent)
};

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    explicit KeyboardEvent(std::string type, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    // keyCode: the runtime's key code (letters 65..90, digits 48..57,
    // Enter 13, Escape 27, arrows 37..40 ...); charCode: the character's
    // code point, 0 for keys without one.
    std::uint32_t keyCode = 0;
    std::uint32_t charCode = 0;
    Modifiers modifiers;

    bool ctrlKey() const { return modifiers.ctrl; }
    bool altKey() const { return modifiers.alt; }
    bool shiftKey() const { return modifiers.shift; }

    DORVEL_EVENT_CLONE(KeyboardEvent)
};

} // namespace rt
