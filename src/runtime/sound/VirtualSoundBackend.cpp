/*
 * Simulates playback with timers: load stores a measured length, play turns it into a delay on the
 * current loop, and either finish or forget takes the play out of the map. finish runs when the
 * timer fires and calls the completion callback; forget serves stop, stopAll and unload, cancels
 * the timer and drops the callback uncalled. Queries read the stored play and the loop's clock, so
 * an id that has ended gets default answers.
 */
#include "runtime/sound/VirtualSoundBackend.hpp"

#include <cmath>

#include "runtime/sound/SoundDecoder.hpp"
#include "runtime/sound/SoundFormat.hpp"

namespace rt {

// The reference lasts only until the next record or clearCalls, since the vector may move its
// elements and scratch_ is reused. play uses it at once to fill in its id.
VirtualSoundBackend::Call& VirtualSoundBackend::record(const char* op, SoundId sound, PlayId play, double startMs,
                                                       int plays, const SoundTransform& transform,
                                                       const std::string& error) {
    Call call{op, sound, play, startMs, plays, transform, EventLoop::current().now(), error};
    if (!recording_) {
        scratch_ = std::move(call);
        return scratch_;
    }
    calls_.push_back(std::move(call));
    return calls_.back();
}

SoundBackend::LoadResult VirtualSoundBackend::load(std::span<const std::uint8_t> bytes) {
    const auto info = probeSound(bytes);
    if (!info) {
        record("load", 0, 0, 0, 0, {}, info.error().message);
        return info.error();
    }
    // The length the audio device would play, not the frame count's.
    const auto lengthMs = decodedLengthMs(bytes, *info);
    if (!lengthMs) {
        record("load", 0, 0, 0, 0, {}, lengthMs.error().message);
        return lengthMs.error();
    }
    const SoundId id = nextSound_++;
    sounds_[id] = *lengthMs;
    record("load", id);
    return Loaded{id, *lengthMs};
}

void VirtualSoundBackend::unload(SoundId sound) {
    record("unload", sound);
    for (auto it = plays_.begin(); it != plays_.end();) {
        auto next = std::next(it);
        if (it->second.sound == sound) forget(it);
        it = next;
    }
    sounds_.erase(sound);
}

SoundBackend::PlayId VirtualSoundBackend::play(SoundId sound, double startMs, int plays,
                                               const SoundTransform& transform, std::function<void()> onComplete) {
    // Recorded before the checks, so a refused play also shows up, with play id 0.
    Call& call = record("play", sound, 0, startMs, plays, transform);
    auto s = sounds_.find(sound);
    if (s == sounds_.end() || plays < 1) return 0;
    const PlayId id = nextPlay_++;
    call.play = id;
    EventLoop& loop = EventLoop::current();
    // A start beyond the end gives an empty segment, so the play completes from a timer with no
    // delay. A 1000 ms sound started at 250 and played 3 times lasts 750 * 3 = 2250 ms.
    const double segment = std::max(0.0, s->second - startMs);
    const auto duration = std::int64_t(std::llround(segment * plays));
    const EventLoop::TimerId timer = loop.callLater(duration, [this, life = life_.watch(), id] {
        if (life) finish(id);
    });
    plays_.emplace(id, Play{sound, startMs, segment, plays, transform, &loop, loop.now(), timer, std::move(onComplete)});
    return id;
}

void VirtualSoundBackend::finish(PlayId id) {
    auto it = plays_.find(id);
    if (it == plays_.end()) return;
    record("complete", it->second.sound, id);
    auto done = std::move(it->second.onComplete);
    // The entry goes before the callback runs, so the callback sees this play as ended and may
    // start or stop others.
    plays_.erase(it);
    if (done) done();
}

void VirtualSoundBackend::forget(std::map<PlayId, Play>::iterator it) {
    it->second.loop->cancel(it->second.timer);
    // Dropping the callback may release the last reference to a channel,
    // which may call back in here; take it out of the map first.
    auto done = std::move(it->second.onComplete);
    plays_.erase(it);
}

void VirtualSoundBackend::stop(PlayId play) {
    auto it = plays_.find(play);
    record("stop", it == plays_.end() ? 0 : it->second.sound, play);
    if (it != plays_.end()) forget(it);
}

void VirtualSoundBackend::stopAll() {
    record("stopAll");
    while (!plays_.empty()) forget(plays_.begin());
}

double VirtualSoundBackend::position(PlayId play) const {
    auto it = plays_.find(play);
    if (it == plays_.end()) return 0;
    const Play& p = it->second;
    // An empty segment has no position to wrap, and fmod by zero would give NaN.
    if (p.segmentMs <= 0) return p.startMs;
    const double elapsed = double(p.loop->now() - p.startedAt);
    if (elapsed >= p.segmentMs * p.plays) return p.startMs + p.segmentMs;
    // Each repetition restarts at startMs: with start 250 and segment 750, 1000 ms elapsed gives
    // 250 + 250 = 500.
    return p.startMs + std::fmod(elapsed, p.segmentMs);
}

SoundPeaks VirtualSoundBackend::peaks(PlayId play) const {
    auto it = plays_.find(play);
    if (it == plays_.end()) return {};
    const SoundTransform& t = it->second.transform;
    return {t.volume * t.leftGain(), t.volume * t.rightGain()};
}

void VirtualSoundBackend::setTransform(PlayId play, const SoundTransform& transform) {
    auto it = plays_.find(play);
    record("transform", it == plays_.end() ? 0 : it->second.sound, play, 0, 0, transform);
    if (it != plays_.end()) it->second.transform = transform;
}

SoundTransform VirtualSoundBackend::transformOf(PlayId play) const {
    auto it = plays_.find(play);
    return it == plays_.end() ? SoundTransform{} : it->second.transform;
}

} // namespace rt
