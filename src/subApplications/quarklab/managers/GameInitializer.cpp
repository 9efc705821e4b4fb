/*
 * Builds a level's board and finds the runs and moves that stand on it. The cells come first,
 * since their board codes set the column and row totals by which the pieces are then laid out.
 * Piece types are drawn at random and redrawn until no run stands and some exchange would make
 * one. The drawing and both move finders share one run search, getFormedGroups. The grids are
 * GameManager's, indexed column first; the move finders exchange pieces in them for a moment and
 * always exchange them back.
 */
#include "subApplications/quarklab/managers/GameInitializer.hpp"

#include <charconv>

#include "runtime/platform/Random.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

namespace {

using GM = GameManager;

// The whole text must be the number: "12" gives 12 and "-4" gives -4, while "12a", " 3", "+3", an
// empty text and a value too large for int give none.
std::optional<int> wholeNumber(const std::string& s) {
    int v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
    return v;
}

// Cell kind and blocker kind of a board code; none when the code names no
// entry of BoardCombinations, or an entry whose numbers name no kind.
std::optional<std::pair<TileKind, BlockerKind>> combination(const std::string& code) {
    const auto n = wholeNumber(code);
    const auto& table = Config::get("BoardCombinations");
    if (!n || !table.is_array() || *n < 0 || *n >= static_cast<int>(table.size())) return std::nullopt;
    const auto& entry = table[static_cast<std::size_t>(*n)];
    if (!entry.is_string()) return std::nullopt;
    const std::string text = entry.get<std::string>();
    // With "_" as the delimiter, an entry "1_0" splits at the first "_" into cell number 1 and
    // blocker number 0.
    const std::string delimiter = Config::text("BoardCombinationDelimiter", "_");
    const auto at = text.find(delimiter);
    if (at == std::string::npos || delimiter.empty()) return std::nullopt;
    const auto cell = wholeNumber(text.substr(0, at));
    const auto blocker = wholeNumber(text.substr(at + delimiter.size()));
    // The numbers are checked before the casts below, because a cast would turn any number into a
    // kind without complaint.
    if (!cell || !blocker || *cell < TileType::BLANK || *cell > TileType::PLAIN || *blocker < 0 ||
        *blocker > BlockerType::SMOKE_2)
        return std::nullopt;
    return std::make_pair(static_cast<TileKind>(*cell), static_cast<BlockerKind>(*blocker));
}

// Made on first use, so the counts and the dropers have a place to go whichever of them is
// generated first.
GameInfo& gameInfo() {
    if (!GM::_gameInfo) GM::_gameInfo = std::make_shared<GameInfo>();
    return *GM::_gameInfo;
}

// The key is the prefix followed by the kind's code, so each strength of an impediment has its own
// count. It adds to what GameInfo already holds, and generateTiles does not zero the counts, so a
// level's counts need a fresh GameInfo.
template <class Kind>
void countUp(const char* prefix, Kind kind) {
    const std::string key = prefix + std::to_string(kindCode(kind));
    auto& info = gameInfo();
    info.setImpedimentCount(key, info.getImpedimentCount(key) + 1);
}

// Which piece types form runs: the level's colours and the singularity type.
struct RunKinds {
    // One flag per piece type, indexed by the type. With no level loaded it stays empty, and then
    // only the singularity type forms runs.
    std::vector<char> colour;
    int singularity = 0;
    RunKinds() {
        singularity = LevelConfig::current().singularityAtomType;
        if (const auto& level = DataModel::currentLevelInfo())
            for (int k = 0; k < static_cast<int>(level->atomDetails.size()); ++k) colour.push_back(level->isColour(k));
    }
    // The bounds are tested because a type can be -1, as in fallbackDrawing before a piece has its
    // colour.
    bool formsRuns(int t) const {
        return t == singularity || (t >= 0 && t < static_cast<int>(colour.size()) && colour[t]);
    }
};

// The kinds of the getFormedGroups call in progress, null outside it. getGroup reads it without a
// test, so it may only be called from there.
const RunKinds* currentKinds = nullptr;

// Whether the player can take hold of the piece here: there is one, and its cell has no blocker of
// any kind.
bool pieceFree(int col, int row) {
    const Tile* t = GM::tileAt(col, row);
    return GM::atomAt(col, row) && t && !t->blocker();
}

// Also asked about the cell just past the right or lower edge, where no cell means no cage.
bool caged(int col, int row) {
    const Tile* t = GM::tileAt(col, row);
    return t && t->blocker() && isForceCage(t->blocker()->type());
}

} // namespace

