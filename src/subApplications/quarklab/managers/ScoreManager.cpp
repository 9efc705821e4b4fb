/*
 * Turns board events into points by the score rules of the current LevelConfig and hands them to
 * GameManager::setScore. The scoring methods all end in give(), which rounds, traces and applies
 * the amount. Formation points are scaled by a shared cascade multiplier: setFormationScore arms a
 * flag, and incrementMultiplier spends it on one step up. While the multiplier is still at its
 * initial 0, formation points come out as 0, so resetMultiplier has to set it to 1 before a
 * cascade scores.
 */
#include "subApplications/quarklab/managers/ScoreManager.hpp"

#include <cmath>

#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

int ScoreManager::_cascadeMultiplier = 0;
bool ScoreManager::_cascadeWillMultiply = false;

namespace {
const ScoreRules& rules() { return LevelConfig::current().score; }
} // namespace

void ScoreManager::give(const char* op, double points) {
    const int p = static_cast<int>(std::trunc(points));
    if (EngineTrace::on()) EngineTrace::emit({{"event", "score"}, {"op", op}, {"points", p}});
    GameManager::setScore(p);
}

void ScoreManager::resetMultiplier() { _cascadeMultiplier = 1; }

void ScoreManager::incrementMultiplier() {
    // At the maximum the flag stays set and the multiplier stays put; below it, a second call
    // without a new formation score changes nothing.
    if (_cascadeMultiplier < rules().cascadeMultiplierMax && _cascadeWillMultiply) {
        _cascadeWillMultiply = false;
        ++_cascadeMultiplier;
    }
}

int ScoreManager::formation(int length) {
    if (length == LevelConfig::current().runLength) return static_cast<int>(rules().groupStandard);
    if (length == LevelConfig::current().blastLength) return static_cast<int>(rules().groupBlast);
    // Comes after the exact tests and has no upper bound, so longer lines earn the singularity
    // points too.
    if (length >= LevelConfig::current().singularityLength) return static_cast<int>(rules().groupSingularity);
    return 0;
}

void ScoreManager::setFormationScore(int length) {
    give("setFormationScore", static_cast<double>(formation(length)) * _cascadeMultiplier);
    _cascadeWillMultiply = true;
}

// Takes points back at the multiplier of this moment, and leaves the flag for the next step alone.
void ScoreManager::setFormationDeductionScore(int length) {
    give("setFormationDeductionScore", -static_cast<double>(formation(length)) * _cascadeMultiplier);
}

void ScoreManager::setUnstableFormationScore() {
    give("setUnstableFormationScore", rules().groupUnstable * _cascadeMultiplier);
}

void ScoreManager::setUnstableDeductionScore() {
    give("setUnstableDeductionScore", -rules().groupUnstable * _cascadeMultiplier);
}

void ScoreManager::setBlastBaseScore() { give("setBlastBaseScore", rules().triggerBlastBase); }

void ScoreManager::setBlastScore(int pieces) { give("setBlastScore", rules().triggerBlastPerAtom * pieces); }

void ScoreManager::setUnstableScore(int pieces) {
    // Without pieces even the base points are left out.
    if (pieces == 0) return;
    give("setUnstableScore", rules().triggerUnstableBase + rules().triggerUnstablePerAtom * pieces);
}

void ScoreManager::setSingularityScore(int typePieces, int areaPieces) {
    give("setSingularityScore",
         rules().triggerSingularityType * typePieces + rules().triggerSingularityProximity * areaPieces);
}

void ScoreManager::setForceCageClearScore() { give("setForceCageClearScore", rules().clearForceCage); }

void ScoreManager::setSmokeClearScore() { give("setSmokeClearScore", rules().clearSmoke); }

void ScoreManager::setRadiationClearScore(int multiplier) {
    give("setRadiationClearScore", rules().clearRadiation * multiplier);
}

void ScoreManager::reset() {
    _cascadeMultiplier = 0;
    _cascadeWillMultiply = false;
}

} // namespace quarklab
