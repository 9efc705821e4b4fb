#pragma once
// The size of the game's screen as the screens lay themselves out on it.

#include <cstdint>

namespace rt {
class DisplayObject;
class Graphics;
class Sprite;
} // namespace rt

namespace quarklab {

struct ScreenFacts {
    double width = 0;
    double height = 0;
    bool device = false;
};

// On a device its screen resolution; elsewhere the stage's size.
ScreenFacts currentScreen();

// The colour every backdrop of the game ends in at its bottom edge.
inline constexpr unsigned BACKDROP_BOTTOM_COLOR = 0x3A1C71;

// A device's stage can reach past its usable screen (the strip of the
// system bars): the screens lay themselves out on the usable screen only,
// so the game paints the rest of its stage in its own backdrop colour,
// under every screen, rather than leave the launcher's picture showing.
void coverStageBeyondScreen(rt::Sprite& game);

// The dim under the game's popups (the result and the prompts).
inline constexpr std::uint32_t POPUP_DIM_COLOR = 0x05081E;
inline constexpr double POPUP_DIM_ALPHA = 0.6;

// Draws a popup's dim into `graphics` (of `owner`): over the whole stage
// that `owner` stands on, strip included, in `owner`'s own coordinates;
// off the stage over `width` x `height` from its origin.
void drawStageDim(rt::Graphics& graphics, const rt::DisplayObject& owner, std::uint32_t colour, double alpha,
                  double width, double height);
// The same now, and again each time `owner` reaches the stage.
void keepStageDim(rt::Graphics& graphics, rt::DisplayObject& owner, std::uint32_t colour, double alpha, double width,
                  double height);

} // namespace quarklab
