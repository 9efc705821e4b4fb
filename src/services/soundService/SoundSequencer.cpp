/*
 * Chains sounds through their completion events. playSequence() listens to the asset at index_ and
 * plays it; its SOUND_COMPLETE reaches onSoundComplete(), which moves the index and the listener
 * to the next asset and plays that. listened_ names the one asset being heard, so listenTo() and
 * stopListening() keep a single registration at a time.
 */
#include "services/soundService/SoundSequencer.hpp"

#include <utility>

#include "services/soundService/events/SoundServiceEvent.hpp"

namespace services::soundService {

using events::SoundServiceEvent;

// A null list is replaced by an empty one, so the methods use list_ without a null check.
SoundSequencer::SoundSequencer(core::ICore* core, const std::string& serviceName,
                               std::shared_ptr<interfaces::SoundAssetList> list,
                               std::weak_ptr<interfaces::ISoundGroup> group)
    : ServiceObjectBase(core, serviceName),
      list_(list ? std::move(list) : std::make_shared<interfaces::SoundAssetList>()),
      group_(std::move(group)) {}

SoundSequencer::~SoundSequencer() { stopListening(); }

std::shared_ptr<interfaces::ISoundAsset> SoundSequencer::current() {
    if (list_->empty()) return nullptr;
    // With index 4 and a list cut to 3 sounds, the sequence goes back to index 0.
    if (index_ >= list_->size()) index_ = 0;
    return (*list_)[index_];
}

void SoundSequencer::playSequence() {
    auto asset = current();
    if (!asset) return;
    listenTo(asset);
    asset->playSound();
    playing_ = true;
}

void SoundSequencer::stopSequence() {
    stopListening();
    if (auto asset = current()) asset->stopSound();
    playing_ = false;
}

void SoundSequencer::pauseSequence() {
    if (auto asset = current()) asset->pauseSound();
}

void SoundSequencer::setVolume(double volume) {
    // Kept even when nothing plays, because onSoundComplete() gives it to the next sound.
    volume_ = volume;
    if (!playing_) return;
    if (auto asset = current()) asset->setVolume(volume);
}

void SoundSequencer::destroy() {
    stopSequence();
    list_ = std::make_shared<interfaces::SoundAssetList>();
}

void SoundSequencer::onSoundComplete(rt::Event&) {
    // Taken before stopListening(), which clears listened_.
    auto done = listened_.lock();
    stopListening();
    if (done) done->stopSound();
    // Also keeps the remainder below from dividing by zero. With 3 sounds the index runs 0, 1, 2,
    // 0; with one it stays 0 and the sound repeats.
    if (list_->empty()) return;
    index_ = (index_ + 1) % list_->size();
    auto next = current();
    listenTo(next);
    next->playSound();
    // After the play, so that the new play takes it.
    next->setVolume(volume_);
}

void SoundSequencer::listenTo(const std::shared_ptr<interfaces::ISoundAsset>& asset) {
    stopListening();
    asset->addEventListener(SoundServiceEvent::SOUND_COMPLETE, rt::Callback(this, &SoundSequencer::onSoundComplete));
    listened_ = asset;
}

void SoundSequencer::stopListening() {
    // The link is weak, so an asset that is already gone needs no removal.
    if (auto asset = listened_.lock()) {
        asset->removeEventListener(SoundServiceEvent::SOUND_COMPLETE,
                                   rt::Callback(this, &SoundSequencer::onSoundComplete));
    }
    listened_.reset();
}

} // namespace services::soundService