// The strict test of a board, stopping at the first error. generateTiles is lenient with the same
// data and makes holes of short rows and unknown codes, so mistakes in a level show up only here.
rt::Result<void, rt::Error> GameInitializer::checkBoard(const std::vector<std::vector<std::string>>& board) {
    if (board.empty()) return rt::Error{"the board has no rows"};
    const std::size_t width = board.front().size();
    for (std::size_t r = 0; r < board.size(); ++r) {
        if (board[r].size() != width)
            return rt::Error{"board row " + std::to_string(r) + " has " + std::to_string(board[r].size()) +
                             " codes, row 0 has " + std::to_string(width)};
        for (std::size_t c = 0; c < board[r].size(); ++c)
            if (!combination(board[r][c]))
                return rt::Error{"board row " + std::to_string(r) + " column " + std::to_string(c) + ": code \"" +
                                 board[r][c] + "\" names no board combination"};
    }
    return {};
}

// Without a level the board counts as empty and every cell goes. The totals set here are what
// generateInitialAtoms and the searches loop over, so this has to run before them.
std::vector<std::vector<std::shared_ptr<Tile>>>& GameInitializer::generateTiles() {
    const auto& level = DataModel::currentLevelInfo();
    static const std::vector<std::vector<std::string>> noBoard;
    const auto& board = level ? level->board : noBoard;
    const int rows = static_cast<int>(board.size());
    int cols = 0;
    // The widest row sets the width: rows of 7 and 9 codes give 9 columns, and the shorter row
    // ends in two holes.
    for (const auto& row : board) cols = std::max(cols, static_cast<int>(row.size()));
    GM::_totalRows = rows;
    GM::_totalCols = cols;

    auto& tiles = GM::_tiles;
    // Cells outside the new rectangle go; cells inside are reused.
    for (int c = 0; c < static_cast<int>(tiles.size()); ++c)
        for (int r = 0; r < static_cast<int>(tiles[c].size()); ++r)
            if ((c >= cols || r >= rows) && tiles[c][r]) tiles[c][r]->destroy();
    // The surplus cells were destroyed first, because resizing only drops the pointers to them.
    tiles.resize(static_cast<std::size_t>(cols));
    for (auto& column : tiles) column.resize(static_cast<std::size_t>(rows));

    const double w = LevelConfig::current().columnPitch();
    const double h = LevelConfig::current().rowPitch();
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            // A missing or unknown code is a hole, never a guess at a cell.
            std::pair<TileKind, BlockerKind> cb{TileKind::Blank, BlockerKind::None};
            if (c < static_cast<int>(board[r].size()))
                if (auto found = combination(board[r][c])) cb = *found;
            const auto [cellType, blockerType] = cb;
            auto& tile = tiles[c][r];
            if (!tile) {
                tile = std::make_shared<Tile>();
                tile->col = c;
                tile->row = r;
                tile->setX(c * w);
                tile->setY(r * h);
            }
            // Set for reused cells too, holes included, so no type of the last level stays behind.
            tile->setType(cellType);
            if (cellType == TileKind::Radiation1 || cellType == TileKind::Radiation2)
                countUp(GameInfo::IMPEDIMENT_PREFIX_RADIATION, cellType);
            if (blockerType != BlockerKind::None) {
                auto b = std::make_shared<Blocker>();
                b->setType(blockerType);
                b->setX(tile->x());
                b->setY(tile->y());
                tile->setBlocker(b);
                if (isForceCage(blockerType))
                    countUp(GameInfo::IMPEDIMENT_PREFIX_FORCE_CAGE, blockerType);
                else if (isSmoke(blockerType))
                    countUp(GameInfo::IMPEDIMENT_PREFIX_SMOKE, blockerType);
            } else if (tile->blocker()) {
                // A reused cell may still carry its blocker from the last level.
                tile->setBlocker(nullptr);
            }
        }
    }
    return tiles;
}

