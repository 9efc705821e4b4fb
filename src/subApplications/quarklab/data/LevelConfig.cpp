/*
 * Reads the configuration into a fresh LevelConfig and then replaces the shared one in a single
 * move. Plain values, score rules, power-up pair rules and host sequences are filled in turn.
 * Users of LevelConfig::current() see the values of the last load, so load has to run before a
 * level relies on the configured ones.
 */
#include "subApplications/quarklab/data/LevelConfig.hpp"

#include <algorithm>

#include "runtime/data/LenientNumber.hpp"

#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

// Holds the header's defaults until the first load.
LevelConfig LevelConfig::current_;

void LevelConfig::load() {
    LevelConfig c;
    // A configured length of 1, 0 or less is raised to 2, since a single piece would otherwise
    // already count as a run.
    c.runLength = std::max(2, Config::integer("SizeGroupStandard", 3));
    c.blastLength = Config::integer("SizeGroupBlast", 4);
    c.singularityLength = Config::integer("SizeGroupSingularity", 5);
    c.singularityAtomType = Config::integer("SingularityAtomType", 100);
    c.atomName = Config::text("AtomName", "Atom");
    c.tileWidth = Config::number("TileWidth");
    c.tileHeight = Config::number("TileHeight");
    c.tileBuffer = Config::number("TileBuffer");
    c.droperMax = Config::integer("DroperMax", 3);
    c.unstableRandomCount = std::max(0, Config::integer("UnstableRandomCount", 4));
    // Read as a number and cut to its whole part: 5.9 gives 5.
    c.boosterMoves = static_cast<int>(Config::number("BoostData", "InGameMove", 5));
    c.boosterSeconds = static_cast<int>(Config::number("BoostData", "InGameTime", 15));
    c.difficultyFactor = Config::number("DifficultyFactor");
    c.difficultyMax = Config::number("DifficultyMax");
    c.difficultyMin = Config::number("DifficultyMin");
    c.timeDestroy = Config::number("TimeDestroy", 250);
    c.timeSwap = Config::number("TimeSwap", 200);
    c.timeAcceleration = Config::number("TimeAcceleration", 4000);
    c.timeGravitation = Config::number("TimeGravitation", 6000);
    c.timeHBlast = Config::number("TimeHBlast", 40);
    c.timeVBlast = Config::number("TimeVBlast", 40);
    c.blitMainSpeed = static_cast<int>(Config::number("BlitData", "MainSpeed", 10));

    auto rule = [](const char* key) { return Config::number("ScoreData", key, 0); };
    auto& s = c.score;
    s.groupStandard = rule("GroupStandard");
    s.groupBlast = rule("GroupBlast");
    s.groupSingularity = rule("GroupSingularity");
    s.groupUnstable = rule("GroupUnstable");
    s.triggerBlastBase = rule("TriggerBlastBase");
    s.triggerBlastPerAtom = rule("TriggerBlastPerAtom");
    s.triggerUnstableBase = rule("TriggerUnstableBase");
    s.triggerUnstablePerAtom = rule("TriggerUnstablePerAtom");
    s.triggerSingularityType = rule("TriggerSingularityType");
    s.triggerSingularityProximity = rule("TriggerSingularityProximity");
    s.clearForceCage = rule("ClearForceCage");
    s.clearSmoke = rule("ClearSmoke");
    s.clearRadiation = rule("ClearRadiation");
    s.cascadeMultiplierMax = static_cast<int>(rule("CascadeMultiplierMax"));

    // No lower bound is applied, because -1 must come through as the count that means every
    // candidate.
    auto combo = [](const char* key, int fallback) {
        return static_cast<int>(Config::number("ComboData", key, fallback));
    };
    auto& k = c.combo;
    k.blastUnstableConvertCount = combo("BlastUnstableConverCount", 4);
    k.unstableUnstableAoEStart = combo("UnstableUnstableAoEStart", 2);
    k.unstableUnstableConvertCount = combo("UnstableUnstableConvertCount", 4);
    k.blastSingularityConvertCount = combo("BlastSingularityConvertCount", -1);
    k.unstableSingularityConvertCount = combo("UnstableSingularityConvertCount", -1);
    k.unstableSingularityAoEStart = combo("UnstableSingularityAoEStart", 2);
    k.singularitySingularityAoEStart = combo("SingularitySingularityAoEStart", 3);
    k.singularitySingularityTypeCount = combo("SingularitySingularityTypeCount", 3);

    const auto& host = Config::get("HostData");
    if (host.is_object()) {
        for (auto it = host.begin(); it != host.end(); ++it) {
            // "HostData" holds this plain number among its sequence objects, so it is handled
            // before the object check would skip it. The optional stays empty unless the value is
            // a number, which keeps a configured 0 apart from no setting.
            if (it.key() == "RadiationRemoveCountForSequence") {
                if (it->is_number()) c.radiationRemoveCountForSequence = it->get<double>();
                continue;
            }
            if (!it->is_object()) continue;
            // Read as the host link reads the same entries.
            HostSequence seq;
            // A member that cannot be read leaves the empty name or priority 0, and the sequence
            // is still stored under its key.
            if (auto name = rt::readMemberText(*it, "name")) seq.name = std::move(*name);
            if (auto priority = rt::readMemberInt(*it, "priority")) seq.priority = *priority;
            c.hostSequences.emplace(it.key(), std::move(seq));
        }
    }
    // Sequences of an earlier load go away here. References from current() stay valid and show the
    // new values, but a pointer from hostSequence() must not be kept across a load.
    current_ = std::move(c);
}

} // namespace quarklab
