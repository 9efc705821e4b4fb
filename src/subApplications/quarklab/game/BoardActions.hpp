#pragma once
// What the board's pieces and cells ask of the rules engine that runs them:
// the board they stand on, the conversion queue, the motion driver, the
// effect overlays, the scores of areas, the blockers they hit, and the
// board-wide events and presses of the cells. The rules engine implements
// it (managers/GameBoard.cpp) and installs it when the engine loads; the
// pieces reach it through BoardActions::get(), so game/ knows no manager.

#include <memory>
#include <string>
#include <vector>

#include "runtime/events/Callback.hpp"
#include "subApplications/quarklab/game/Atom.hpp"

namespace rt {
class BitmapData;
}

namespace quarklab {

class GameInfo;
class PowerUp;
class Tile;

class BoardActions {
public:
    virtual ~BoardActions() = default;

    // The installed rules engine.
    static BoardActions& get() { return *installed_; }
    static void install(BoardActions* actions);

    // --- the board --------------------------------------------------------------
    // [column][row]; row 0 on top.
    virtual const std::vector<AtomList>& atoms() const = 0;
    virtual int totalCols() const = 0;
    virtual int totalRows() const = 0;
    virtual Tile* tileAt(int col, int row) const = 0;
    // The running level's state; none before a level starts.
    virtual const GameInfo* gameInfo() const = 0;

    // --- what firing power-ups do ---------------------------------------------
    // Puts a power-up of `kind` made from the piece in the piece's cell.
    virtual std::shared_ptr<PowerUp> placePowerUp(const AtomPtr& atom, PowerUpKind kind) = 0;
    virtual void queueAtEnd(AtomList entry) = 0;
    virtual void queueAtFront(AtomList entry) = 0;
    // Starts a motion of the kind on the pieces.
    virtual void animateAtoms(MoveKind kind, AtomList atoms) = 0;
    // The overlay picture of a power type; none without one.
    virtual std::shared_ptr<rt::BitmapData> getStaticGraphic(PowerUpKind powerType) const = 0;
    virtual void setUnstableScore(int pieces) = 0;
    virtual void setSingularityScore(int typePieces, int areaPieces) = 0;
    // The blockers and impediments hit by a power-up's area around the piece.
    virtual void processAoEAtom(const Atom& atom) = 0;
    virtual void processSmokesDiagonal(const Atom& atom) = 0;

    // --- the cells ------------------------------------------------------------
    // The board-wide GameEvent listeners.
    virtual void addEventListener(const std::string& type, rt::Callback listener) = 0;
    virtual void removeEventListener(const std::string& type, const rt::Callback& listener) = 0;
    virtual void onTilePress(int col, int row) = 0;
    virtual void onTileOver(int col, int row) = 0;
    virtual void onTileUp(int col, int row) = 0;

private:
    static BoardActions* installed_;
};

} // namespace quarklab