// Pieces are made first and typed afterwards, since a type can only be judged once its neighbours
// exist.
std::vector<std::vector<AtomPtr>>& GameInitializer::generateInitialAtoms() {
    auto& atoms = GM::_atoms;
    // All old pieces are let go, and cells that get none below stay null.
    atoms.assign(static_cast<std::size_t>(GM::_totalCols),
                 std::vector<AtomPtr>(static_cast<std::size_t>(GM::_totalRows)));
    for (int c = 0; c < GM::_totalCols; ++c)
        for (int r = 0; r < GM::_totalRows; ++r) {
            const Tile* t = GM::tileAt(c, r);
            if (!t || t->type() == TileKind::Blank) continue;
            // A smoke cell starts without a piece. A caged cell does get one, which counts in runs
            // though the player cannot move it.
            if (t->blocker() && isSmoke(t->blocker()->type())) continue;
            atoms[c][r] = AtomSynthesizer::createAtom(true, c, r, t->x(), t->y());
        }
    drawInitialTypes();
    return atoms;
}

// Each drawing gives every piece a random type, then redraws only the pieces that stand in runs,
// for a limited number of rounds. It is accepted when no run is left and a move exists; otherwise
// the next drawing starts over. When all drawings fail, fallbackDrawing takes its turn.
bool GameInitializer::drawInitialTypes() {
    auto& atoms = GM::_atoms;
    for (int drawing = 0; drawing < MAX_DRAWINGS; ++drawing) {
        for (auto& column : atoms)
            for (auto& a : column)
                if (a) a->setType(AtomSynthesizer::getRandomTypeSeeded(true));
        auto groups = getFormedGroups();
        for (int round = 0; !groups.empty() && round < MAX_RUN_REDRAWS; ++round) {
            // A piece where two runs cross is in two groups and is simply drawn twice. New types
            // can complete new runs with their neighbours, so the groups are searched again after
            // each round.
            for (const auto& g : groups)
                for (const auto& a : *g) a->setType(AtomSynthesizer::getRandomTypeSeeded(true));
            groups = getFormedGroups();
        }
        if (groups.empty() && hasMoves()) return true;
    }
    return fallbackDrawing();
}

// Each piece, column by column and top to bottom, takes a random colour
// among those that do not complete a run with the two pieces above it or
// the two to its left; repeated until a move exists or the limit is hit.
bool GameInitializer::fallbackDrawing() {
    auto& atoms = GM::_atoms;
    const int n = AtomSynthesizer::atomCount;
    // Without colours the random range would be empty and the remainder below would divide by
    // zero.
    if (n <= 0) return false;
    const int size = LevelConfig::current().runLength;
    // -1 stands for no piece or no colour yet, and equals none of the colours tried, which start
    // at 0.
    auto typeAt = [&](int c, int r) {
        const Atom* a = GM::atomAt(c, r);
        return a ? a->type() : -1;
    };
    // Looks only up and left, at pieces that already have their colour in this pass. With a run
    // length of 3, colour 2 is refused if both pieces above, or both to the left, are 2.
    auto completesRun = [&](int c, int r, int t) {
        bool up = true, left = true;
        for (int k = 1; k < size; ++k) {
            up = up && typeAt(c, r - k) == t;
            left = left && typeAt(c - k, r) == t;
        }
        return up || left;
    };
    for (int attempt = 0; attempt < MAX_FALLBACK_DRAWINGS; ++attempt) {
        for (auto& column : atoms)
            for (auto& a : column)
                if (a) a->setType(-1);
        for (int c = 0; c < GM::_totalCols; ++c)
            for (int r = 0; r < GM::_totalRows; ++r) {
                Atom* a = atoms[c][r].get();
                if (!a) continue;
                // Tries all colours in a circle from a random start: with 5 colours and start 3
                // the order is 3, 4, 0, 1, 2. The pieces above and those to the left can each rule
                // out one colour at most, so three colours always leave one free. With fewer, the
                // start colour may have to stand, and the check after the pass then rejects the
                // drawing.
                const int start = AtomSynthesizer::randRange(0, n - 1);
                int chosen = start;
                for (int k = 0; k < n; ++k) {
                    const int t = (start + k) % n;
                    if (!completesRun(c, r, t)) {
                        chosen = t;
                        break;
                    }
                }
                a->setType(chosen);
            }
        if (getFormedGroups().empty() && hasMoves()) return true;
    }
    // The last drawing stays on the board.
    return false;
}

