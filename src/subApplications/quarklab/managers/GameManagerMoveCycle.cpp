// GameManager: the move cycle from a batch's end to the settle step, and the
// conversion queue.

#include "subApplications/quarklab/managers/GameManager.hpp"

#include <cmath>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/events/GameEvent.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameInitializer.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/managers/GameManagerHelpers.hpp"

namespace quarklab {

using namespace gm;

namespace {

// Drives a move from one animation batch to the next until the board is at rest. startBatch
// records the phase and hands the pieces to AtomMover; onBatchEnd passes the finished batch to its
// handler, which checks for new runs, starts the next batch or ends the move. After a destroy the
// order is new runs, then queued entries, then the refill, and settle comes last. settle locks the
// phase, evaluates the level and either gives input back or carries on the bonus stage.
MovePhase phaseOf(MoveKind kind) {
    if (kind == MoveKind::Swap) return MovePhase::Swapping;
    if (kind == MoveKind::Unswap) return MovePhase::Unswapping;
    if (kind == MoveKind::Fall) return MovePhase::Falling;
    return MovePhase::Destroying;
}

} // namespace

void GameManager::endMove() { phase_ = MovePhase::Locked; }

// The phase is set before the animation call, so code run from animateAtoms already sees the new
// one.
void GameManager::startBatch(MoveKind kind, AtomList atoms) {
    phase_ = phaseOf(kind);
    AtomMover::animateAtoms(kind, std::move(atoms));
}

void GameManager::onBatchEnd(BatchEnd what, AtomList& atoms, MoveKind kind) {
    switch (what) {
    case BatchEnd::Swap: onSwapComplete(atoms, kind); break;
    case BatchEnd::Destroy: onDestroyComplete(atoms); break;
    case BatchEnd::Fall: onFallComplete(atoms); break;
    case BatchEnd::Idle: break;
    }
    // Runs after every batch end, including Idle, which has no handler, so a move whose handler
    // started nothing further can still be refilled and settled.
    resumeIfIdle();
}

// Serves both directions. The grid changes only after the animation, and since an Unswap comes
// through here too, its second swapAtoms puts the pieces back in their old cells.
void GameManager::onSwapComplete(AtomList&, MoveKind kind) {
    if (!_atom1 || !_atom2) return;
    const int c1 = _atom1->col, r1 = _atom1->row, c2 = _atom2->col, r2 = _atom2->row;
    swapAtoms(c1, r1, c2, r2);
    if (kind == MoveKind::Swap) {
        // The order of the pair matters: checkDestroy recognises a player's swap by _atom1 being
        // first and _atom2 second. A move is deducted only when the check accepts the swap.
        if (checkDestroy(AtomList{_atom1, _atom2})) {
            ++acceptedSwaps;
            deductMove();
            return;
        }
        if (boosterMode == BoosterMode::Swap) {
            // A free swap: the pieces stay swapped, no move is taken.
            if (contains(_hintAtoms, _atom1) || contains(_hintAtoms, _atom2)) {
                // A hint that includes a swapped piece no longer matches the board.
                clearHint();
                restartHintTimer();
            }
            _atom1.reset();
            _atom2.reset();
            useBooster("Switch");
            endMove();
            if (!GameInitializer::hasMoves()) {
                hostSequence("SequenceShuffle");
                shuffle();
            }
            enableTiles(true);
            return;
        }
        ++refusedSwaps;
        // _atom1 and _atom2 stay set here, because the end of the Unswap needs them to restore the
        // grid.
        startBatch(MoveKind::Unswap, AtomList{_atom1, _atom2});
        return;
    }
    SoundManager::playSound(AssetName::SFX_NO_MATCH);
    _atom1.reset();
    _atom2.reset();
    endMove();
    enableTiles(true);
}

void GameManager::onDestroyComplete(AtomList& atoms) {
    const int cleaned = TileManager::processDestroyedAtoms(atoms);
    const auto& removal = LevelConfig::current().radiationRemoveCountForSequence;
    if (removal && cleaned >= *removal)
        hostSequence("SequenceRadiationRemoval");
    dispatch(GameEvent::BLOCKER_SMOKE_RESET);
    AtomList stayed;
    // Keeps the pieces that still occupy their own cell after the destroy. The bounds are tested
    // first, so the grid is never indexed with a position outside it.
    for (const auto& a : atoms)
        if (a->col >= 0 && a->col < _totalCols && a->row >= 0 && a->row < _totalRows && _atoms[a->col][a->row] == a)
            stayed.push_back(a);
    // Must come before checkDestroy, which treats a multiplier of 1 as the first step of a move
    // when it handles power-ups and the cascade sound.
    ScoreManager::incrementMultiplier();
    if (checkDestroy(stayed)) return;
    // Entries are taken from the back. After queueAtEnd(A), queueAtEnd(B) and queueAtFront(C) the
    // queue is C, A, B, and they run as B, A, C.
    while (!_queuedAtoms.empty()) {
        AtomList entry = std::move(_queuedAtoms.back());
        _queuedAtoms.pop_back();
        traceQueue("take", entry);
        for (auto& a : entry)
            if (auto* p = asPowerUp(a)) p->queued = false;
        // An entry with nothing in it starts nothing: the next entry, or the
        // refill, carries the move on.
        if (entry.empty()) continue;
        enableTiles(false);
        startBatch(MoveKind::Destroy, std::move(entry));
        return;
    }
    AtomList falls = createNewAtoms();
    if (!falls.empty()) {
        startBatch(MoveKind::Fall, std::move(falls));
        return;
    }
    // With an animation still running the move stays open, and a later batch end brings it to
    // settle.
    if (AtomMover::isCascadingDone()) settle();
}

// Landed pieces are checked for runs before the refill. The refill is then asked again, because a
// sideways drop can leave a gap in a column that was already passed.
void GameManager::onFallComplete(AtomList& landed) {
    clearHint();
    if (checkDestroy(landed)) return;
    AtomList falls = createNewAtoms();
    if (!falls.empty()) {
        startBatch(MoveKind::Fall, std::move(falls));
        return;
    }
    if (!AtomMover::isCascadingDone()) return;
    settle();
}

void GameManager::resumeIfIdle() {
    if (!moveInProgress() || !AtomMover::isCascadingDone()) return;
    AtomList falls = createNewAtoms();
    if (!falls.empty()) {
        startBatch(MoveKind::Fall, std::move(falls));
        return;
    }
    settle();
}

// The phase is locked first. An unfinished level gets a shuffle if no move exists, otherwise a new
// hint timer, and pieces are counted after that so the count reflects the final board.
void GameManager::settle() {
    endMove();
    if (!_gameInfo) return;
    const bool over = evaluateLevel(false);
    if (!over) {
        if (!GameInitializer::hasMoves()) {
            hostSequence("SequenceShuffle");
            shuffle();
        } else {
            restartHintTimer();
        }
        AtomSynthesizer::updateActiveAtomCount(_atoms);
        enableTiles(true);
        if (_gameScreen) _gameScreen->onUneventfulMove();
        return;
    }
    if (_gameInfo->bonusMode()) {
        // The final evaluation waits until no power-up is left to blow, powerTypes is empty and
        // the animations are done.
        if (!blowExistingPowerUps(false) && powerTypes.empty() && AtomMover::isCascadingDone())
            evaluateLevel(true);
    }
}

void GameManager::createRandomPowerUpFromAtom(PowerUpKind kind) {
    AtomList candidates;
    for (int c = 0; c < _totalCols; ++c)
        for (int r = 0; r < _totalRows; ++r) {
            const AtomPtr& a = _atoms[c][r];
            // Moving pieces, existing power-ups and caged pieces are left out; if nothing remains,
            // no power-up is made.
            if (a && a->ready() && !a->isPowerUp() && !TileManager::isForceCage(c, r)) candidates.push_back(a);
        }
    if (candidates.empty()) return;
    // With 5 candidates and a random value of 0.73, 3.65 is floored to index 3. The min on the
    // next line keeps the index in range even if the random value were 1.
    const auto at = static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(candidates.size())));
    placePowerUp(candidates[std::min(at, candidates.size() - 1)], kind);
}

