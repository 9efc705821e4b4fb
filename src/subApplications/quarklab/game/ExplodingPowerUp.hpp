#pragma once
// The area routines shared by the unstable piece and the singularity.

#include <vector>

#include "subApplications/quarklab/game/PowerUp.hpp"

namespace quarklab {

// The entries a combination puts into the conversion queue.
using QueueList = std::vector<AtomList>;

class ExplodingPowerUp : public PowerUp {
public:
    // Accepts the piece at the cell into the list (inside the board, ready,
    // not in the list yet, not a flask) with the power-up reason.
    static bool addAtomToDestroyList(int col, int row, AtomList& list);
    static int destroyAoEAtomsDiagonal(int col, int row, AtomList& list);
    static int destroyAoEAtomsOrthogonal(int col, int row, AtomList& list);
    // Diagonals, orthogonals, then the piece's own cell.
    static int destroyAoEAtoms(const Atom& atom, AtomList& list);
};

} // namespace quarklab