// Returns the whole run from this piece onward, however long, or null when it is shorter than
// size. Only the upper bounds are tested, so the step must lead down (0, 1) or right (1, 0). It
// does not look back, so the caller has to start at the run's first piece.
Group GameInitializer::getGroup(int col, int row, int dCol, int dRow, int size) {
    const Atom* start = GM::atomAt(col, row);
    if (!start) return nullptr;
    const int type = start->type();
    if (!currentKinds->formsRuns(type)) return nullptr;
    int length = 1;
    for (int c = col + dCol, r = row + dRow; c < GM::_totalCols && r < GM::_totalRows; c += dCol, r += dRow) {
        const Atom* next = GM::atomAt(c, r);
        if (!next || next->type() != type) break;
        ++length;
    }
    // The length is counted first, so the many starts that form no run allocate nothing.
    if (length < size) return nullptr;
    auto group = std::make_shared<AtomList>();
    group->reserve(static_cast<std::size_t>(length));
    for (int k = 0; k < length; ++k) group->push_back(GM::_atoms[col + k * dCol][row + k * dRow]);
    return group;
}

// Vertical runs come first, then horizontal ones. Crossing runs are not merged: an L or T shape
// gives two groups that share a piece.
std::vector<Group> GameInitializer::getFormedGroups() {
    const RunKinds kinds;
    const RunKinds* previous = currentKinds;
    // getGroup sees these kinds for the length of this call; the old pointer is put back at the
    // end, as the local object dies with the call.
    currentKinds = &kinds;
    const int size = LevelConfig::current().runLength;
    std::vector<Group> out;
    for (int c = 0; c < GM::_totalCols; ++c) {
        int r = 0;
        // With 8 rows and a run length of 3 the last start is row 5. A board smaller than a run
        // gives a negative limit and no search.
        while (r <= GM::_totalRows - size) {
            if (GM::atomAt(c, r))
                if (auto g = getGroup(c, r, 0, 1, size)) {
                    out.push_back(g);
                    // Goes on behind the run, so that a run over rows 2 to 5 is not found again as
                    // a shorter one from row 3. It relies on the piece's own row matching its
                    // place in the grid.
                    r = g->back()->row + 1;
                    continue;
                }
            ++r;
        }
    }
    for (int r = 0; r < GM::_totalRows; ++r) {
        int c = 0;
        while (c <= GM::_totalCols - size) {
            if (GM::atomAt(c, r))
                if (auto g = getGroup(c, r, 1, 0, size)) {
                    out.push_back(g);
                    c = g->back()->col + 1;
                    continue;
                }
            ++c;
        }
    }
    currentKinds = previous;
    return out;
}

// Returns the first exchange that makes a run, going by columns, then rows, right before down,
// together with the groups it makes. Tries are made on the number grid, and only a hit is repeated
// with the real pieces.
std::optional<Move> GameInitializer::findFirstMove() {
    // Only exchanges the player can make: both cells hold a piece and carry
    // no blocker (a caged or slimed piece cannot be selected or dragged onto).
    // A cell whose right or lower neighbour is caged is not tried at all, so a
    // cage to the right also rules out the downward try and a cage below the
    // try to the right.
    //
    // On a board without runs, a run after an exchange passes through one of
    // the two cells, so each try looks only there, on a grid of kinds; a
    // board that has runs already is tried the long way.
    const int cols = GM::_totalCols, rows = GM::_totalRows;
    const int size = LevelConfig::current().runLength;
    const RunKinds kinds;
    // One grid for every call: the move finder runs after every move.
    static std::vector<int> grid;
    // -1 marks a cell without a piece. The index is column times rows plus row: with 9 rows, cell
    // (2, 4) is at 22.
    grid.assign(static_cast<std::size_t>(cols * rows), -1);
    auto at = [&](int c, int r) -> int& { return grid[static_cast<std::size_t>(c * rows + r)]; };
    // Pieces that form no runs get a number of their own from -2 downward, so no two of them
    // match.
    int unique = -2;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (const Atom* a = GM::atomAt(c, r)) at(c, r) = kinds.formsRuns(a->type()) ? a->type() : unique--;
    // Counts equal kinds to both sides of the cell, the cell included: two equal ones to the left
    // make h 3. Negative kinds never form a run.
    auto runThrough = [&](int c, int r) {
        const int k = at(c, r);
        if (k < 0) return false;
        int h = 1, v = 1;
        for (int x = c - 1; x >= 0 && at(x, r) == k; --x) ++h;
        for (int x = c + 1; x < cols && at(x, r) == k; ++x) ++h;
        if (h >= size) return true;
        for (int y = r - 1; y >= 0 && at(c, y) == k; --y) ++v;
        for (int y = r + 1; y < rows && at(c, y) == k; ++y) ++v;
        return v >= size;
    };
    bool runsStand = false;
    for (int c = 0; c < cols && !runsStand; ++c)
        for (int r = 0; r < rows && !runsStand; ++r) runsStand = runThrough(c, r);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            if (!pieceFree(c, r) || caged(c + 1, r) || caged(c, r + 1)) continue;
            // Right and down are enough, because each pair of neighbours is met once, from its
            // left or upper cell.
            const int targets[2][2] = {{c + 1, r}, {c, r + 1}};
            for (const auto& t : targets) {
                if (t[0] >= cols || t[1] >= rows || !pieceFree(t[0], t[1])) continue;
                bool run;
                if (runsStand) {
                    run = true;
                } else {
                    // Only numbers are exchanged here, and they go back at once, so the next try
                    // starts from the true board.
                    std::swap(at(c, r), at(t[0], t[1]));
                    run = runThrough(c, r) || runThrough(t[0], t[1]);
                    std::swap(at(c, r), at(t[0], t[1]));
                }
                if (!run) continue;
                // The groups must hold real pieces, so they are collected while the pieces stand
                // exchanged. The second call with the same cells restores the board before
                // anything is returned.
                GM::swapAtoms(c, r, t[0], t[1]);
                auto groups = getFormedGroups();
                GM::swapAtoms(c, r, t[0], t[1]);
                if (!groups.empty()) return Move{c, r, t[0], t[1], std::move(groups)};
            }
        }
    return std::nullopt;
}

