#pragma once
// A sound backend without audio. Sounds are checked and measured like the
// real backend does (so bad files fail the same way), and each play lasts
// (length - start) * plays milliseconds on the clock of the loop that was
// current when it started, then completes from a timer of that loop. Under
// the virtual clock this makes sound timing deterministic. Every call is
// recorded for tests.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/LifeToken.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/sound/SoundBackend.hpp"

namespace rt {

class VirtualSoundBackend : public SoundBackend {
public:
    struct Call {
        std::string op; // load, unload, play, stop, stopAll, transform, complete
        SoundId sound = 0;
        PlayId play = 0;
        double startMs = 0;
        int plays = 0;
        SoundTransform transform;
        std::int64_t at = 0; // loop time of the call
        std::string error;   // of a failed load
    };

    VirtualSoundBackend() = default;

    const char* name() const override { return "virtual"; }
    LoadResult load(std::span<const std::uint8_t> bytes) override;
    void unload(SoundId sound) override;
    PlayId play(SoundId sound, double startMs, int plays, const SoundTransform& transform,
                std::function<void()> onComplete) override;
    void stop(PlayId play) override;
    void stopAll() override;
    bool isPlaying(PlayId play) const override { return plays_.count(play) != 0; }
    double position(PlayId play) const override;
    // The volume and pan gains while playing: a stand-in for a level meter.
    SoundPeaks peaks(PlayId play) const override;
    void setTransform(PlayId play, const SoundTransform& transform) override;

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Long headless runs may turn the record off.
    void setRecording(bool on) { recording_ = on; }
    std::size_t playingCount() const { return plays_.size(); }
    // The transform a play has now.
    SoundTransform transformOf(PlayId play) const;

private:
    struct Play {
        SoundId sound;
        double startMs;
        double segmentMs; // one repetition
        int plays;
        SoundTransform transform;
        EventLoop* loop;
        std::int64_t startedAt;
        EventLoop::TimerId timer;
        std::function<void()> onComplete;
    };
    Call& record(const char* op, SoundId sound = 0, PlayId play = 0, double startMs = 0, int plays = 0,
                 const SoundTransform& transform = {}, const std::string& error = {});
    void finish(PlayId id);
    void forget(std::map<PlayId, Play>::iterator it);

    std::map<SoundId, double> sounds_; // length in ms
    std::map<PlayId, Play> plays_;
    std::vector<Call> calls_;
    bool recording_ = true;
    Call scratch_; // what record() hands back while not recording
    // Timers left on a loop check this before touching the backend.
    LifeToken life_;
    SoundId nextSound_ = 1;
    PlayId nextPlay_ = 1;
};

} // namespace rt
