/*
 * Plays sounds through a fixed ring of slots, each remembering its channel, start position, loop
 * count and whether it is playing. A play that reaches a busy slot moves the old channel to a
 * displaced list, where it sounds on until it completes or is stopped. Volume and mute reach the
 * slots and the displaced channels alike. A channel is listened to from its start until it
 * completes or is stopped, so the completion handler runs only for sounds that end by themselves.
 */
#include "services/soundService/ChannelSlots.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace services::soundService {

ChannelSlots::ChannelSlots(CompletionHandler onComplete) : onComplete_(std::move(onComplete)) {}

// The listeners point at this object, so they have to be removed before it goes away; the stop
// inside release() does that.
ChannelSlots::~ChannelSlots() { release(); }

bool ChannelSlots::play(rt::Sound& sound, double startPosition, int loopCount) {
    Slot& slot = slots_[current_];
    slot.startPosition = startPosition;
    slot.loopCount = loopCount;
    auto channel = sound.play(startPosition, loopCount, rt::SoundTransform{effectiveVolume(), 0});
    // The ring does not advance on failure, so the next play tries the same slot again, and a
    // channel already there keeps playing.
    if (!channel) return false;
    if (slot.channel && slot.playing) {
        // The slot's earlier play is not over: it plays on, out of the slot.
        displaced_.push_back(std::move(slot.channel));
    } else if (slot.channel) {
        unlisten(*slot.channel);
    }
    slot.channel = channel;
    slot.playing = true;
    last_ = channel;
    listen(*channel);
    // With three slots, for example, current_ would run 0, 1, 2, 0, and the fourth play would meet
    // the first one's slot.
    current_ = (current_ + 1) % SLOT_COUNT;
    return true;
}

// The slots keep their stopped channels until the next play or release(), and last_ stays set for
// the peak getters.
void ChannelSlots::stop() {
    for (Slot& slot : slots_) {
        stopChannel(slot.channel);
        slot.playing = false;
        slot.startPosition = 0;
        slot.loopCount = 0;
    }
    stopDisplaced();
    current_ = 0;
}

void ChannelSlots::pause() {
    for (Slot& slot : slots_) {
        if (!slot.playing) continue;
        if (slot.channel) {
            // Read before the channel is stopped, so that the slot keeps the point it had reached.
            // The loop count stays too; displaced channels have no slot and are stopped without
            // keeping a position.
            slot.startPosition = slot.channel->position();
            stopChannel(slot.channel);
        }
        slot.playing = false;
    }
    stopDisplaced();
}

void ChannelSlots::setVolume(double volume) {
    volume_ = volume;
    applyVolume();
}

void ChannelSlots::setMuted(bool muted) {
    muted_ = muted;
    applyVolume();
}

// Looks at the slots only: a displaced channel that still sounds does not count.
bool ChannelSlots::anyPlaying() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.playing; });
}

// Reports the first playing slot in slot order, not the latest play, and stores the rounded value
// in it: 1234.6 is kept and returned as 1235.
double ChannelSlots::position() {
    for (Slot& slot : slots_) {
        if (!slot.playing || !slot.channel) continue;
        slot.startPosition = std::round(slot.channel->position());
        return slot.startPosition;
    }
    return 0;
}

double ChannelSlots::effectiveVolume() const {
    // The finite test comes first because clamp would let NaN through. An infinite volume
    // therefore gives 0, while 1.5 gives 1 and -0.2 gives 0. Muting leaves volume_ alone, so
    // unmuting restores it.
    if (muted_ || !std::isfinite(volume_)) return 0;
    return std::clamp(volume_, 0.0, 1.0);
}

double ChannelSlots::leftPeak() const { return last_ ? last_->leftPeak() : 0; }
double ChannelSlots::rightPeak() const { return last_ ? last_->rightPeak() : 0; }

void ChannelSlots::release() {
    // Must come before the resets, since it needs the channel pointers to remove the listeners and
    // stop the sound.
    stop();
    for (Slot& slot : slots_) slot.channel.reset();
    last_.reset();
}

void ChannelSlots::onChannelComplete(rt::Event& event) {
    auto* done = event.target();
    // The cast relies on listen() registering this handler on sound channels only. Unlisten comes
    // before the erase below, which may drop the last hold on a displaced channel.
    unlisten(*static_cast<rt::SoundChannel*>(done));
    auto displaced = std::find_if(displaced_.begin(), displaced_.end(),
                                  [done](const auto& channel) { return channel.get() == done; });
    if (displaced != displaced_.end()) {
        displaced_.erase(displaced);
    } else {
        for (Slot& slot : slots_) {
            if (slot.channel.get() != done) continue;
            slot.playing = false;
            slot.startPosition = 0;
        }
    }
    // Called last, so a handler that asks anyPlaying() or starts a new play finds the slots
    // already updated.
    if (onComplete_) onComplete_();
}

void ChannelSlots::listen(rt::SoundChannel& channel) {
    channel.addEventListener(rt::SoundChannel::SOUND_COMPLETE, this, &ChannelSlots::onChannelComplete);
}

void ChannelSlots::unlisten(rt::SoundChannel& channel) {
    channel.removeEventListener(rt::SoundChannel::SOUND_COMPLETE, this, &ChannelSlots::onChannelComplete);
}

void ChannelSlots::stopChannel(const std::shared_ptr<rt::SoundChannel>& channel) {
    if (!channel) return;
    // The listener goes first, so stopping cannot reach onChannelComplete.
    unlisten(*channel);
    channel->stop();
}

void ChannelSlots::stopDisplaced() {
    // Taken out first: stopping may drop the last hold on a channel.
    auto displaced = std::exchange(displaced_, {});
    for (const auto& channel : displaced) stopChannel(channel);
}

void ChannelSlots::applyVolume() {
    const rt::SoundTransform transform{effectiveVolume(), 0};
    for (Slot& slot : slots_)
        if (slot.channel) slot.channel->setSoundTransform(transform);
    for (const auto& channel : displaced_) channel->setSoundTransform(transform);
}

} // namespace services::soundService
