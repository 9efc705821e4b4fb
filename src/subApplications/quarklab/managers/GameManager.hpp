#pragma once
// The rules engine of the running level: board state, input, the move
// cycle, refill, flasks, shuffle, hint, bonus and the engine's timers. All
// state is static; one level runs at a time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/events/Callback.hpp"
#include "runtime/events/Event.hpp"
#include "runtime/loop/Timer.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/game/Atom.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"
#include "subApplications/quarklab/game/Tile.hpp"

namespace quarklab {

class IGameApplication;

// Where the running level stands. Ready: no move runs and the board takes
// presses. Locked: no move runs and the board takes none (paused, out of
// time, the level over, a booster acting). The other phases: a batch of that
// kind runs, and the board takes no presses until the move settles.
enum class MovePhase { Ready, Locked, Swapping, Unswapping, Destroying, Falling };

// The in-game booster armed on the board.
enum class BoosterMode { Normal, Swap, Break };

enum class SwapDirection { Horizontal, Vertical };

class GameManager {
public:
    static constexpr const char* SWAP_DIRECTION_HORIZONTAL = "swapHorizontal";
    static constexpr const char* SWAP_DIRECTION_VERTICAL = "swapVertical";
    static constexpr const char* BOOSTER_MODE_NORMAL = "normal";
    static constexpr const char* BOOSTER_MODE_SWAP = "swap";
    static constexpr const char* BOOSTER_MODE_BREAK = "break";
    static constexpr int HINT_DELAY_MS = 10000;
    static constexpr int COUNTDOWN_MS = 1000;
    static constexpr int BONUS_STEP_MS = 2000;
    // Rounds of the shuffle before it keeps the board it has.
    static constexpr int MAX_SHUFFLES = 100;

    // [column][row]; row 0 on top.
    static std::vector<std::vector<AtomPtr>> _atoms;
    static std::vector<std::vector<std::shared_ptr<Tile>>> _tiles;
    static int _totalCols;
    static int _totalRows;
    static std::vector<AtomList> _queuedAtoms;
    static std::shared_ptr<GameInfo> _gameInfo;
    // The same pointer as References::gameScreen.
    static IGameApplication*& _gameScreen;
    static BoosterMode boosterMode;
    static SwapDirection _swapDirection;
    static AtomPtr _atom1;
    static AtomPtr _atom2;
    static AtomList _hintAtoms;
    static std::vector<Tile*> _hintTiles;
    static std::vector<PowerUpKind> powerTypes;
    static int bonusCount;
    static AtomList destroyedDropers;
    static std::unique_ptr<rt::Timer> _hintTimer;
    static std::unique_ptr<rt::Timer> _timeoutTimer;
    static std::unique_ptr<rt::Timer> bonusTimer;
    // Swaps whose check started something, and swaps that slid back.
    static int acceptedSwaps;
    static int refusedSwaps;

    // --- hooks of the power-up and booster parts ---------------------------------
    // The power-up step of the check: the pieces a combination of the
    // listed pieces destroys (none without a handler).
    static std::function<AtomList(AtomList&)> processPowerUps;
    // The break booster's claim on a press; true when it took it.
    static std::function<bool(int, int)> boosterPress;
    // Takes one booster item of the type from the player's inventory; the
    // engine has already returned to the normal mode.
    static std::function<void(const std::string&)> consumeBooster;
    // The "Atom Smasher" action on a pressed cell; true when it took the press.
    static bool checkBreakBooster(int col, int row);
    static void useBooster(const std::string& type);
    // A press on an in-game booster button with items left: "Switch" and
    // "Atom Smasher" arm their mode, "Add Moves" and "15 Seconds" act at
    // once. False for any other name.
    static bool pressBooster(const std::string& type);
    // A "Switch" booster consumed by a free swap that collected flasks.
    static std::function<void()> consumeSwitch;
    // The cell effect of a cage or smoke losing a level.
    static std::function<void(Tile&)> tileEffect;

    static void init(IGameApplication* gameScreen);
    // Starts the current level on `gameScreen`, the same for the game and
    // the headless game: set-up (init), the flasks, the cells (when
    // `newTiles`), the piece maker, the first pieces, then the moves or the
    // seconds the level gives. The clocks are started apart, once the board
    // is shown (startGameTimer, startCountdown).
    static void startLevel(IGameApplication* gameScreen, bool newTiles = true);
    // Starts the countdown of a timed level; nothing on a move level.
    static void startCountdown();
    // Arms a booster's mode (Swap, Break) or disarms it (Normal).
    static void setBoosterMode(BoosterMode mode);
    // Lets the cells of the board go (the game screen's end).
    static void destroyTiles();

