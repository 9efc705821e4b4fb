#pragma once
// The arcade framework's sound player (not the game application's sound
// manager of the same name): plays a game's sounds by name under a
// program-wide limit of plays sounding at once, stops, mutes and unmutes
// them, and keeps sound tracks silent while muted.
//
// The limit, the count of sounding plays and the disabled flag are shared
// by every SoundManager. The count rises with each play and falls once for
// that play: when it completes or when stopSound() ends it, so stopped
// plays never block later sounds. stopAllSounds(), disableSound() and
// enableSound() set it to 0; plays started before such a reset no longer
// lower it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/sound/Sound.hpp"

namespace gameBase {

class SoundManager {
public:
    // A sound symbol of a loaded skin or asset file: makes the sound.
    using SoundClass = std::function<std::shared_ptr<rt::Sound>()>;

    struct SoundRecord {
        std::string name;
        std::shared_ptr<rt::Sound> sound;
        // The latest play's channel; null before the first play.
        std::shared_ptr<rt::SoundChannel> channel;
        // Where the sound was stopped (ms); a stopped sound resumes there.
        double position = 0;
        bool paused = true;
        double volume = 1;
        double startTime = 0;
        int loops = 0;
        bool soundTrack = false;
        // Whether the latest play is still counted (shared with its
        // completion listener); null before the first play.
        std::shared_ptr<bool> counted;
        std::uint64_t epoch = 0;
    };

    static inline std::int32_t MaxNumSound = 20;
    static inline std::int32_t NumSounds = 0;
    static inline bool disableSounds = false;

    SoundManager() = default;
    virtual ~SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // False when the name is taken or the class makes no sound.
    bool addLibrarySound(const SoundClass& soundClass, const std::string& name, bool soundTrack = false);
    // False when the name is taken (or the sound is null).
    bool addSound(std::shared_ptr<rt::Sound> sound, const std::string& name, bool soundTrack = false);

    // Nothing while the limit is reached or sounds are disabled. A paused
    // sound (never played, or stopped) starts where it was stopped, any
    // other at startTime. Unknown names are ignored.
    void playSound(const std::string& name, double volume = 1, double startTime = 0, int loops = 0);
    // Pauses the record, keeps its position and lowers the count for its
    // latest play when that play is still counted.
    void stopSound(const std::string& name);
    // Count to 0, then stops the playing records (every record with
    // onlyPlaying false).
    void stopAllSounds(bool onlyPlaying = true);
    void muteAllSounds();
    void unmuteAllSounds();
    // The current channel's volume; the stored volume stays.
    void setSoundVolume(const std::string& name, double volume);
    // Null for an unknown name.
    std::shared_ptr<rt::Sound> getSoundObject(const std::string& name) const;

    static void disableSound();
    static void enableSound();
    static void toggleEnableSounds();
    static void SoundLimit(std::uint32_t limit);

    // Empties the manager; not used afterwards.
    void cleanup();
    std::string toString() const { return "gameBase::SoundManager"; }

    bool soundTrackMuted() const { return soundTrackMuted_; }
    const SoundRecord* record(const std::string& name) const;

private:
    SoundRecord* find(const std::string& name);
    // Lowers the count for one play, once, unless a reset came since it began.
    static void uncount(const std::shared_ptr<bool>& counted, std::uint64_t epoch);
    // Every reset of the count begins a new epoch.
    static inline std::uint64_t countEpoch_ = 0;
    static void resetCount();
    void stop(SoundRecord& r);

    std::map<std::string, std::shared_ptr<SoundRecord>> table_;
    std::vector<std::shared_ptr<SoundRecord>> list_;
    bool soundTrackMuted_ = false;
};

} // namespace gameBase
