#pragma once
// Board building: cells and blockers from the level's codes, the flask
// counters, the initial pieces, the whole-board run scan and the move
// finder.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Result.hpp"
#include "subApplications/quarklab/game/Atom.hpp"
#include "subApplications/quarklab/data/Droper.hpp"
#include "subApplications/quarklab/game/Tile.hpp"

namespace quarklab {

// One exchange the player can make and the runs it leaves on the board.
struct Move {
    int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    std::vector<Group> groups;
};

class GameInitializer {
public:
    // Redraw limits of the initial board: rounds of redrawing the pieces of
    // runs within one drawing, and whole drawings, before the fallback.
    static constexpr int MAX_RUN_REDRAWS = 100;
    static constexpr int MAX_DRAWINGS = 50;
    static constexpr int MAX_FALLBACK_DRAWINGS = 200;
    // The largest board of a level: columns and rows.
    static constexpr int MAX_COLUMNS = 9;
    static constexpr int MAX_ROWS = 9;

    static std::vector<std::vector<std::shared_ptr<Tile>>>& generateTiles();
    static std::vector<std::vector<AtomPtr>>& generateInitialAtoms();
    static std::vector<std::shared_ptr<Droper>>& generateDropers();

    static std::vector<Group> getFormedGroups();
    // Whether the player has a move (see findFirstMove).
    static bool hasMoves();
    // The first exchange the player can make that leaves a run, or none.
    // A cell whose right or lower neighbour is caged is not tried at all,
    // so some exchanges the player could make are not counted.
    static std::optional<Move> findFirstMove();
    // Every exchange the player can make that the move cycle may accept:
    // two orthogonal neighbours, each a piece without a blocker, whose
    // exchange leaves a run (its runs in `groups`) or moves a power-up. In
    // board order: by column, then row, the rightward try before the
    // downward one. Unlike findFirstMove, caged neighbours rule nothing out.
    static std::vector<Move> candidateMoves();

    // Whether the builder can take a board (rows of code texts) as it stands;
    // otherwise the first fault it would have to guess at: an empty board,
    // rows of different lengths, a code that is not a whole number or names
    // no entry of BoardCombinations.
    static rt::Result<void, rt::Error> checkBoard(const std::vector<std::vector<std::string>>& board);

    // Draws the types of every piece on the board in first-grid mode until
    // no run stands and a move exists, within the limits above; then falls
    // back to drawings that avoid runs cell by cell. Returns false when no
    // drawing with a move was found (the board is then still free of runs
    // whenever the level has three colours or more).
    static bool drawInitialTypes();

private:
    static Group getGroup(int col, int row, int dCol, int dRow, int size);
    static bool fallbackDrawing();
};

} // namespace quarklab
