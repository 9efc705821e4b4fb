/*
 * Applies destruction to the board: strips layers off radiation, smoke and cages, and takes the
 * destroyed pieces away. processDestroyedAtoms drives a batch and sends each piece through
 * radiation, smoke and cages in that order before removing it. A hit takes one layer, awards
 * points through ScoreManager and moves the impediment counters through step(). Cage and smoke
 * hits also play a sound and queue a tile effect. Grid, tiles and counters belong to GameManager,
 * whose _gameInfo must be set whenever a layer can go.
 */
#include "subApplications/quarklab/managers/TileManager.hpp"

#include <optional>

#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"

namespace quarklab {

int TileManager::radiationCount = 0;

namespace {

using GM = GameManager;

// One layer of an impediment went: the counter of its kind down, and the
// counter of the layer left (if any) up. Counters are keyed by the kinds'
// numbers.
template <class Kind>
void step(const char* prefix, Kind from, std::optional<Kind> to = std::nullopt) {
    // Used without a check, so _gameInfo has to exist before any layer is taken.
    auto& info = *GM::_gameInfo;
    const std::string a = prefix + std::to_string(kindCode(from));
    // With 3 double and 1 single cages, a hit on a double one leaves 2 and 2; a hit on a single
    // one only lowers its own count.
    info.setImpedimentCount(a, info.getImpedimentCount(a) - 1);
    if (to) {
        const std::string b = prefix + std::to_string(kindCode(*to));
        info.setImpedimentCount(b, info.getImpedimentCount(b) + 1);
    }
}

} // namespace

int TileManager::processDestroyedAtoms(const AtomList& atoms) {
    radiationCount = 0;
    for (const auto& handle : atoms) {
        // An own handle keeps the piece alive while the grid cell and the parent let go of it.
        AtomPtr a = handle;
        // Must come before the cage hit. A blocker shields radiation, so if the last cage layer
        // went first, the same hit would clean the radiation below as well.
        processTileRadiation(*a);
        // Only matched pieces reach the smoke beside them from here.
        if (a->destroyType == DestroyType::MATCH) processSmokesOrthogonal(*a);
        // The blocker took the hit in the piece's place, so the piece stays on the board.
        if (processForceCages(*a)) continue;
        auto* p = dynamic_cast<PowerUp*>(a.get());
        AtomPtr replacement;
        // A power-up with a secondary type leaves a new power-up in its cell; otherwise
        // replacement stays null and the cell is emptied.
        if (p && p->secondaryType) {
            replacement = AtomSynthesizer::createSecondaryPowerUp(*p);
            if (auto* parent = a->parent()) parent->addChild(replacement);
        }
        // The cell is written only if it still holds this very piece, so another one that took the
        // place is not lost.
        if (a->col >= 0 && a->col < GM::_totalCols && a->row >= 0 && a->row < GM::_totalRows &&
            GM::_atoms[a->col][a->row] == a)
            GM::_atoms[a->col][a->row] = replacement;
        if (auto* parent = a->parent()) parent->removeChild(a.get());
        a->destroy();
    }
    return radiationCount;
}

bool TileManager::processForceCages(Atom& atom) {
    Tile* t = GM::tileAt(atom.col, atom.row);
    if (!t || !t->blocker()) return false;
    // Read before the blocker is changed or removed, because step() needs the old kind afterwards.
    const BlockerKind type = t->blocker()->type();
    if (type == BlockerKind::ForceCage2) {
        SoundManager::playSound(AssetName::SFX_DESTROY_FORCE_CAGE);
        GM::queueTileEffect(*t);
        t->blocker()->setType(BlockerKind::ForceCage1);
        ScoreManager::setForceCageClearScore();
        step(GameInfo::IMPEDIMENT_PREFIX_FORCE_CAGE, type, std::optional(BlockerKind::ForceCage1));
    } else if (type == BlockerKind::ForceCage1) {
        SoundManager::playSound(AssetName::SFX_DESTROY_FORCE_CAGE);
        GM::queueTileEffect(*t);
        t->setBlocker(nullptr);
        ScoreManager::setForceCageClearScore();
        step(GameInfo::IMPEDIMENT_PREFIX_FORCE_CAGE, type);
    }
    // The piece survives, so its marks from the line just destroyed are taken off. This happens
    // for any blocker, also one that is not a cage.
    atom.groupedHorizontal = false;
    atom.groupedVertical = false;
    return true;
}

// Takes one layer at most while the flag is set. If two matched pieces touch the same Smoke2, the
// first turns it into Smoke1 and sets the flag, and the second stops at the check. Null tiles are
// accepted, so the callers need not test the board's edge.
void TileManager::processSmoke(Tile* t) {
    if (!t || !t->blocker() || t->blocker()->isSetOnThisDestroy) return;
    const BlockerKind type = t->blocker()->type();
    if (type == BlockerKind::Smoke2) {
        SoundManager::playSound(AssetName::SFX_DESTROY_SMOKE);
        GM::queueTileEffect(*t);
        t->blocker()->setType(BlockerKind::Smoke1);
        t->blocker()->isSetOnThisDestroy = true;
        ScoreManager::setSmokeClearScore();
        step(GameInfo::IMPEDIMENT_PREFIX_SMOKE, type, std::optional(BlockerKind::Smoke1));
    } else if (type == BlockerKind::Smoke1) {
        SoundManager::playSound(AssetName::SFX_DESTROY_SMOKE);
        GM::queueTileEffect(*t);
        t->setBlocker(nullptr);
        ScoreManager::setSmokeClearScore();
        step(GameInfo::IMPEDIMENT_PREFIX_SMOKE, type);
    }
}

void TileManager::processSmokesOrthogonal(const Atom& a) {
    processSmoke(GM::tileAt(a.col - 1, a.row));
    processSmoke(GM::tileAt(a.col, a.row - 1));
    processSmoke(GM::tileAt(a.col + 1, a.row));
    processSmoke(GM::tileAt(a.col, a.row + 1));
}

void TileManager::processSmokesDiagonal(const Atom& a) {
    processSmoke(GM::tileAt(a.col - 1, a.row - 1));
    processSmoke(GM::tileAt(a.col + 1, a.row - 1));
    processSmoke(GM::tileAt(a.col - 1, a.row + 1));
    processSmoke(GM::tileAt(a.col + 1, a.row + 1));
}

// Covers the eight cells around the piece, not the piece's own.
void TileManager::processAoEAtom(const Atom& a) {
    processSmokesOrthogonal(a);
    processSmokesDiagonal(a);
}

void TileManager::processTileRadiation(Atom& atom) {
    auto destroyTile = atom.destroyTile.lock();
    // A tile assigned to the piece has priority over the one at its current col and row.
    Tile* t = destroyTile ? destroyTile.get() : GM::tileAt(atom.col, atom.row);
    if (!t || t->blocker()) return;
    const TileKind type = t->type();
    if (type != TileKind::Radiation2 && type != TileKind::Radiation1) return;
    // Radiation2 needs two hits: the first leaves Radiation1, the second Plain.
    t->setType(type == TileKind::Radiation2 ? TileKind::Radiation1 : TileKind::Plain);
    atom.destroyTile.reset();
    ++radiationCount;
    // A multiplier assigned to the piece replaces the current cascade multiplier; 0 means none was
    // assigned.
    ScoreManager::setRadiationClearScore(atom.assignedMultiplier != 0 ? atom.assignedMultiplier
                                                                      : ScoreManager::cascadeMultiplier());
    step(GameInfo::IMPEDIMENT_PREFIX_RADIATION, type,
         type == TileKind::Radiation2 ? std::optional(TileKind::Radiation1) : std::nullopt);
}

bool TileManager::isForceCage(int col, int row) {
    if (col >= GameManager::_totalCols) return false;
    const Tile* t = GameManager::tileAt(col, row);
    if (!t || !t->blocker()) return false;
    // The qualifier is needed: inside the class the plain name would find this two-argument method
    // instead of the function that takes a kind.
    return quarklab::isForceCage(t->blocker()->type());
}

bool TileManager::hasBlocker(int col, int row) {
    const Tile* t = GameManager::tileAt(col, row);
    return t && t->blocker();
}

} // namespace quarklab
