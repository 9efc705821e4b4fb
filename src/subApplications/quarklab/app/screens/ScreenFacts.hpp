#pragma once
// The size of the game's screen as the screens lay themselves out on it.

namespace quarklab {

struct ScreenFacts {
    double width = 0;
    double height = 0;
    bool device = false;
};

// On a device its screen resolution; elsewhere the stage's size.
ScreenFacts currentScreen();

} // namespace quarklab
