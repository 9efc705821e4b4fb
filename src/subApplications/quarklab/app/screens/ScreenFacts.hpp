#pragma once
// The size of the game's screen as the screens lay themselves out on it.

namespace rt {
class Sprite;
}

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

} // namespace quarklab
