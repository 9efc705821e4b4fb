/*
 * Keeps a cache of sound assets by id and plays them through one group of the sound service. A
 * request passes the trace, then the mute check, then the cache, and only a miss builds an asset.
 * The background track takes the same path but carries a completion listener that starts it again.
 * init() supplies the group that new assets need, and reset() undoes everything, listener
 * included.
 */
#include "subApplications/quarklab/managers/SoundManager.hpp"

#include "services/soundService/events/SoundServiceEvent.hpp"
#include "services/soundService/interfaces/ISoundService.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

std::map<std::string, SoundManager::Asset> SoundManager::_sounds;
std::shared_ptr<services::soundService::interfaces::ISoundGroup> SoundManager::_soundGroup;
// Compared with the incoming state in changeSoundState, so that a repeated state neither stops nor
// starts anything.
int SoundManager::_audioState = 0;

namespace {
const rt::Callback& bgMusicListener() {
    // Built once and reused: adding and removing the listener must name the same callback.
    static const rt::Callback cb =
        rt::Callback::fromFunction([](rt::Event& e) { SoundManager::onBgMusicComplete(e); });
    return cb;
}
} // namespace

void SoundManager::init() {
    _sounds.clear();
    _soundGroup = References::soundService ? References::soundService->addSoundGroup() : nullptr;
}

bool SoundManager::muted() {
    auto* game = GameManager::_gameScreen;
    // Without a game screen the answer is true, which keeps playSound from reaching its unchecked
    // use of _gameScreen.
    return !game || game->getConsumable("mute") != 0;
}

void SoundManager::playSound(const std::string& soundId) {
    // Stands ahead of the mute check, so the trace records what was asked for, not what was heard.
    if (EngineTrace::on()) EngineTrace::emit({{"event", "sound"}, {"id", soundId}});
    if (muted()) return;
    auto it = _sounds.find(soundId);
    if (it == _sounds.end()) {
        // A failed build leaves no cache entry, so a later request starts over.
        if (!_soundGroup) return;
        auto sound = GameManager::_gameScreen->getSound(soundId);
        if (!sound) return;  // an id the main asset group does not hold
        auto asset = _soundGroup->addSoundAsset(std::move(sound), 1);
        if (!asset) return;
        // Only the background track loops; other ids get no listener and end after their play.
        if (soundId == AssetName::SFX_BG_MUSIC)
            asset->addEventListener(services::soundService::events::SoundServiceEvent::SOUND_COMPLETE,
                                    bgMusicListener());
        it = _sounds.emplace(soundId, std::move(asset)).first;
    }
    it->second->playSound();
}

void SoundManager::playBGSound() {
    // One copy of the track at a time: a second play would loop by itself.
    if (auto it = _sounds.find(AssetName::SFX_BG_MUSIC); it != _sounds.end() && it->second->isPlaying()) return;
    playSound(AssetName::SFX_BG_MUSIC);
}

void SoundManager::stopBGSound() {
    if (auto it = _sounds.find(AssetName::SFX_BG_MUSIC); it != _sounds.end()) it->second->stopSound();
}

void SoundManager::stopAllSounds() {
    for (auto& [id, asset] : _sounds) asset->stopSound();
}

// Runs when the track has finished. Muting at that moment ends the loop, and a new playBGSound
// call is needed to begin it again.
void SoundManager::onBgMusicComplete(rt::Event&) { playBGSound(); }

void SoundManager::playCascadeSound() {
    const int m = ScoreManager::cascadeMultiplier();
    // Multipliers 0 and 1 are below the first cascade step.
    if (m < 2) return;
    if (const char* id = AssetName::cascadeSound(m)) playSound(id);
}

void SoundManager::changeSoundState(int state) {
    if (state == _audioState) return;
    // Stops the effects too, whereas the return to 0 starts only the track.
    if (state == 1) stopAllSounds();
    if (state == 0) playBGSound();
    _audioState = state;
}

// Stops the sounds while the cache still lists them, then detaches the track's listener, and only
// then lets go of assets and group.
void SoundManager::reset() {
    stopAllSounds();
    for (auto& [id, asset] : _sounds)
        if (id == AssetName::SFX_BG_MUSIC)
            asset->removeEventListener(services::soundService::events::SoundServiceEvent::SOUND_COMPLETE,
                                       bgMusicListener());
    _sounds.clear();
    _soundGroup.reset();
    _audioState = 0;
}

} // namespace quarklab
