/*
 * Collects the pieces an area power-up destroys. Each cell goes through addAtomToDestroyList,
 * which tags and appends the piece it accepts; the area routines sum the results, so a count
 * covers newly added pieces only. Callers may chain areas over one list without duplicates.
 */
#include "subApplications/quarklab/game/ExplodingPowerUp.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/game/PowerUpHelpers.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using namespace powerups;

bool ExplodingPowerUp::addAtomToDestroyList(int col, int row, AtomList& list) {
    const BoardActions& b = board();
    // Tested before the lookup, since the area routines pass neighbours beyond the edge, such as
    // column -1.
    if (col < 0 || row < 0 || col >= b.totalCols() || row >= b.totalRows()) return false;
    const AtomPtr& a = b.atoms()[col][row];
    if (!a || !a->ready() || inList(list, a.get()) || Atom::isDropper(*a)) return false;
    a->destroyType = DestroyType::POWER_UP;
    list.push_back(a);
    return true;
}

int ExplodingPowerUp::destroyAoEAtomsDiagonal(int col, int row, AtomList& list) {
    return addAtomToDestroyList(col - 1, row - 1, list) + addAtomToDestroyList(col + 1, row - 1, list) +
           addAtomToDestroyList(col - 1, row + 1, list) + addAtomToDestroyList(col + 1, row + 1, list);
}

int ExplodingPowerUp::destroyAoEAtomsOrthogonal(int col, int row, AtomList& list) {
    int n = addAtomToDestroyList(col, row - 1, list);
    n += addAtomToDestroyList(col - 1, row, list);
    n += addAtomToDestroyList(col + 1, row, list);
    n += addAtomToDestroyList(col, row + 1, list);
    return n;
}

int ExplodingPowerUp::destroyAoEAtoms(const Atom& atom, AtomList& list) {
    int n = destroyAoEAtomsDiagonal(atom.col, atom.row, list);
    n += destroyAoEAtomsOrthogonal(atom.col, atom.row, list);
    // For a piece in the corner (0, 0) of a full board of ready colours and an empty list this
    // gives 1 + 2 + 1 = 4; in the middle it gives 9.
    n += addAtomToDestroyList(atom.col, atom.row, list);
    return n;
}

} // namespace quarklab
