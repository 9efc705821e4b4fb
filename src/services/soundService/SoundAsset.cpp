/*
 * Takes one sound from a file or from memory to a playable state, then turns play, stop and pause
 * into calls on slots_, followed by an event on the asset. start() goes straight to makeReady()
 * when it is given a sound; otherwise startLoading() hands over to a file loader, whose answer
 * ends in makeReady() or loadFailed(). playSound() depends on loaded_ and sound_, which
 * makeReady() sets and destroy() clears. Listeners may call back into the asset or let go of it,
 * so state is set before the event that reports it.
 */
#include "services/soundService/SoundAsset.hpp"

#include <cmath>
#include <utility>

#include "contracts/ICore.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/soundService/events/SoundServiceEvent.hpp"

namespace services::soundService {

using assetLoaderService::events::AssetLoaderEvent;
using assetLoaderService::interfaces::IAssetLoaderService;
using events::SoundServiceEvent;

std::shared_ptr<SoundAsset> SoundAsset::create(core::ICore* core, const std::string& serviceName,
                                               std::weak_ptr<interfaces::ISoundGroup> group, std::string assetId,
                                               std::string path, double volume, std::shared_ptr<rt::Sound> sound,
                                               int viewID) {
    // Plain new, because std::make_shared cannot reach the private constructor.
    std::shared_ptr<SoundAsset> asset(
        new SoundAsset(core, serviceName, std::move(group), std::move(assetId), std::move(path), volume, viewID));
    // Runs after the shared_ptr has taken the asset: raise() and loadFailed() use
    // weak_from_this(), which is still empty inside the constructor.
    asset->start(std::move(sound));
    return asset;
}

SoundAsset::SoundAsset(core::ICore* core, const std::string& serviceName,
                       std::weak_ptr<interfaces::ISoundGroup> group, std::string assetId, std::string path,
                       double volume, int viewID)
    : ServiceObjectBase(core, serviceName, viewID),
      assetId_(std::move(assetId)),
      path_(std::move(path)),
      group_(std::move(group)),
      slots_([this] { onSlotComplete(); }) {
    slots_.setVolume(volume);
    setName("soundAsset_" + assetId_);
}

// An asset dropped while its file loads must not hear the answer.
SoundAsset::~SoundAsset() { dropFileLoader(); }

void SoundAsset::start(std::shared_ptr<rt::Sound> sound) {
    if (sound) {
        makeReady(std::move(sound));
        return;
    }
    // Tells loadFailed() that the caller does not hold the asset yet. It covers a loader that
    // answers inside loadFile() as well.
    creating_ = true;
    startLoading();
    creating_ = false;
}

void SoundAsset::startLoading() {
    core::ICore* core = coreRef();
    auto loaderService = core ? core->getInstanceByInterface<IAssetLoaderService>() : nullptr;
    if (!loaderService) return loadFailed("the asset loader service is not available");
    fileLoader_ = loaderService->createFileLoaderObject(path_);
    if (!fileLoader_) return loadFailed("no file loader");
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &SoundAsset::onFileLoaded));
    fileLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                  rt::Callback(this, &SoundAsset::onFileNotLoaded));
    // Comes after both listeners are added, so that an answer given during this call is heard too.
    fileLoader_->loadFile();
}

void SoundAsset::makeReady(std::shared_ptr<rt::Sound> sound) {
    sound_ = std::move(sound);
    const double length = sound_->length();
    // Rounds to whole milliseconds, so 1499.6 becomes 1500. A length that is NaN, infinite, zero
    // or negative gives 0; the test comes first because std::lround has no defined result for NaN
    // or infinity.
    duration_ = std::isfinite(length) && length > 0 ? static_cast<std::uint32_t>(std::lround(length)) : 0;
    loaded_ = true;
    raise(SoundServiceEvent::SOUND_LOADED);
}

