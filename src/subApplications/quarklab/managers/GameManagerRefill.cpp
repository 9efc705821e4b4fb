// GameManager: the refill (falls, sideways drops, new pieces) and the flasks
// at the bottom.

#include "subApplications/quarklab/managers/GameManager.hpp"

#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameManagerHelpers.hpp"

namespace quarklab {

using namespace gm;

namespace {

// Fills the gaps in the grid and finds the flasks that have reached the bottom. createNewAtoms
// scans each column from the bottom up, moves pieces down, draws one in from a neighbouring column
// under a blocker, and adds new pieces at the top. The grid is updated at once, while the returned
// pieces carry their start and end positions for the Fall batch that the caller starts. An empty
// result tells the caller that there is nothing to animate.
double columnPitch() { return LevelConfig::current().columnPitch(); }
double rowPitch() { return LevelConfig::current().rowPitch(); }

// A missing tile counts as blank, so a fall never ends on one.
bool isBlank(int col, int row) {
    const Tile* t = GM::tileAt(col, row);
    return !t || t->type() == TileKind::Blank;
}

// Moves one piece from column n to the empty cell steps rows below the blocker at (col, r). With r
// = 2 and steps = 3 the target is row 5, and rows 2, 3 and 4 of the neighbour are searched in that
// order, so the piece always moves downwards.
bool dropAtomSideway(int col, int r, int steps, int n, AtomList& falls) {
    if (n < 0 || n >= GM::_totalCols) return false;
    const int target = r + steps;
    for (int row = r; row < target && row < GM::_totalRows; ++row) {
        const Tile* t = GM::tileAt(n, row);
        const AtomPtr& a = GM::_atoms[n][row];
        const Tile* below = GM::tileAt(n, row + 1);
        if (!t || t->type() == TileKind::Blank || t->blocker() || !a || (below && below->blocker())) continue;
        // A piece already in motion ends the search on this side instead of being passed over; the
        // caller may then try the other side.
        if (!a->ready()) return false;
        // The copy is needed because a refers to the slot that the next line empties.
        AtomPtr piece = a;
        GM::_atoms[n][row].reset();
        GM::_atoms[col][target] = piece;
        piece->col = col;
        piece->row = target;
        piece->fallXStart = piece->x();
        piece->fallYStart = piece->y();
        piece->fallXEnd = col * columnPitch();
        piece->fallYEnd = target * rowPitch();
        piece->setReady(false);
        falls.push_back(piece);
        return true;
    }
    return false;
}

} // namespace

AtomList GameManager::createNewAtoms() {
    AtomList falls;
    const double cw = columnPitch(), rh = rowPitch();
    for (int col = 0; col < _totalCols; ++col) {
        // steps is how far the next piece above can fall, gaps counts the empty cells and blanks
        // the blank ones among the rows. All three are counted upwards from the bottom or from the
        // last blocker that reset them.
        int blanks = 0, gaps = 0, steps = 0;
        for (int row = _totalRows - 1; row >= 0; --row) {
            const Tile* t = tileAt(col, row);
            if (!t) continue;
            if (t->type() == TileKind::Blank) ++blanks;
            if (t->type() != TileKind::Blank && t->blocker()) {
                // Pieces above cannot pass a blocker, so the space below is fed from the side,
                // left before right, with at most one piece per pass.
                if (steps > 0) {
                    while (steps > 0 && isBlank(col, row + steps)) --steps;
                    if (steps == 0) continue;
                    if (!dropAtomSideway(col, row, steps, col - 1, falls)) dropAtomSideway(col, row, steps, col + 1, falls);
                }
                // Zeroing the counters stops pieces above from falling through the blocker and
                // limits the new pieces to the gaps above it.
                blanks = gaps = steps = 0;
                continue;
            }
            AtomPtr& a = _atoms[col][row];
            if (!a) {
                ++gaps;
                ++steps;
                continue;
            }
            // The distance shrinks while the landing cell is blank. With row 3 empty, row 2 blank
            // and pieces in rows 1 and 0, the first falls 2 rows to row 3; the second would land
            // on row 2, so steps drops to 1 and it lands on row 1.
            if (steps > 0) {
                while (steps > 0 && isBlank(col, row + steps)) --steps;
                if (steps > 0) {
                    AtomPtr piece = a;
                    a.reset();
                    _atoms[col][row + steps] = piece;
                    piece->row = row + steps;
                    piece->fallYStart = piece->y();
                    piece->fallYEnd = piece->row * rh;
                    // A piece that is already moving gets the new end position but is not listed
                    // again.
                    if (piece->ready()) {
                        falls.push_back(piece);
                        piece->setReady(false);
                    }
                }
            }
        }
        // Blank cells hold no piece and so were counted as gaps too. Three empty cells of which
        // one is blank need 3 - 1 = 2 new pieces.
        const int fresh = gaps - blanks;
        if (fresh <= 0) continue;
        int made = 0;
        for (int row = 0; row < _totalRows && made < fresh; ++row) {
            const Tile* t = tileAt(col, row);
            if (!t || t->type() == TileKind::Blank) continue;
            if (t->blocker() || _atoms[col][row]) break;  // never past a barrier or onto a piece
            // New pieces start stacked above the board: with fresh = 3, rows 0, 1 and 2 start at
            // -3, -2 and -1 row pitches, so all fall the same distance and keep their spacing.
            const double y = (row - fresh) * rh;
            auto piece = AtomSynthesizer::createAtom(false, col, row, col * cw, y, Atom::unset, Atom::unset, y, row * rh);
            piece->setType(AtomSynthesizer::getRandomTypeSeeded(false));
            _atoms[col][row] = piece;
            falls.push_back(piece);
            if (_gameScreen)
                if (auto* holder = _gameScreen->atomsHolder()) holder->addChild(piece);
            ++made;
        }
    }
    return falls;
}

// A flask is a kind listed in the level's atomDetails that is not a colour. Without a level
// nothing is a flask.
bool GameManager::isFlaskKind(int type) {
    const auto& level = DataModel::currentLevelInfo();
    return level && type >= 0 && type < static_cast<int>(level->atomDetails.size()) && !level->isColour(type);
}

AtomList GameManager::getDropersToBlast() {
    AtomList out;
    for (int col = 0; col < _totalCols; ++col) {
        // The bottom of a column is its lowest cell that is not blank: with 8 rows and rows 6 and
        // 7 blank, it is row 5. A flask still falling is not ready and is left for a later check.
        int lowest = 0;
        for (int row = _totalRows - 1; row >= 0; --row)
            if (!isBlank(col, row)) {
                lowest = row;
                break;
            }
        const AtomPtr& a = _atoms[col][lowest];
        if (a && a->ready() && !a->isPowerUp() && isFlaskKind(a->type())) out.push_back(a);
    }
    return out;
}

// destroyedDropers makes a flask count once, even if it is passed in again or several entries
// share its type. Because the list holds the pointers, a later piece cannot be mistaken for one
// already counted.
void GameManager::decreaseBeakerCount(const AtomList& atoms) {
    if (!_gameInfo) return;
    for (const auto& a : atoms)
        for (const auto& d : _gameInfo->dropers)
            if (d->typeIndex() == a->type() && !a->isPowerUp() && !contains(destroyedDropers, a)) {
                d->setQuantity(d->quantity() - 1);
                destroyedDropers.push_back(a);
            }
}

} // namespace quarklab
