#pragma once
// SDL key symbols to the runtime's key codes (KeyboardEvent.keyCode):
// letters 65..90, digits 48..57, keypad 96..111, F1.. 112.., arrows 37..40,
// and the usual codes of the other keys. Keys without a code give 0.

#include <SDL_keycode.h>

#include <cstdint>

#include "runtime/display/MouseEvent.hpp"

namespace rt::frontend {

std::uint32_t runtimeKeyCode(SDL_Keycode key);
// The character code a key stands for when the platform sends no text for
// it (Enter, Backspace, Tab, Escape, Delete); 0 for the rest.
std::uint32_t controlCharCode(SDL_Keycode key);
Modifiers modifiersOf(std::uint16_t sdlMod);

} // namespace rt::frontend