void SoundAsset::onFileLoaded(rt::Event&) {
    // The sound is fetched before dropFileLoader(), which leaves fileLoader_ empty.
    auto sound = fileLoader_ ? fileLoader_->loadedFile().as<rt::Sound>() : nullptr;
    dropFileLoader();
    if (!sound) return loadFailed("the file holds no sound");
    makeReady(std::move(sound));
}

void SoundAsset::onFileNotLoaded(rt::Event&) {
    dropFileLoader();
    loadFailed("the file did not load");
}

void SoundAsset::loadFailed(const std::string& why) {
    traceOut("Sound file " + path_ + " not loaded: " + why);
    if (!creating_) {
        raise(SoundServiceEvent::SOUND_LOAD_ERROR);
        return;
    }
    // The task holds the asset weakly, so waiting for the event does not keep it alive; an asset
    // gone or destroyed by then raises nothing.
    rt::EventLoop::current().post([weak = weak_from_this()] {
        if (auto self = std::dynamic_pointer_cast<SoundAsset>(weak.lock()); self && !self->destroyed_)
            self->raise(SoundServiceEvent::SOUND_LOAD_ERROR);
    });
}

void SoundAsset::dropFileLoader() {
    // The move below empties fileLoader_, so a second call, such as the destructor's after
    // destroy(), ends here.
    if (!fileLoader_) return;
    fileLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &SoundAsset::onFileLoaded));
    fileLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_NOT_LOADED,
                                     rt::Callback(this, &SoundAsset::onFileNotLoaded));
    // This may run inside one of the loader's own events: end it after.
    rt::EventLoop::current().post([loader = std::move(fileLoader_)] { loader->destroy(); });
}

void SoundAsset::playSound(std::optional<double> startPosition, std::optional<int> loopCount) {
    // A paused asset starts over: the arguments of this play are not used.
    const double start = paused_ ? 0 : startPosition.value_or(0);
    const int loops = paused_ ? 0 : loopCount.value_or(0);
    if (!loaded_ || !sound_) {
        raise(SoundServiceEvent::SOUND_UNAVAILABLE);
        return;
    }
    // A failed start returns with paused_ unchanged, so the next play of a paused asset still
    // starts from 0.
    if (!slots_.play(*sound_, start, loops)) {
        traceOut("Sound " + assetId_ + " could not start on the sound device");
        return;
    }
    paused_ = false;
    raise(SoundServiceEvent::SOUND_PLAYING);
}

void SoundAsset::stopSound() {
    slots_.stop();
    raise(SoundServiceEvent::SOUND_STOPPED);
}

void SoundAsset::pauseSound() {
    if (paused_) return;
    slots_.pause();
    // Counts as paused before the event, so a listener sees the new state.
    paused_ = true;
    raise(SoundServiceEvent::SOUND_PAUSED);
}

// Setting destroyed_ first makes a destroy() call from a listener return at once. SOUND_STOPPED
// goes out while the sound is still held; SOUND_DESTROYED goes out after it is released, when
// playSound() answers with SOUND_UNAVAILABLE.
void SoundAsset::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // A listener of SOUND_STOPPED may drop the last outside hold, and the steps after stopSound()
    // still use members.
    auto keep = weak_from_this().lock();
    stopSound();
    dropFileLoader();
    slots_.release();
    sound_.reset();
    loaded_ = false;
    paused_ = false;
    duration_ = 0;
    raise(SoundServiceEvent::SOUND_DESTROYED);
}

// Runs once for each channel that ends, so three overlapping plays that run out raise
// SOUND_COMPLETE three times.
void SoundAsset::onSlotComplete() {
    auto keep = weak_from_this().lock();
    raise(SoundServiceEvent::SOUND_COMPLETE);
}

void SoundAsset::raise(const char* eventIdentifier) {
    // A listener may drop the last hold on this asset.
    auto keep = weak_from_this().lock();
    SoundServiceEvent event(coreRef(), serviceName(), eventIdentifier, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

} // namespace services::soundService
