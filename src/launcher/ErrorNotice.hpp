#pragma once
// A plain on-screen notice of a start-up failure: the art's error panel
// with a title and a message that says what happened and what the player
// can do. The launcher shows it when its configuration cannot be read, the
// loading screen when the framework reports a critical error; nothing else
// on screen changes, so the app stays where it stopped.

#include <string>
#include <string_view>

#include "runtime/display/Sprite.hpp"
#include "runtime/geom/Geom.hpp"

namespace rt {
class TextField;
}

namespace launcher {

class ErrorNotice : public rt::Sprite {
public:
    // Authored size of the panel.
    static constexpr double PANEL_WIDTH = 440;
    static constexpr double PANEL_HEIGHT = 214;
    // Space kept free on each side of the panel inside its area.
    static constexpr double MARGIN = 12;

    ErrorNotice(std::string_view title, std::string_view message);

    std::string title() const;
    std::string message() const;

    // Centres the panel in the area at the given scale, smaller when the
    // area is too small for it.
    void placeIn(const rt::Rect& area, double scale);

private:
    rt::TextField* titleField_ = nullptr;
    rt::TextField* messageField_ = nullptr;
};

// The texts of the start-up failures.
namespace failure {
inline constexpr const char* TITLE = "Oops!";
inline constexpr const char* CONFIGURATION_MISSING =
    "The game's settings file is missing, so the game cannot start. Please reinstall the game.";
inline constexpr const char* CONFIGURATION_DAMAGED =
    "The game's settings file is damaged, so the game cannot start. Please reinstall the game.";
inline constexpr const char* LOADING_FAILED =
    "Part of the game could not be loaded, so it cannot start. Please restart the game, and if this keeps "
    "happening, reinstall it.";

// The exit status of a run that ended after start-up failed for good (the
// configuration could not be read, the framework or a module reported that
// the app cannot go on).
inline constexpr int EXIT_STATUS = 3;
// Process-wide: whether such a failure happened in this run.
void markFatal();
void clearFatal();
bool fatal();
} // namespace failure

} // namespace launcher
