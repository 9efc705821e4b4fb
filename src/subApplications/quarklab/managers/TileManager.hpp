#pragma once
// Destruction applied to the board's impediments (cages, smoke, radiation,
// slime) and the removal of destroyed pieces.

namespace quarklab {

class TileManager {
public:
    // Whether a force cage of either level stands at the cell; false
    // outside the grid.
    static bool isForceCage(int col, int row);
    // Whether the cell carries any blocker; false outside the grid.
    static bool hasBlocker(int col, int row);
};

} // namespace quarklab
