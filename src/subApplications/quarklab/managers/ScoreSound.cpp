/*
 * Plays the game's sounds by id and works out its scores. On the sound side, playSound fills a
 * cache with one asset per id, and the background track loops by asking for itself again on
 * completion. On the score side, points come from the "ScoreData" rules in Config, are scaled by
 * the cascade multiplier where formations are concerned, and reach GameManager::setScore through
 * give(). The two sides meet in playCascadeSound, which picks its sound by the multiplier.
 * SoundManager::init has to run before the first play, because without a group no asset can be
 * made.
 */
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"

#include <cmath>

#include "services/soundService/events/SoundServiceEvent.hpp"
#include "services/soundService/interfaces/ISoundService.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

// Starts without a target; both the sound and the score side report through EngineTrace.
std::function<void(const rt::json::Value&)> EngineTrace::sink;

// --- sounds ----------------------------------------------------------------------

std::map<std::string, SoundManager::Asset> SoundManager::_sounds;
std::shared_ptr<services::soundService::interfaces::ISoundGroup> SoundManager::_soundGroup;
// The last state passed to changeSoundState. As it starts at 0, a first call with 0 does nothing.
int SoundManager::_audioState = 0;

namespace {
const rt::Callback& bgMusicListener() {
    // A single shared callback, so that reset() removes the very listener that playSound added.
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
    // A missing game screen counts as muted. playSound relies on this, since it uses _gameScreen
    // unchecked further down.
    return !game || game->getConsumable("mute") != 0;
}

void SoundManager::playSound(const std::string& soundId) {
    // Traced before the mute check, so a request shows up in the trace even when nothing is heard.
    if (EngineTrace::on()) EngineTrace::emit({{"event", "sound"}, {"id", soundId}});
    if (muted()) return;
    auto it = _sounds.find(soundId);
    if (it == _sounds.end()) {
        // This exit and the two below store nothing in the cache, so the next request for the id
        // tries again.
        if (!_soundGroup) return;
        auto sound = GameManager::_gameScreen->getSound(soundId);
        if (!sound) return;  // an id the main asset group does not hold
        auto asset = _soundGroup->addSoundAsset(std::move(sound), 1);
        if (!asset) return;
        // Done only while the asset is being made, so replays from the cache do not add the
        // listener a second time.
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

// Closes the loop of the track. The new play goes through the mute check again, so a track that
// ends while muted is not restarted from here.
void SoundManager::onBgMusicComplete(rt::Event&) { playBGSound(); }

void SoundManager::playCascadeSound() {
    const int m = ScoreManager::cascadeMultiplier();
    // The first formation of a cascade, at multiplier 1, has no cascade sound.
    if (m < 2) return;
    if (const char* id = AssetName::cascadeSound(m)) playSound(id);
}

// State 1 silences effects and track alike, while 0 brings back only the track, and only if the
// mute check lets it play. Other values are just remembered.
void SoundManager::changeSoundState(int state) {
    if (state == _audioState) return;
    if (state == 1) stopAllSounds();
    if (state == 0) playBGSound();
    _audioState = state;
}

// The listener comes off before the cache is emptied, as the cache is what leads to the asset.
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

// --- scores ----------------------------------------------------------------------

int ScoreManager::_cascadeMultiplier = 0;
bool ScoreManager::_cascadeWillMultiply = false;

namespace {
// Asks Config on each call, so no rule value is held here between scores.
double rule(const char* key) { return Config::number("ScoreData", key, 0); }
} // namespace

void ScoreManager::give(const char* op, double points) {
    // Truncation works toward zero: 7.9 becomes 7 and -7.9 becomes -7.
    const int p = static_cast<int>(std::trunc(points));
    if (EngineTrace::on()) EngineTrace::emit({{"event", "score"}, {"op", op}, {"points", p}});
    GameManager::setScore(p);
}

void ScoreManager::resetMultiplier() { _cascadeMultiplier = 1; }

void ScoreManager::incrementMultiplier() {
    // The maximum is cut to a whole number first: with 2.5 the multiplier climbs from 1 to 2 and
    // stops.
    if (_cascadeMultiplier < static_cast<int>(rule("CascadeMultiplierMax")) && _cascadeWillMultiply) {
        _cascadeWillMultiply = false;
        ++_cascadeMultiplier;
    }
}

int ScoreManager::formation(int length) {
    // With sizes of 3, 4 and 5, a length of 7 falls through to the last test and earns the
    // singularity points, while a length of 2 earns 0.
    if (length == Config::integer("SizeGroupStandard", 3)) return static_cast<int>(rule("GroupStandard"));
    if (length == Config::integer("SizeGroupBlast", 4)) return static_cast<int>(rule("GroupBlast"));
    if (length >= Config::integer("SizeGroupSingularity", 5)) return static_cast<int>(rule("GroupSingularity"));
    return 0;
}

// The points use the multiplier as it stands, and only then is the next step allowed. A rule of 50
// at multiplier 2 gives 100, even if incrementMultiplier raises it to 3 right after.
void ScoreManager::setFormationScore(int length) {
    give("setFormationScore", static_cast<double>(formation(length)) * _cascadeMultiplier);
    _cascadeWillMultiply = true;
}

// Unlike setFormationScore it does not arm the multiplier, so taking points back cannot raise it.
void ScoreManager::setFormationDeductionScore(int length) {
    give("setFormationDeductionScore", -static_cast<double>(formation(length)) * _cascadeMultiplier);
}

void ScoreManager::setUnstableFormationScore() {
    give("setUnstableFormationScore", rule("GroupUnstable") * _cascadeMultiplier);
}

void ScoreManager::setUnstableDeductionScore() {
    give("setUnstableDeductionScore", -rule("GroupUnstable") * _cascadeMultiplier);
}

void ScoreManager::setBlastBaseScore() { give("setBlastBaseScore", rule("TriggerBlastBase")); }

void ScoreManager::setBlastScore(int pieces) { give("setBlastScore", rule("TriggerBlastPerAtom") * pieces); }

void ScoreManager::setUnstableScore(int pieces) {
    // A count of 0 gives nothing at all, not the base points.
    if (pieces == 0) return;
    give("setUnstableScore", rule("TriggerUnstableBase") + rule("TriggerUnstablePerAtom") * pieces);
}

// The two counts have separate weights: with rules of 10 and 5, 4 type pieces and 3 area pieces
// give 40 + 15 = 55.
void ScoreManager::setSingularityScore(int typePieces, int areaPieces) {
    give("setSingularityScore",
         rule("TriggerSingularityType") * typePieces + rule("TriggerSingularityProximity") * areaPieces);
}

void ScoreManager::setForceCageClearScore() { give("setForceCageClearScore", rule("ClearForceCage")); }

void ScoreManager::setSmokeClearScore() { give("setSmokeClearScore", rule("ClearSmoke")); }

// The factor is the caller's and may differ from the current cascade multiplier.
void ScoreManager::setRadiationClearScore(int multiplier) {
    give("setRadiationClearScore", rule("ClearRadiation") * multiplier);
}

// Goes back to 0, not to the 1 that resetMultiplier sets.
void ScoreManager::reset() {
    _cascadeMultiplier = 0;
    _cascadeWillMultiply = false;
}

} // namespace quarklab
