#pragma once
// The game's sound player: every sound of the engine and of the game's
// screens is asked for here by id (the id is also the sound's asset id in
// the main asset group). Each id gets one sound asset in one sound group of
// the sound service, made the first time the id plays. Nothing plays while
// the player's item "mute" is not 0. It also loops the background track
// and picks the cascade sound of the cascade multiplier.

#include <map>
#include <memory>
#include <string>

namespace rt {
class Event;
}
namespace services::soundService::interfaces {
class ISoundAsset;
class ISoundGroup;
} // namespace services::soundService::interfaces

namespace quarklab {

class SoundManager {
public:
    using Asset = std::shared_ptr<services::soundService::interfaces::ISoundAsset>;

    // Empties the cache and takes a new group from References::soundService
    // (none without a sound service: every play is then silent).
    static void init();
    static void playSound(const std::string& soundId);
    // The background track "bgMusic"; nothing while it already plays.
    static void playBGSound();
    static void stopBGSound();
    static void stopAllSounds();
    // The cascade sound of the current multiplier (2..10); nothing for 1 or
    // less or above 10.
    static void playCascadeSound();
    // Follows a change of the sound switch: 0 on, 1 off.
    static void changeSoundState(int state);
    static void onBgMusicComplete(rt::Event&);

    static int audioState() { return _audioState; }
    static const std::map<std::string, Asset>& cache() { return _sounds; }
    // Back to program start (tests and the simulator).
    static void reset();

private:
    static bool muted();

    static std::map<std::string, Asset> _sounds;
    static std::shared_ptr<services::soundService::interfaces::ISoundGroup> _soundGroup;
    static int _audioState;
};

} // namespace quarklab
