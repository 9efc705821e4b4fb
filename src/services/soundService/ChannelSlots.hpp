#pragma once
// The playback side of a sound asset: five channel slots over one sound,
// used in turn, so that an asset follows up to five overlapping plays.
//
// Each play goes to the current slot and moves the current slot on (after
// slot 4 comes slot 0). When a slot is reused while its channel still plays,
// that channel plays on to its end and still reports its completion, but it
// is kept apart ("displaced") so that stop(), pause(), the volume and the
// mute state keep reaching it.
//
// Every channel plays at the effective volume: 0 while muted, else the
// volume, given to the channels that play now and to every channel started
// later.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/events/Event.hpp"
#include "runtime/sound/Sound.hpp"

namespace services::soundService {

class ChannelSlots {
public:
    static constexpr std::size_t SLOT_COUNT = 5;

    struct Slot {
        std::shared_ptr<rt::SoundChannel> channel; // none while idle
        bool playing = false;
        double startPosition = 0; // milliseconds
        int loopCount = 0;
    };

    // Called once for every channel that plays to its end (slot or
    // displaced), after the slot record was updated.
    using CompletionHandler = std::function<void()>;

    explicit ChannelSlots(CompletionHandler onComplete);
    // Stops every channel: an asset's sound does not outlive the asset.
    ~ChannelSlots();
    ChannelSlots(const ChannelSlots&) = delete;
    ChannelSlots& operator=(const ChannelSlots&) = delete;

    // Records the start position and loop count in the current slot, starts
    // the sound there and moves the current slot on. False, with nothing
    // changed but the slot's record, when the sound could not start.
    bool play(rt::Sound& sound, double startPosition, int loopCount);

    // Stops every channel; every slot is idle with start 0 and loop count 0
    // and the current slot is 0 again.
    void stop();
    // Records each playing slot's position as its start position and stops
    // its channel. Displaced channels cannot be resumed and are stopped.
    void pause();

    // As last written, unclamped.
    double volume() const { return volume_; }
    void setVolume(double volume);
    bool muted() const { return muted_; }
    void setMuted(bool muted);
    // What the channels get: 0 while muted, else the volume within 0..1.
    double effectiveVolume() const;

    bool anyPlaying() const;
    // The rounded position of the first playing slot (also stored as its
    // start position); 0 when none plays.
    double position();
    // Levels of the channel started last; 0 before the first play.
    double leftPeak() const;
    double rightPeak() const;

    std::size_t currentSlot() const { return current_; }
    const Slot& slot(std::size_t index) const { return slots_.at(index); }
    std::size_t displacedCount() const { return displaced_.size(); }
    const std::shared_ptr<rt::SoundChannel>& lastChannel() const { return last_; }

    // Stops everything and drops every channel, the last one included.
    void release();

private:
    void onChannelComplete(rt::Event& event);
    void listen(rt::SoundChannel& channel);
    void unlisten(rt::SoundChannel& channel);
    void stopChannel(const std::shared_ptr<rt::SoundChannel>& channel);
    void stopDisplaced();
    void applyVolume();

    CompletionHandler onComplete_;
    std::array<Slot, SLOT_COUNT> slots_{};
    std::vector<std::shared_ptr<rt::SoundChannel>> displaced_;
    std::shared_ptr<rt::SoundChannel> last_;
    std::size_t current_ = 0;
    double volume_ = 1;
    bool muted_ = false;
};

} // namespace services::soundService
