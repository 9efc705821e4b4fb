// The rules engine's side of the pieces' seam (game/BoardActions) and of
// the booster spending of the player's choices (PlayerInfo::engine), both
// installed when the engine library loads.

#include "subApplications/quarklab/data/PlayerInfo.hpp"
#include "subApplications/quarklab/game/BoardActions.hpp"
#include "subApplications/quarklab/managers/AtomMover.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"

namespace quarklab {

namespace {

using GM = GameManager;

// Holds no state of its own: each override passes straight on to a static manager, so pieces and
// cells can act on the board through BoardActions without knowing the managers.
class GameBoard final : public BoardActions {
public:
    // The live columns, not a copy. generateInitialAtoms refills this very list, so a reference to
    // a column or an iterator must not be kept across a level start.
    const std::vector<AtomList>& atoms() const override { return GM::_atoms; }
    int totalCols() const override { return GM::_totalCols; }
    int totalRows() const override { return GM::_totalRows; }
    Tile* tileAt(int col, int row) const override { return GM::tileAt(col, row); }
    // A borrowed pointer, null until a GameInfo has been made; the ownership stays with
    // GameManager.
    const GameInfo* gameInfo() const override { return GM::_gameInfo.get(); }

    std::shared_ptr<PowerUp> placePowerUp(const AtomPtr& atom, PowerUpKind kind) override { return GM::placePowerUp(atom, kind); }
    void queueAtEnd(AtomList entry) override { GM::queueAtEnd(std::move(entry)); }
    void queueAtFront(AtomList entry) override { GM::queueAtFront(std::move(entry)); }
    void animateAtoms(MoveKind kind, AtomList atoms) override {
        AtomMover::animateAtoms(kind, std::move(atoms));
    }
    std::shared_ptr<rt::BitmapData> getStaticGraphic(PowerUpKind powerType) const override {
        return BlittingManager::getStaticGraphic(powerType);
    }
    void setUnstableScore(int pieces) override { ScoreManager::setUnstableScore(pieces); }
    void setSingularityScore(int typePieces, int areaPieces) override {
        ScoreManager::setSingularityScore(typePieces, areaPieces);
    }
    void processAoEAtom(const Atom& atom) override { TileManager::processAoEAtom(atom); }
    void processSmokesDiagonal(const Atom& atom) override { TileManager::processSmokesDiagonal(atom); }

    void addEventListener(const std::string& type, rt::Callback listener) override {
        GM::addEventListener(type, std::move(listener));
    }
    void removeEventListener(const std::string& type, const rt::Callback& listener) override {
        GM::removeEventListener(type, listener);
    }
    void onTilePress(int col, int row) override { GM::onTilePress(col, row); }
    void onTileOver(int col, int row) override { GM::onTileOver(col, row); }
    void onTileUp(int col, int row) override { GM::onTileUp(col, row); }
};

// Never destroyed: cells let go of their subscriptions through it while the
// program's statics are torn down.
[[maybe_unused]] const bool installed = [] {
    // The constant exists only so that this lambda runs during static initialisation. GameBoard
    // has no members to set up, so it can be made before any manager is in use.
    BoardActions::install(new GameBoard);
    // PlayerInfo reaches the engine through these hooks, which keeps the managers out of the data
    // code.
    PlayerInfo::engine.boostUsed = [] {
        SoundManager::playSound("boostUsed");
        // Back to normal once the booster is spent, so its mode does not stay on for the presses
        // that follow.
        GM::boosterMode = BoosterMode::Normal;
    };
    // Resuming is pause with false; there is no separate call for it.
    PlayerInfo::engine.resume = [] { GM::pause(false); };
    return true;
}();

} // namespace

} // namespace quarklab
