#pragma once
// The sound backend of the audio device, over SDL2_mixer. The device is
// opened once per process (open() hands out the same backend while it
// lives) as 44.1 kHz 16-bit stereo. Sounds are decoded whole into mixer
// chunks; each play takes a free mixer channel, and more channels are
// allocated when all are busy.
//
// While nothing plays the device is closed (after kCloseDelayMs, when it has
// played out what it had): the audio thread would otherwise wake for every
// buffer of silence. A load or a play opens it again first.
//
// The mixer reports the end of a play on its audio thread; the backend only
// posts that to the play's loop (postFromAnyThread), and the completion
// callback runs there, unless the play was stopped in the meantime.

#include <memory>
#include <string>

#include "runtime/data/Result.hpp"
#include "runtime/sound/SoundBackend.hpp"

namespace rt {

class SdlMixerBackend : public SoundBackend {
public:
    // The device's backend (the one already open, if any), or why the
    // device cannot open.
    static Result<std::shared_ptr<SdlMixerBackend>, Error> open();
    ~SdlMixerBackend() override;

    const char* name() const override { return "sdl-mixer"; }
    LoadResult load(std::span<const std::uint8_t> bytes) override;
    void unload(SoundId sound) override;
    PlayId play(SoundId sound, double startMs, int plays, const SoundTransform& transform,
                std::function<void()> onComplete) override;
    void stop(PlayId play) override;
    void stopAll() override;
    bool isPlaying(PlayId play) const override;
    double position(PlayId play) const override;
    // Levels of the audio the mixer took last for this play.
    SoundPeaks peaks(PlayId play) const override;
    void setTransform(PlayId play, const SoundTransform& transform) override;

    int mixerChannels() const;
    // Whether the audio device is open now.
    bool deviceOpen() const;
    // How long the device stays open after the last play ended.
    static constexpr int kCloseDelayMs = 2000;
    // Changes that for every backend (tests make it short).
    static void setCloseDelay(int ms);

    struct Impl;

private:
    explicit SdlMixerBackend(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

} // namespace rt
