#pragma once
// A sound held in memory and the channels that play it.
//
// Sound::play(startMs, loops) starts a new channel; several channels of one
// sound play at once. `loops` counts plays: 0 and 1 both play once, n
// plays n times, each time from startMs.
// A playing channel keeps itself (and its sound) alive until it ends, so a
// caller may drop it and still hear the sound out. When the last repetition
// ends the channel dispatches "soundComplete" from the loop; a stopped
// channel never does.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/events/EventDispatcher.hpp"
#include "runtime/sound/SoundBackend.hpp"

namespace rt {

class SoundChannel;

class Sound : public Object, public std::enable_shared_from_this<Sound> {
public:
    // A loaded sound (never null), or the reason; the message names the
    // file (or the given name).
    using LoadResult = Result<std::shared_ptr<Sound>, Error>;

    // name is used in errors and kept for traces. Without a backend, the
    // process-wide one.
    static LoadResult fromBytes(std::span<const std::uint8_t> bytes, const std::string& name = "",
                                std::shared_ptr<SoundBackend> backend = nullptr);
    // The path is used as given: callers resolve it inside the application
    // folder first.
    static Result<std::shared_ptr<Sound>, FileError> fromFile(const std::string& path,
                                                              std::shared_ptr<SoundBackend> backend = nullptr);

    ~Sound() override;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Milliseconds.
    double length() const { return lengthMs_; }
    const std::string& name() const { return name_; }
    SoundBackend& backend() const { return *backend_; }

    // nullptr when the backend cannot start it.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0,
                                       const SoundTransform& transform = SoundTransform{});

private:
    Sound(std::shared_ptr<SoundBackend> backend, SoundBackend::SoundId id, double lengthMs, std::string name);

    std::shared_ptr<SoundBackend> backend_;
    SoundBackend::SoundId id_;
    double lengthMs_;
    std::string name_;
};

class SoundChannel : public EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
public:
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    // False once it ended, was stopped, or its backend stopped everything.
    bool playing() const;
    // Milliseconds into the sound; after stop() the position it had, after
    // completion the sound's length.
    double position() const;
    // 0..1; 0 when not playing.
    double leftPeak() const;
    double rightPeak() const;

    const SoundTransform& soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& transform);

    void stop();

    const std::shared_ptr<Sound>& sound() const { return sound_; }
    double startPosition() const { return startMs_; }
    int plays() const { return plays_; }

private:
    friend class Sound;
    SoundChannel(std::shared_ptr<Sound> sound, double startMs, int plays, const SoundTransform& transform);
    void completed();

    std::shared_ptr<Sound> sound_;
    SoundBackend::PlayId play_ = 0;
    double startMs_;
    int plays_;
    SoundTransform transform_;
    bool playing_ = false;
    double stoppedAt_ = 0;
};

} // namespace rt
