// GameManager: presses on the cells and the in-game boosters.

#include "subApplications/quarklab/managers/GameManager.hpp"

#include <cmath>

#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/managers/GameManagerHelpers.hpp"

namespace quarklab {

using namespace gm;

// Turns cell presses into swaps and carries out the in-game boosters. A press stores the piece in
// _atom1 and dims its tile, moving onto a side neighbour stores _atom2 and starts the Swap batch,
// and a release forgets the choice. The three cell handlers do nothing unless boardInputOn()
// holds. Switch and Atom Smasher only set boosterMode when chosen and are spent once they take
// effect, while the two boosters that add moves or time are spent at once.
void GameManager::onTilePress(int col, int row) {
    if (!boardInputOn()) return;
    Tile* t = tileAt(col, row);
    Atom* a = atomAt(col, row);
    if (!t) return;
    // An empty cell still counts as pressed when smoke covers it, because the Atom Smasher can
    // clear smoke that has no piece under it.
    if (!a && !(t->blocker() && isSmoke(t->blocker()->type()))) return;
    // A booster that uses up the press must come before selection, or the same press would also
    // pick the piece. When boosterPress is set, it replaces the built-in Atom Smasher check.
    if (boosterPress ? boosterPress(col, row) : checkBreakBooster(col, row)) return;
    if (t->blocker() || !a) return;
    if (_atom1)
        if (Tile* prev = tileAt(_atom1->col, _atom1->row)) prev->setAlpha(1);
    _atom1 = _atoms[col][row];
    t->setAlpha(0.5);
}

// Called once a booster is really spent. The mode goes back to Normal before consumeBooster runs,
// so that callback already sees no armed booster.
void GameManager::useBooster(const std::string& type) {
    SoundManager::playSound("boostUsed");
    boosterMode = BoosterMode::Normal;
    if (EngineTrace::on()) EngineTrace::emit({{"event", "booster"}, {"type", type}});
    if (consumeBooster) consumeBooster(type);
}

// Pressing an armed Switch or Atom Smasher again disarms it without spending it. The result is
// false only for a name not handled here.
bool GameManager::pressBooster(const std::string& type) {
    if (type == "Switch") {
        boosterMode = boosterMode == BoosterMode::Swap ? BoosterMode::Normal : BoosterMode::Swap;
    } else if (type == "Atom Smasher") {
        boosterMode = boosterMode == BoosterMode::Break ? BoosterMode::Normal : BoosterMode::Break;
    } else if (type == "Add Moves") {
        if (_gameInfo)
            _gameInfo->setMovesLeft(_gameInfo->movesLeft() +
                                    LevelConfig::current().boosterMoves);
        useBooster(type);
    } else if (type == "15 Seconds") {
        if (_gameInfo)
            _gameInfo->setTimeLeft(_gameInfo->timeLeft() +
                                   LevelConfig::current().boosterSeconds);
        useBooster(type);
    } else {
        return false;
    }
    return true;
}

// True means the press was used up. False leaves the booster armed, and onTilePress goes on to
// treat it as an ordinary press.
bool GameManager::checkBreakBooster(int col, int row) {
    if (boosterMode != BoosterMode::Break) return false;
    Tile* t = tileAt(col, row);
    if (!t) return false;
    const AtomPtr a = _atoms[col][row];
    if (const auto b = t->blocker()) {
        const BlockerKind kind = b->type();
        if (isForceCage(kind)) {
            if (a) TileManager::processForceCages(*a);
        } else if (isSmoke(kind)) {
            TileManager::processSmoke(t);
            if (const auto left = t->blocker()) left->isSetOnThisDestroy = false;
        }
        // Slime is not touched; the booster is spent all the same.
        useBooster("Atom Smasher");
        // Clearing a blocker starts no Destroy batch, so no batch end would bring the refill. It
        // is run here instead, and input returns at once if nothing falls.
        AtomList falls = createNewAtoms();
        if (falls.empty()) {
            enableTiles(true);
        } else {
            enableTiles(false);
            startBatch(MoveKind::Fall, std::move(falls));
        }
        return true;
    }
    if (!a) return false;
    const auto& level = DataModel::currentLevelInfo();
    auto* p = asPowerUp(a);
    // A singularity is fired in place through its own animation, whereas other power-ups and
    // coloured pieces go through a Destroy batch.
    if (p && p->powerType() == PowerUpKind::Singularity) {
        useBooster("Atom Smasher");
        enableTiles(false);
        p->triggered = true;
        AtomMover::animatePowerUp(*p);
        return true;
    }
    if (!p && !(level && level->isColour(a->type()))) return false;  // a flask: an ordinary press
    useBooster("Atom Smasher");
    enableTiles(false);
    startBatch(MoveKind::Destroy, AtomList{a});
    return true;
}

// A release over a blocker returns early and keeps the selection. Any other release restores the
// dimmed tile and clears _atom1.
void GameManager::onTileUp(int col, int row) {
    if (!boardInputOn()) return;
    Tile* t = tileAt(col, row);
    if (t && t->blocker()) return;
    if (_atom1)
        if (Tile* prev = tileAt(_atom1->col, _atom1->row)) prev->setAlpha(1);
    _atom1.reset();
}

void GameManager::onTileOver(int col, int row) {
    if (!boardInputOn() || !_atom1) return;
    Tile* t = tileAt(col, row);
    if (!t || !atomAt(col, row) || t->blocker()) return;
    // Only a side neighbour passes: from (3,4), cell (4,4) gives 1 + 0 = 1, the diagonal (4,5)
    // gives 2, and the starting cell gives 0.
    const int dc = std::abs(col - _atom1->col), dr = std::abs(row - _atom1->row);
    if (dc + dr != 1) return;
    if (Tile* prev = tileAt(_atom1->col, _atom1->row)) prev->setAlpha(1);
    _atom2 = _atoms[col][row];
    SoundManager::playSound(AssetName::SFX_SELECT_ATOM);
    // The direction is kept for the check after the swap, which uses it to orient a blast made by
    // one of the swapped pieces.
    _swapDirection = _atom1->col == _atom2->col ? SwapDirection::Vertical : SwapDirection::Horizontal;
    enableTiles(false);
    startBatch(MoveKind::Swap, AtomList{_atom1, _atom2});
}

} // namespace quarklab
