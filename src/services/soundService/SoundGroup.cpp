/*
 * Owns a list of sound assets and passes group commands on to each of them. newSoundAsset() and
 * addSoundAsset() give the new asset a weak link to the group, and adopt() then stores it and
 * listens for its SOUND_DESTROYED. That event leads to onAssetDestroyed(), which takes the asset
 * out of assets_. Commands run over a copy of the list, because an asset may leave it while they
 * run.
 */
#include "services/soundService/SoundGroup.hpp"

#include <algorithm>
#include <utility>

#include "services/soundService/SoundAsset.hpp"
#include "services/soundService/SoundSequencer.hpp"
#include "services/soundService/events/SoundServiceEvent.hpp"

namespace services::soundService {

using events::SoundServiceEvent;
using interfaces::ISoundAsset;

SoundGroup::SoundGroup(core::ICore* core, const std::string& serviceName, int viewID)
    : ServiceObjectBase(core, serviceName, viewID) {}

SoundGroup::~SoundGroup() {
    // An asset held elsewhere can outlive the group, and its listener is bound to this group.
    for (const auto& asset : assets_) asset->removeEventListener(SoundServiceEvent::SOUND_DESTROYED, assetDestroyedListener());
}

std::weak_ptr<interfaces::ISoundGroup> SoundGroup::self() {
    return std::dynamic_pointer_cast<interfaces::ISoundGroup>(weak_from_this().lock());
}

std::shared_ptr<ISoundAsset> SoundGroup::newSoundAsset(const std::string& assetId, const std::string& path,
                                                       double volume) {
    return adopt(SoundAsset::create(coreRef(), serviceName(), self(), assetId, path, volume));
}

std::shared_ptr<ISoundAsset> SoundGroup::addSoundAsset(std::shared_ptr<rt::Sound> sound, double volume) {
    return adopt(SoundAsset::create(coreRef(), serviceName(), self(), "", "", volume, std::move(sound)));
}

std::shared_ptr<ISoundAsset> SoundGroup::adopt(std::shared_ptr<ISoundAsset> asset) {
    assets_.push_back(asset);
    asset->addEventListener(SoundServiceEvent::SOUND_DESTROYED, assetDestroyedListener());
    return asset;
}

std::shared_ptr<interfaces::ISoundSequencer> SoundGroup::addSoundSequencer(
    std::shared_ptr<interfaces::SoundAssetList> list) {
    return std::make_shared<SoundSequencer>(coreRef(), serviceName(), std::move(list), self());
}

void SoundGroup::onAssetDestroyed(SoundServiceEvent& event) {
    auto it = std::find_if(assets_.begin(), assets_.end(), [&](const std::shared_ptr<ISoundAsset>& asset) {
        // Both sides are compared as rt::Object pointers, since an ISoundAsset pointer may hold a
        // different address for the same object.
        return dynamic_cast<rt::Object*>(asset.get()) == event.vessaTarget();
    });
    if (it == assets_.end()) return;
    const auto asset = *it; // held until its event has been delivered
    assets_.erase(it);
    asset->removeEventListener(SoundServiceEvent::SOUND_DESTROYED, assetDestroyedListener());
}

void SoundGroup::groupVolume(double volume) {
    for (const auto& asset : interfaces::SoundAssetList(assets_)) asset->setVolume(volume);
}

void SoundGroup::muteGroup() {
    // Only the assets whose state matches the group's are toggled, so an
    // asset muted or unmuted on its own keeps its state.
    for (const auto& asset : interfaces::SoundAssetList(assets_))
        if (asset->muted() == muted_) asset->muteSound();
    // Flipped after the loop, which compares with the old state. Example: with muted_ false, A
    // audible and B muted, the first call mutes A and skips B; the second finds both muted and
    // unmutes both.
    muted_ = !muted_;
}

void SoundGroup::pauseGroup() {
    for (const auto& asset : interfaces::SoundAssetList(assets_)) asset->pauseSound();
}

void SoundGroup::playGroup() {
    // A listener may destroy a later asset during the loop. The copy still holds it, and its
    // playSound() then raises SOUND_UNAVAILABLE.
    for (const auto& asset : interfaces::SoundAssetList(assets_)) asset->playSound(std::nullopt);
}

void SoundGroup::stopGroup() {
    for (const auto& asset : interfaces::SoundAssetList(assets_)) asset->stopSound();
}

void SoundGroup::destroy() {
    // The owner may let go of the group while SOUND_DESTROYED is delivered, as SoundService does.
    auto keep = weak_from_this().lock();
    // Each asset leaves the list inside its own "soundDestroyed".
    for (const auto& asset : interfaces::SoundAssetList(assets_)) asset->destroy();
    SoundServiceEvent event(coreRef(), serviceName(), SoundServiceEvent::SOUND_DESTROYED, this, uniqueIdentifier(),
                            viewID());
    dispatchEvent(event);
}

} // namespace services::soundService
