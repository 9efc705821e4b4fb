#pragma once
// The game's sound player: every sound of the engine is asked for here and
// plays only while the player's item "mute" is 0.

#include <string>

namespace quarklab {

class SoundManager {
public:
    static void playSound(const std::string& soundId);
    // The cascade sound of the current multiplier (2..10); nothing for 1 or
    // less or above 10.
    static void playCascadeSound();
};

} // namespace quarklab
