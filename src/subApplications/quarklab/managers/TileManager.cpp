#include "subApplications/quarklab/managers/TileManager.hpp"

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

void step(const char* prefix, int from, int to) {
    auto& info = *GM::_gameInfo;
    const std::string a = prefix + std::to_string(from);
    info.setImpedimentCount(a, info.getImpedimentCount(a) - 1);
    if (to > 0) {
        const std::string b = prefix + std::to_string(to);
        info.setImpedimentCount(b, info.getImpedimentCount(b) + 1);
    }
}

} // namespace

int TileManager::processDestroyedAtoms(const AtomList& atoms) {
    radiationCount = 0;
    for (const auto& handle : atoms) {
        AtomPtr a = handle;
        processTileRadiation(*a);
        if (a->destroyType == DestroyType::MATCH) processSmokesOrthogonal(*a);
        if (processForceCages(*a)) continue;
        auto* p = dynamic_cast<PowerUp*>(a.get());
        AtomPtr replacement;
        if (p && p->secondaryType != -1) {
            replacement = AtomSynthesizer::createSecondaryPowerUp(*p);
            if (auto* parent = a->parent()) parent->addChild(replacement);
        }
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
    const int type = t->blocker()->type();
    if (type == BlockerType::FORCE_CAGE_2) {
        SoundManager::playSound(AssetName::SFX_DESTROY_FORCE_CAGE);
        GM::queueTileEffect(*t);
        t->blocker()->setType(BlockerType::FORCE_CAGE_1);
        ScoreManager::setForceCageClearScore();
        step(GameInfo::IMPEDIMENT_PREFIX_FORCE_CAGE, 2, 1);
    } else if (type == BlockerType::FORCE_CAGE_1) {
        SoundManager::playSound(AssetName::SFX_DESTROY_FORCE_CAGE);
        GM::queueTileEffect(*t);
        t->setBlocker(nullptr);
        ScoreManager::setForceCageClearScore();
        step(GameInfo::IMPEDIMENT_PREFIX_FORCE_CAGE, 1, 0);
    }
    atom.groupedHorizontal = false;
    atom.groupedVertical = false;
    return true;
}

void TileManager::processSmoke(Tile* t) {
    if (!t || !t->blocker() || t->blocker()->isSetOnThisDestroy) return;
    const int type = t->blocker()->type();
    if (type == BlockerType::SMOKE_2) {
        SoundManager::playSound(AssetName::SFX_DESTROY_SMOKE);
        GM::queueTileEffect(*t);
        t->blocker()->setType(BlockerType::SMOKE_1);
        t->blocker()->isSetOnThisDestroy = true;
        ScoreManager::setSmokeClearScore();
        step(GameInfo::IMPEDIMENT_PREFIX_SMOKE, 6, 5);
    } else if (type == BlockerType::SMOKE_1) {
        SoundManager::playSound(AssetName::SFX_DESTROY_SMOKE);
        GM::queueTileEffect(*t);
        t->setBlocker(nullptr);
        ScoreManager::setSmokeClearScore();
        step(GameInfo::IMPEDIMENT_PREFIX_SMOKE, 5, 0);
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

void TileManager::processAoEAtom(const Atom& a) {
    processSmokesOrthogonal(a);
    processSmokesDiagonal(a);
}

void TileManager::processTileRadiation(Atom& atom) {
    auto destroyTile = atom.destroyTile.lock();
    Tile* t = destroyTile ? destroyTile.get() : GM::tileAt(atom.col, atom.row);
    if (!t || t->blocker()) return;
    const int type = t->type();
    if (type != TileType::RADIATION_2 && type != TileType::RADIATION_1) return;
    t->setType(type == TileType::RADIATION_2 ? TileType::RADIATION_1 : TileType::PLAIN);
    atom.destroyTile.reset();
    ++radiationCount;
    ScoreManager::setRadiationClearScore(atom.assignedMultiplier != 0 ? atom.assignedMultiplier
                                                                      : ScoreManager::cascadeMultiplier());
    step(GameInfo::IMPEDIMENT_PREFIX_RADIATION, type, type == TileType::RADIATION_2 ? 1 : 0);
}

bool TileManager::isForceCage(int col, int row) {
    if (col >= GameManager::_totalCols) return false;
    const Tile* t = GameManager::tileAt(col, row);
    if (!t || !t->blocker()) return false;
    return BlockerType::isForceCage(t->blocker()->type());
}

bool TileManager::hasBlocker(int col, int row) {
    const Tile* t = GameManager::tileAt(col, row);
    return t && t->blocker();
}

} // namespace quarklab
