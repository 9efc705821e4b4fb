// GameManager: the shuffle of a board without moves and the hint.

#include "subApplications/quarklab/managers/GameManager.hpp"

#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameInitializer.hpp"
#include "subApplications/quarklab/managers/GameManagerHelpers.hpp"

namespace quarklab {

using namespace gm;

// Redraws the kinds of the atoms where they stand; none changes its cell. Each round draws new
// kinds, then redraws the atoms of lines that formed by chance, and returns as soon as a move
// exists. After MAX_SHUFFLES rounds it returns even when no move was found.
void GameManager::shuffle() {
    for (int round = 0; round < MAX_SHUFFLES; ++round) {
        for (int c = 0; c < _totalCols; ++c)
            for (int r = 0; r < _totalRows; ++r) {
                const AtomPtr& a = _atoms[c][r];
                const Tile* t = tileAt(c, r);
                // Power-ups, droppers and atoms on blank or blocked cells keep their kind.
                if (!a || a->isPowerUp() || Atom::isDropper(*a) || !t || t->type() == TileKind::Blank || t->blocker())
                    continue;
                a->setType(AtomSynthesizer::getRandomTypeSeeded(true));
            }
        auto groups = GameInitializer::getFormedGroups();
        for (int pass = 0; !groups.empty() && pass < GameInitializer::MAX_RUN_REDRAWS; ++pass) {
            bool changed = false;
            for (const auto& g : groups)
                for (const auto& a : *g)
                    if (!a->isPowerUp()) {
                        a->setType(AtomSynthesizer::getRandomTypeSeeded(true));
                        changed = true;
                    }
            // A line of power-ups alone cannot be broken by new kinds.
            if (!changed) break;
            // Looked up again after each pass, since the new kinds can form lines that were not in
            // the old list.
            groups = GameInitializer::getFormedGroups();
        }
        if (GameInitializer::hasMoves()) return;
    }
}

void GameManager::checkMoves() {
    if (GameInitializer::hasMoves()) return;
    hostSequence("SequenceShuffle");
    shuffle();
}

void GameManager::glowHint(rt::Event&) {
    if (auto move = GameInitializer::findFirstMove(); move && !move->groups.empty()) {
        // A copy, so that clearHint can still reach these atoms once the move found here is gone.
        _hintAtoms = *move->groups.front();
        rt::GlowFilter glow;
        glow.color = 0xFFFFFF;
        glow.alpha = 1;
        glow.blurX = glow.blurY = 6;
        glow.strength = 5;
        for (const auto& a : _hintAtoms) {
            a->setFilters({glow});
            if (Tile* t = tileAt(a->col, a->row)) {
                t->toggleHint(true);
                // Tiles are kept apart from the atoms, so clearHint unmarks the cells marked here
                // even if an atom has another col and row by then.
                _hintTiles.push_back(t);
            }
        }
        trace("hint");
    }
    if (_hintTimer) _hintTimer->reset();
}

void GameManager::clearHint() {
    for (const auto& a : _hintAtoms) a->setFilters({});
    for (Tile* t : _hintTiles) t->toggleHint(false);
    _hintTiles.clear();
}

} // namespace quarklab
