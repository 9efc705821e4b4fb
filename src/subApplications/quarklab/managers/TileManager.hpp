#pragma once
// Destruction applied to the board's impediments (cages, smoke, radiation,
// slime) and the removal of destroyed pieces.

#include "subApplications/quarklab/game/Atom.hpp"

namespace quarklab {

class Tile;

class TileManager {
public:
    // Radiation levels cleaned since the current processDestroyedAtoms began.
    static int radiationCount;

    // Handles a finished destroy batch; returns the radiation levels cleaned.
    static int processDestroyedAtoms(const AtomList& atoms);
    // True when the piece's cell holds any blocker (a cage then takes a hit).
    static bool processForceCages(Atom& atom);
    static void processSmoke(Tile* tile);
    static void processSmokesOrthogonal(const Atom& atom);
    static void processSmokesDiagonal(const Atom& atom);
    static void processAoEAtom(const Atom& atom);
    static void processTileRadiation(Atom& atom);

    // Whether a force cage of either level stands at the cell; false
    // outside the grid.
    static bool isForceCage(int col, int row);
    // Whether the cell carries any blocker; false outside the grid.
    static bool hasBlocker(int col, int row);
};

} // namespace quarklab