    static MovePhase phase() { return phase_; }
    static bool boardInputOn() { return phase_ == MovePhase::Ready; }
    static bool moveInProgress() { return phase_ != MovePhase::Ready && phase_ != MovePhase::Locked; }
    // The booster mode's text ("normal", "swap", "break").
    static const char* boosterModeName(BoosterMode mode);

    // The board-wide GameEvent listeners (the cells), called in the order
    // they subscribed; a second subscription of the same pair is ignored,
    // and a listener removed during a dispatch is not called by it.
    static void addEventListener(const std::string& type, rt::Callback listener);
    static void removeEventListener(const std::string& type, const rt::Callback& listener);
    static void dispatchGameEvent(const char* type);

    static void swapAtoms(int col1, int row1, int col2, int row2);

    static void enableTiles(bool on);
    static void disableTitles();

    static void onTilePress(int col, int row);
    static void onTileOver(int col, int row);
    static void onTileUp(int col, int row);

    // The motion driver's one report: a batch or sweep has ended. The
    // engine acts on what ended (the swap's check, the destroy completion,
    // the landings), then, when a move is running and nothing moves any
    // more, goes on to the refill or the settle step (resumeIfIdle).
    static void onBatchEnd(BatchEnd what, AtomList& atoms, MoveKind kind);
    static void onSwapComplete(AtomList& atoms, MoveKind kind);
    static void onDestroyComplete(AtomList& atoms);
    static void onFallComplete(AtomList& atoms);

    // The check on a short list of pieces: true when it started something.
    static bool checkDestroy(AtomList list);
    static std::vector<Group> getGroupsFromAtoms(const AtomList& list);

    static AtomList createNewAtoms();
    static AtomList getDropersToBlast();
    static void decreaseBeakerCount(const AtomList& atoms);
    static void shuffle();
    static void checkMoves();
    static void glowHint(rt::Event&);
    static void clearHint();

    // Acts on the level state's decision (GameInfo::evaluate): plays the
    // star sound; when the level is over, stops purchases, the quit button,
    // the boosters, the hint and countdown timers and the background track,
    // then starts the bonus or opens the result. True when the level is over.
    static bool evaluateLevel(bool showWin = false);
    static bool blowExistingPowerUps(bool addBonus = true);
    static void createBonusList(std::vector<PowerUpKind>& list, int moves);
    static void addBonusPowerUps();
    static void addToGridBonusPowerUps(int counter);
    static void resetBonusTimer(int counter);
    static void onBonusTimerTick(rt::Event&);

    static void startGameTimer();
    static void countdownTime(rt::Event&);
    static void deductMove();
    static void setScore(int change);
    static void pause(bool paused);
    static void restartHintTimer();
    static void restartTimeoutTimer();
    static void stopTimers();
    static void stopBonusTimer();
    static void cleanUpAtomsInHolder(bool willExitApp);

    // Turns one random piece (ready, not a power-up, not under a force cage)
    // into a power-up of the kind; nothing without a candidate.
    static void createRandomPowerUpFromAtom(PowerUpKind kind);

    // Puts a power-up of `kind` made from the piece in the piece's cell.
    static std::shared_ptr<PowerUp> placePowerUp(const AtomPtr& atom, PowerUpKind kind);
    // The conversion queue: the move cycle takes the last entry, so an entry
    // put at the end is taken next and one put at the front after all others.
    static void queueAtEnd(AtomList entry);
    static void queueAtFront(AtomList entry);
    // Starts a batch of the move cycle (the move then counts as running).
    static void startBatch(MoveKind kind, AtomList atoms);
    // When a move is running and nothing moves any more: refill, or the
    // settle step. Run after every end the motion driver reports, so that a
    // move whose last activity reports nothing (a horizontal sweep's end,
    // an empty queue entry) still ends.
    static void resumeIfIdle();
    static void queueTileEffect(Tile& tile);
    static bool isFlaskKind(int type);

    // The piece or cell at (col, row); none outside the board.
    static Atom* atomAt(int col, int row) {
        if (col < 0 || row < 0 || col >= static_cast<int>(_atoms.size())) return nullptr;
        const auto& column = _atoms[static_cast<std::size_t>(col)];
        return row < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(row)].get() : nullptr;
    }
    static Tile* tileAt(int col, int row) {
        if (col < 0 || row < 0 || col >= static_cast<int>(_tiles.size())) return nullptr;
        const auto& column = _tiles[static_cast<std::size_t>(col)];
        return row < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(row)].get() : nullptr;
    }

    static void reset();
    // Drops every listener added with addEventListener (the game module's
    // clean-up).
    static void releaseDispatcher();

private:
    static void dispatch(const char* type);
    static void settle();
    // Ends a move: Locked, until enableTiles(true).
    static void endMove();
    static MovePhase phase_;
};

} // namespace quarklab
