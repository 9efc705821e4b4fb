#pragma once
// The scene of the runtime demo: a lab-night gradient with a faint grid
// and bubbles, glossy vector atoms cached as bitmaps (some floating, one to
// drag), a click counter with a drop shadow and a two-state switch clip.
//
// Instance names (what scene dumps and tests look for): background, title,
// hint, floaters (with atom0..), dragAtom, counter, switch (frames "off"
// and "on", child stateLabel).

#include <functional>
#include <memory>

#include "runtime/display/Sprite.hpp"
#include "runtime/display/Stage.hpp"

namespace demo {

constexpr int kStageWidth = 768;
constexpr int kStageHeight = 1280;

// Builds the scene on the stage and wires its input. Escape on the stage
// calls onQuit.
void buildScene(rt::Stage& stage, std::function<void()> onQuit);

} // namespace demo
