#include "subApplications/quarklab/managers/TileManager.hpp"

#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"

namespace quarklab {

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