std::shared_ptr<PowerUp> GameManager::placePowerUp(const AtomPtr& replaced, PowerUpKind kind) {
    // The caller may pass the board's own slot, which the power-up takes.
    const AtomPtr atom = replaced;
    auto p = AtomSynthesizer::createPowerUpFromAtom(*atom, kind);
    // The local pointer keeps the old piece alive after its slot and its parent let go of it, so
    // destroy() below still has an object to act on.
    _atoms[atom->col][atom->row] = p;
    if (_gameScreen)
        if (auto* holder = _gameScreen->atomsHolder()) holder->addChild(p);
    if (auto* parent = atom->parent()) parent->removeChild(atom.get());
    atom->destroy();
    if (EngineTrace::on()) EngineTrace::emit({{"event", "powerUp"}, {"kind", kind}, {"cell", {p->col, p->row}}});
    return p;
}

void GameManager::queueAtEnd(AtomList entry) {
    traceQueue("end", entry);
    _queuedAtoms.push_back(std::move(entry));
}

// Puts the entry behind all those waiting, since onDestroyComplete takes from the back.
void GameManager::queueAtFront(AtomList entry) {
    traceQueue("front", entry);
    _queuedAtoms.insert(_queuedAtoms.begin(), std::move(entry));
}

} // namespace quarklab
