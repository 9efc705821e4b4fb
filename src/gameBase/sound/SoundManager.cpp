/*
 * Keeps each named sound as one record, shared by a map for lookup and a list for walking through
 * all of them. A play takes one place in the static count, and its shared flag and epoch decide
 * whether that place is still to be given back. The completion listener and stop() both go through
 * uncount(), so the first of them gives the place back and the other changes nothing.
 */
#include "gameBase/sound/SoundManager.hpp"

namespace gameBase {

bool SoundManager::addLibrarySound(const SoundClass& soundClass, const std::string& name, bool soundTrack) {
    // The name is checked before soundClass() is called, so a taken name creates no sound object.
    if (table_.count(name) || !soundClass) return false;
    return addSound(soundClass(), name, soundTrack);
}

bool SoundManager::addSound(std::shared_ptr<rt::Sound> sound, const std::string& name, bool soundTrack) {
    if (table_.count(name) || !sound) return false;
    auto r = std::make_shared<SoundRecord>();
    r->name = name;
    r->sound = std::move(sound);
    r->soundTrack = soundTrack;
    table_[name] = r;
    list_.push_back(r);
    return true;
}

void SoundManager::playSound(const std::string& name, double volume, double startTime, int loops) {
    if (NumSounds >= MaxNumSound || disableSounds) return;
    SoundRecord* r = find(name);
    if (!r) return;
    ++NumSounds;
    r->volume = volume;
    r->startTime = startTime;
    r->loops = loops;
    rt::SoundTransform t;
    // Only sound tracks start silent while muted. The record keeps the requested volume, so
    // unmuteAllSounds() can bring it back.
    t.volume = (r->soundTrack && soundTrackMuted_) ? 0 : volume;
    // A sound stopped at 1500 ms resumes at 1500 whatever startTime says. One that ran to its end
    // was not paused, so it begins at startTime.
    const double from = r->paused ? r->position : startTime;
    auto channel = r->sound->play(from, loops, t);
    if (!channel) {
        // Nothing sounds, so nothing will complete: the play is not counted.
        if (NumSounds > 0) --NumSounds;
        return;
    }
    // Each play gets a flag of its own. A later play of the same record replaces r->counted, while
    // the listener of the earlier play still holds the earlier flag.
    auto counted = std::make_shared<bool>(true);
    const std::uint64_t epoch = countEpoch_;
    // The count is program-wide, so the listener outlives any manager.
    channel->addEventListener(rt::SoundChannel::SOUND_COMPLETE,
                              rt::Callback::fromFunction([counted, epoch](rt::Event&) { uncount(counted, epoch); }));
    r->counted = std::move(counted);
    r->epoch = epoch;
    r->channel = std::move(channel);
    r->paused = false;
}

void SoundManager::uncount(const std::shared_ptr<bool>& counted, std::uint64_t epoch) {
    if (!counted || !*counted) return;
    *counted = false;
    // A play begun in epoch 3 that ends in epoch 4 clears its flag but leaves the count alone,
    // since the reset already dropped it.
    if (epoch == countEpoch_ && NumSounds > 0) --NumSounds;
}

void SoundManager::resetCount() {
    NumSounds = 0;
    ++countEpoch_;
}

void SoundManager::stop(SoundRecord& r) {
    r.paused = true;
    // Done before the channel is stopped, so a completion arriving through stop() finds the flag
    // cleared and does not lower the count twice.
    uncount(r.counted, r.epoch);
    if (r.channel) {
        r.channel->stop();
        r.position = r.channel->position();
    }
}

void SoundManager::stopSound(const std::string& name) {
    if (SoundRecord* r = find(name)) stop(*r);
}

void SoundManager::stopAllSounds(bool onlyPlaying) {
    // Resetting first moves the epoch on, so the stop() calls below cannot lower the fresh count.
    resetCount();
    for (auto& r : list_)
        if (!onlyPlaying || !r->paused) stop(*r);
}

void SoundManager::muteAllSounds() {
    soundTrackMuted_ = true;
    for (auto& r : list_)
        if (r->channel) {
            rt::SoundTransform t = r->channel->soundTransform();
            t.volume = 0;
            r->channel->setSoundTransform(t);
        }
}

void SoundManager::unmuteAllSounds() {
    soundTrackMuted_ = false;
    for (auto& r : list_)
        if (r->channel) {
            rt::SoundTransform t = r->channel->soundTransform();
            // This is the volume last given to playSound(); a change made through setSoundVolume()
            // is not stored and does not come back.
            t.volume = r->volume;
            r->channel->setSoundTransform(t);
        }
}

void SoundManager::setSoundVolume(const std::string& name, double volume) {
    SoundRecord* r = find(name);
    if (!r || !r->channel) return;
    rt::SoundTransform t = r->channel->soundTransform();
    t.volume = volume;
    r->channel->setSoundTransform(t);
}

std::shared_ptr<rt::Sound> SoundManager::getSoundObject(const std::string& name) const {
    const SoundRecord* r = record(name);
    return r ? r->sound : nullptr;
}

void SoundManager::disableSound() {
    disableSounds = true;
    resetCount();
}

void SoundManager::enableSound() {
    disableSounds = false;
    resetCount();
}

void SoundManager::toggleEnableSounds() { disableSounds = !disableSounds; }

void SoundManager::SoundLimit(std::uint32_t limit) {
    // A limit of 4000000000 becomes 2147483647. A plain cast would make it negative, and
    // playSound() would then refuse every sound.
    MaxNumSound = limit > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(limit);
}

void SoundManager::cleanup() {
    list_.clear();
    table_.clear();
}

const SoundManager::SoundRecord* SoundManager::record(const std::string& name) const {
    auto it = table_.find(name);
    return it == table_.end() ? nullptr : it->second.get();
}

SoundManager::SoundRecord* SoundManager::find(const std::string& name) {
    auto it = table_.find(name);
    return it == table_.end() ? nullptr : it->second.get();
}

} // namespace gameBase
