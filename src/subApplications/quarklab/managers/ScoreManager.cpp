#include "subApplications/quarklab/managers/ScoreManager.hpp"

#include <cmath>

#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/EngineTrace.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

int ScoreManager::_cascadeMultiplier = 0;
bool ScoreManager::_cascadeWillMultiply = false;

namespace {
double rule(const char* key) { return Config::number("ScoreData", key, 0); }
} // namespace

void ScoreManager::give(const char* op, double points) {
    const int p = static_cast<int>(std::trunc(points));
    if (EngineTrace::on()) EngineTrace::emit({{"event", "score"}, {"op", op}, {"points", p}});
    GameManager::setScore(p);
}

void ScoreManager::resetMultiplier() { _cascadeMultiplier = 1; }

void ScoreManager::incrementMultiplier() {
    if (_cascadeMultiplier < static_cast<int>(rule("CascadeMultiplierMax")) && _cascadeWillMultiply) {
        _cascadeWillMultiply = false;
        ++_cascadeMultiplier;
    }
}

int ScoreManager::formation(int length) {
    if (length == Config::integer("SizeGroupStandard", 3)) return static_cast<int>(rule("GroupStandard"));
    if (length == Config::integer("SizeGroupBlast", 4)) return static_cast<int>(rule("GroupBlast"));
    if (length >= Config::integer("SizeGroupSingularity", 5)) return static_cast<int>(rule("GroupSingularity"));
    return 0;
}

void ScoreManager::setFormationScore(int length) {
    give("setFormationScore", static_cast<double>(formation(length)) * _cascadeMultiplier);
    _cascadeWillMultiply = true;
}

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
    if (pieces == 0) return;
    give("setUnstableScore", rule("TriggerUnstableBase") + rule("TriggerUnstablePerAtom") * pieces);
}

void ScoreManager::setSingularityScore(int typePieces, int areaPieces) {
    give("setSingularityScore",
         rule("TriggerSingularityType") * typePieces + rule("TriggerSingularityProximity") * areaPieces);
}

void ScoreManager::setForceCageClearScore() { give("setForceCageClearScore", rule("ClearForceCage")); }

void ScoreManager::setSmokeClearScore() { give("setSmokeClearScore", rule("ClearSmoke")); }

void ScoreManager::setRadiationClearScore(int multiplier) {
    give("setRadiationClearScore", rule("ClearRadiation") * multiplier);
}

void ScoreManager::reset() {
    _cascadeMultiplier = 0;
    _cascadeWillMultiply = false;
}

} // namespace quarklab
