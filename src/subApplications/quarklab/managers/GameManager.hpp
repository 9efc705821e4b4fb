#pragma once
// The rules engine of the running level: board state, input, the move
// cycle and the engine's timers. All state is static; one level runs at a
// time.

#include <memory>
#include <string>
#include <vector>

#include "runtime/events/EventDispatcher.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/game/Atom.hpp"
#include "subApplications/quarklab/game/Tile.hpp"

namespace quarklab {

class IGameApplication;

class GameManager {
public:
    static constexpr const char* SWAP_DIRECTION_HORIZONTAL = "swapHorizontal";
    static constexpr const char* SWAP_DIRECTION_VERTICAL = "swapVertical";
    static constexpr const char* BOOSTER_MODE_NORMAL = "normal";
    static constexpr const char* BOOSTER_MODE_SWAP = "swap";
    static constexpr const char* BOOSTER_MODE_BREAK = "break";

    // [column][row]; row 0 on top.
    static std::vector<std::vector<AtomPtr>> _atoms;
    static std::vector<std::vector<std::shared_ptr<Tile>>> _tiles;
    static int _totalCols;
    static int _totalRows;
    static std::vector<AtomList> _queuedAtoms;
    static std::shared_ptr<GameInfo> _gameInfo;
    static IGameApplication* _gameScreen;
    static std::unique_ptr<rt::EventDispatcher> _dispatcher;
    static std::string boosterMode;
    static std::string _swapDirection;

    // Starts a level's engine state for the game screen.
    static void init(IGameApplication* gameScreen);

    static bool boardInputOn() { return boardInputOn_; }

    static void addEventListener(const std::string& type, rt::Callback listener);
    static void removeEventListener(const std::string& type, const rt::Callback& listener);

    // Exchanges the two cells' pieces in _atoms and rewrites their col and
    // row; no check, no display change.
    static void swapAtoms(int col1, int row1, int col2, int row2);

    // Input on (TILE_ENABLE and the quit button) or off.
    static void enableTiles(bool on);
    // TILE_DISABLE only; the quit button is not touched.
    static void disableTitles();

    static void onTilePress(int col, int row);
    static void onTileOver(int col, int row);
    static void onTileUp(int col, int row);

    // The piece at a cell, or nullptr outside the grid or on an empty cell.
    static Atom* atomAt(int col, int row);
    static Tile* tileAt(int col, int row);

    // Drops every board object and the dispatcher's listeners (tests and the
    // simulator start each level from nothing).
    static void reset();

private:
    static void dispatch(const char* type);
    static bool boardInputOn_;
};

} // namespace quarklab
