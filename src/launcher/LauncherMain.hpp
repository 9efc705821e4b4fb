#pragma once
// main() of the two launcher builds: the launcher flags of the runtime
// (--headless, --virtual-clock, --run-for, --input, --snapshot,
// --dump-scene, --device-profile, --seed, --storage-dir, --verbose), the
// device profile, and the launcher root on the stage. SIGINT and SIGTERM
// take the same orderly way out as closing the window.
//
// Without --device-profile (and DORVEL_DEVICE_PROFILE) the device build
// stands for a phone at the 768 x 1280 portrait reference, which a window
// shows scaled to fit the desktop, and the web build for a desktop web page.
// The web build runs with a stand-in of its hosting page unless a page
// bridge is installed already.

#include "runtime/platform/DeviceProfile.hpp"

namespace launcher {

enum class Build { Device, Web };

// The profile of the device build when none is asked for: the desktop with
// a 768 x 1280 portrait screen at a phone's density.
rt::platform::DeviceProfile portraitReferenceProfile();
inline constexpr const char* DEVICE_PROFILE = "desktop-portrait";
inline constexpr const char* WEB_PROFILE = "web";
// The social-network id of the player whom the web build's stand-in
// hosting page signs in (the game server keeps that player's record).
inline constexpr const char* STAND_IN_PLAYER_ID = "1001";

// Runs the launcher and returns the program's exit code, after the orderly
// shutdown: the launcher root, its core and every module are released while
// the runtime still exists, then the runtime (stage, sound, loop) goes.
int runLauncher(int argc, const char* const* argv, Build build);

} // namespace launcher