// Lists every exchange that makes a run or involves a power-up. Unlike findFirstMove it does not
// pass over cells beside a cage, so it can list moves that hasMoves does not count.
std::vector<Move> GameInitializer::candidateMoves() {
    std::vector<Move> out;
    const int cols = GM::_totalCols, rows = GM::_totalRows;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            if (!pieceFree(c, r)) continue;
            const int targets[2][2] = {{c + 1, r}, {c, r + 1}};
            for (const auto& t : targets) {
                if (t[0] >= cols || t[1] >= rows || !pieceFree(t[0], t[1])) continue;
                Move m{c, r, t[0], t[1], {}};
                // pieceFree has shown that both cells hold a piece. An exchange with a power-up is
                // kept without a run, and its groups stay empty.
                const bool powerUp = GM::atomAt(c, r)->isPowerUp() || GM::atomAt(t[0], t[1])->isPowerUp();
                if (!powerUp) {
                    GM::swapAtoms(c, r, t[0], t[1]);
                    m.groups = getFormedGroups();
                    GM::swapAtoms(c, r, t[0], t[1]);
                    if (m.groups.empty()) continue;
                }
                out.push_back(std::move(m));
            }
        }
    return out;
}

// An exchange with a power-up that makes no run does not count, as findFirstMove looks for runs
// alone.
bool GameInitializer::hasMoves() { return findFirstMove().has_value(); }

// Rebuilds the list from the level, up to droperMax entries; further ones are ignored. Without a
// game screen the list is still filled and only the flasks are left alone.
std::vector<std::shared_ptr<Droper>>& GameInitializer::generateDropers() {
    auto& info = gameInfo();
    info.dropers.clear();
    const auto& level = DataModel::currentLevelInfo();
    static const std::vector<DroperEntry> none;
    const auto& list = (level && level->dropers) ? *level->dropers : none;
    const int max = LevelConfig::current().droperMax;
    for (int j = 0; j < max; ++j) {
        if (j < static_cast<int>(list.size())) {
            auto d = std::make_shared<Droper>(list[j]);
            info.dropers.push_back(d);
            // Used flasks are shown by the droper's own number, unused ones hidden by position:
            // with 2 entries and a maximum of 4, flasks 3 and 4 are hidden. This fits dropers
            // numbered from 1 in list order.
            if (GM::_gameScreen) (void)GM::_gameScreen->toggleFlaskVisibility(d->counterNumber(), true);
        } else if (GM::_gameScreen) {
            (void)GM::_gameScreen->toggleFlaskVisibility(j + 1, false);
        }
    }
    return info.dropers;
}

} // namespace quarklab
