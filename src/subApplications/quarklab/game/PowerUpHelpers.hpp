#pragma once
// Small helpers that the power-up kinds share (their sources only).

#include <algorithm>
#include <cmath>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/BoardActions.hpp"
#include "subApplications/quarklab/game/ExplodingPowerUp.hpp"
#include "subApplications/quarklab/game/Tile.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab::powerups {

inline BoardActions& board() { return BoardActions::get(); }

inline bool inList(const AtomList& list, const Atom* a) {
    return std::any_of(list.begin(), list.end(), [a](const AtomPtr& p) { return p.get() == a; });
}

inline bool blockedCell(int col, int row) {
    const Tile* t = board().tileAt(col, row);
    return t && t->blocker();
}

// Draws one of the candidates (floor(r * m)) and removes it from them.
inline AtomPtr draw(AtomList& candidates) {
    auto at = static_cast<std::size_t>(std::floor(rt::random() * static_cast<double>(candidates.size())));
    at = std::min(at, candidates.size() - 1);
    AtomPtr chosen = candidates[at];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    return chosen;
}

// One draw in 1..2 (floor(r * 2) + 1): 1 gives a horizontal blast.
inline PowerUpKind randomBlast() {
    return std::floor(rt::random() * 2) == 0 ? PowerUpKind::BlastHorizontal : PowerUpKind::BlastVertical;
}

// The cells of the square of half width `half` around the piece, column by
// column, through the area rule.
inline int destroySquare(const Atom& centre, int half, AtomList& list) {
    half = std::max(0, half);
    int n = 0;
    for (int c = centre.col - half; c <= centre.col + half; ++c)
        for (int r = centre.row - half; r <= centre.row + half; ++r) n += ExplodingPowerUp::addAtomToDestroyList(c, r, list);
    return n;
}

inline void markQueued(PowerUp& p) {
    p.queued = true;
    p.groupedHorizontal = p.groupedVertical = true;
}

} // namespace quarklab::powerups
