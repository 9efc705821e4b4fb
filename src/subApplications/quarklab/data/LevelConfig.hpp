#pragma once
// The configuration values the engine plays a level with, read from
// "configInfo.json" once when the level starts (GameManager::init), with
// every default and bound in one place. A key that is missing, or of the
// wrong kind, reads as its default.

#include <map>
#include <optional>
#include <string>

namespace quarklab {

// A host sequence of "HostData": the name handed to the game and its
// priority.
struct HostSequence {
    std::string name;
    int priority = 0;
};

struct ScoreRules {
    double groupStandard = 0, groupBlast = 0, groupSingularity = 0, groupUnstable = 0;
    double triggerBlastBase = 0, triggerBlastPerAtom = 0;
    double triggerUnstableBase = 0, triggerUnstablePerAtom = 0;
    double triggerSingularityType = 0, triggerSingularityProximity = 0;
    double clearForceCage = 0, clearSmoke = 0, clearRadiation = 0;
    int cascadeMultiplierMax = 0;
};

// Sizes and counts of the power-up pairs; -1 as a count is "every
// candidate".
struct ComboRules {
    int blastUnstableConvertCount = 4;
    int unstableUnstableAoEStart = 2;
    int unstableUnstableConvertCount = 4;
    int blastSingularityConvertCount = -1;
    int unstableSingularityConvertCount = -1;
    int unstableSingularityAoEStart = 2;
    int singularitySingularityAoEStart = 3;
    int singularitySingularityTypeCount = 3;
};

struct LevelConfig {
    // Pieces in a row that form a run (at least 2), a blast and a
    // singularity.
    int runLength = 3;
    int blastLength = 4;
    int singularityLength = 5;
    // The type a singularity has while no colour is chosen for it.
    int singularityAtomType = 100;
    // The text that names a colour piece's skin.
    std::string atomName = "Atom";

    double tileWidth = 0, tileHeight = 0, tileBuffer = 0;
    double columnPitch() const { return tileWidth + tileBuffer; }
    double rowPitch() const { return tileHeight + tileBuffer; }

    int droperMax = 3;
    // Pieces an unstable piece converts around it when it fires.
    int unstableRandomCount = 4;
    // "Add Moves" and "15 Seconds".
    int boosterMoves = 5;
    int boosterSeconds = 15;

    double difficultyFactor = 0, difficultyMax = 0, difficultyMin = 0;

    // Motion, in ms (accelerations in px/s^2).
    double timeDestroy = 250, timeSwap = 200, timeAcceleration = 4000, timeGravitation = 6000;
    double timeHBlast = 40, timeVBlast = 40;
    // The effect player's step, in ms.
    int blitMainSpeed = 10;

    ScoreRules score;
    ComboRules combo;
    std::map<std::string, HostSequence, std::less<>> hostSequences;
    std::optional<double> radiationRemoveCountForSequence;

    // The sequence of "HostData" under the key, or none.
    const HostSequence* hostSequence(std::string_view key) const {
        auto it = hostSequences.find(key);
        return it == hostSequences.end() ? nullptr : &it->second;
    }

    // The values of the level that runs (or of the last load).
    static const LevelConfig& current() { return current_; }
    // Reads References::configInfo into current().
    static void load();

private:
    static LevelConfig current_;
};

} // namespace quarklab
