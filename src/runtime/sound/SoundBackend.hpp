#pragma once
// What plays sounds. A backend holds decoded sounds and plays them on
// channels; rt::Sound and rt::SoundChannel sit on top and are what the rest
// of the system uses. Two backends exist: SdlMixerBackend (the audio
// device) and VirtualSoundBackend (no audio; plays last their length on the
// loop's clock, and every call is recorded for tests).
//
// All calls come from the loop's thread. A play's completion callback runs
// on the loop that was current when play() was called, once, after its last
// repetition ends; never after stop(). Plays must end or be stopped (see
// stopAll()) before that loop is destroyed.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "runtime/data/Result.hpp"

namespace rt {

// Volume 0..1 and pan -1 (left) .. 1 (right).
struct SoundTransform {
    double volume = 1;
    double pan = 0;

    // Gains of the two sides after panning (the far side fades out).
    double leftGain() const { return pan > 0 ? 1 - std::min(pan, 1.0) : 1; }
    double rightGain() const { return pan < 0 ? 1 + std::max(pan, -1.0) : 1; }
    bool operator==(const SoundTransform&) const = default;
};

struct SoundPeaks {
    double left = 0;
    double right = 0;
};

class SoundBackend {
public:
    using SoundId = std::uint64_t;
    using PlayId = std::uint64_t;

    // A decoded sound: its id (never 0) and length.
    struct Loaded {
        SoundId id = 0;
        double lengthMs = 0;
    };
    using LoadResult = Result<Loaded, Error>;

    virtual ~SoundBackend() = default;
    virtual const char* name() const = 0;

    // Decodes a WAV, Ogg or MP3 file held in memory.
    virtual LoadResult load(std::span<const std::uint8_t> bytes) = 0;
    // Forgets a sound; plays of it stop without completing.
    virtual void unload(SoundId sound) = 0;

    // Plays the sound from startMs, `plays` times in a row (each repetition
    // starts again at startMs). Returns 0 when nothing can play.
    virtual PlayId play(SoundId sound, double startMs, int plays, const SoundTransform& transform,
                        std::function<void()> onComplete) = 0;
    virtual void stop(PlayId play) = 0;
    // Stops every play, without completions.
    virtual void stopAll() = 0;
    virtual bool isPlaying(PlayId play) const = 0;
    // Milliseconds into the sound (within the current repetition).
    virtual double position(PlayId play) const = 0;
    // Current levels 0..1 of the two sides, volume and pan included.
    virtual SoundPeaks peaks(PlayId play) const = 0;
    virtual void setTransform(PlayId play, const SoundTransform& transform) = 0;
};

namespace sound {

// The process-wide backend. Until one is set, a VirtualSoundBackend.
std::shared_ptr<SoundBackend> backend();
void setBackend(std::shared_ptr<SoundBackend> backend);

// What a front-end installs: the virtual backend for virtual-clock runs,
// otherwise the audio device, falling back to the virtual backend with one
// message on stderr when the device cannot open. Returns what it set.
std::shared_ptr<SoundBackend> installDefaultBackend(bool virtualClock);

} // namespace sound

} // namespace rt
