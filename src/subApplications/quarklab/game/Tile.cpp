/*
 * Keeps one cell of the board: its kind, its blocker, its skin and whether it takes input. Pointer
 * events are passed on to BoardActions as column and row while inputEnabled_ is set, and events
 * from BoardActions switch that state for the cells. The skin follows the kind or the hint and is
 * redrawn through drawSkin. Listeners added by the constructor are taken off by destroy; the
 * destructor releases those on BoardActions if destroy did not run.
 */
#include "subApplications/quarklab/game/Tile.hpp"

#include "runtime/display/MouseEvent.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/data/LevelConfig.hpp"
#include "subApplications/quarklab/events/GameEvent.hpp"
#include "subApplications/quarklab/game/BoardActions.hpp"
#include "subApplications/quarklab/game/Skins.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using skins::listEntry;
using skins::replaceSkin;

Tile::Tile() {
    setMouseChildren(false);
    setMouseEnabled(false);
    // The pointer listeners stay attached; the input state gates them, which
    // is the same to every caller and spares re-registering them at every
    // switch of the board's input.
    addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &Tile::onPress);
    addEventListener(rt::MouseEvent::MOUSE_OVER, this, &Tile::onOver);
    addEventListener(rt::MouseEvent::MOUSE_UP, this, &Tile::onUp);
    BoardActions::get().addEventListener(GameEvent::TILE_DISABLE, rt::Callback(this, &Tile::onGameEvent));
    BoardActions::get().addEventListener(GameEvent::TILE_ENABLE, rt::Callback(this, &Tile::onGameEvent));
    BoardActions::get().addEventListener(GameEvent::BLOCKER_SMOKE_RESET, rt::Callback(this, &Tile::onGameEvent));
    // Records that the three board listeners are attached, so destroy and the destructor between
    // them remove them once.
    subscribed_ = true;
}

Tile::~Tile() {
    // The callbacks are bound to this tile, so they must not stay in BoardActions once the tile is
    // gone.
    if (subscribed_) {
        BoardActions::get().removeEventListener(GameEvent::TILE_DISABLE, rt::Callback(this, &Tile::onGameEvent));
        BoardActions::get().removeEventListener(GameEvent::TILE_ENABLE, rt::Callback(this, &Tile::onGameEvent));
        BoardActions::get().removeEventListener(GameEvent::BLOCKER_SMOKE_RESET, rt::Callback(this, &Tile::onGameEvent));
    }
}

void Tile::setType(TileKind type) {
    type_ = type;
    if (type == TileKind::Blank)
        disable();
    else
        enable();
    // The new kind's own skin is drawn next, so a hint shown before ends here.
    hinted_ = false;
    drawSkin(listEntry("TileSkins", kindCode(type)));
}

void Tile::setBlocker(std::shared_ptr<Blocker> blocker) {
    if (!blocker && blocker_ && blocker_->parent()) blocker_->parent()->removeChild(blocker_.get());
    blocker_ = std::move(blocker);
    // A change of blocker leaves the cell open to input unless it is blank; blank cells stay
    // closed.
    if (type_ != TileKind::Blank) enable();
}

void Tile::enable() {
    // Repeated calls change nothing, so board-wide switches may reach a cell that is already in
    // the wanted state.
    if (inputEnabled_) return;
    inputEnabled_ = true;
    setMouseEnabled(true);
}

void Tile::disable() {
    if (!inputEnabled_) return;
    inputEnabled_ = false;
    setMouseEnabled(false);
}

// Turning the hint off draws the skin of the current kind again, so no earlier skin has to be
// remembered.
void Tile::toggleHint(bool on) {
    hinted_ = on;
    drawSkin(on ? std::string("HighlightedTile") : listEntry("TileSkins", kindCode(type_)));
}

void Tile::setDelay(int delay) {
    delay_ = delay;
    frame_ = 0;
}

int Tile::getNextBlitCurrentFrame(const std::string&, int totalFrames) {
    // Advances one frame when the counter equals the delay exactly. With delay 4, speed 2 and a
    // counter at 0, two calls raise it to 4 and the third moves to the next frame; after that
    // every second call does.
    if (stepCounter_ == delay_) {
        stepCounter_ = 0;
        ++frame_;
        // Holds the last frame instead of starting over.
        if (frame_ >= totalFrames) frame_ = totalFrames - 1;
    }
    stepCounter_ += LevelConfig::current().blitMainSpeed;
    return frame_;
}

void Tile::destroy() {
    disable();
    removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &Tile::onPress);
    removeEventListener(rt::MouseEvent::MOUSE_OVER, this, &Tile::onOver);
    removeEventListener(rt::MouseEvent::MOUSE_UP, this, &Tile::onUp);
    if (subscribed_) {
        BoardActions::get().removeEventListener(GameEvent::TILE_DISABLE, rt::Callback(this, &Tile::onGameEvent));
        BoardActions::get().removeEventListener(GameEvent::TILE_ENABLE, rt::Callback(this, &Tile::onGameEvent));
        BoardActions::get().removeEventListener(GameEvent::BLOCKER_SMOKE_RESET, rt::Callback(this, &Tile::onGameEvent));
        // Tells the destructor that the board listeners are already gone.
        subscribed_ = false;
    }
    // The blocker may hang under another parent than this tile, so it is removed through whatever
    // parent it has.
    if (blocker_ && blocker_->parent()) blocker_->parent()->removeChild(blocker_.get());
    blocker_.reset();
    if (skin_ && skin_->parent()) removeChild(skin_.get());
    skin_.reset();
}

void Tile::describe(rt::Description& d) const {
    rt::Sprite::describe(d);
    d.extra.emplace_back("col", std::to_string(col));
    d.extra.emplace_back("row", std::to_string(row));
    d.extra.emplace_back("type", std::to_string(kindCode(type_)));
}

void Tile::drawSkin(const std::string& assetName) {
    auto* game = References::gameScreen;
    // Without a game screen or a name the data is null, and replaceSkin then takes the old skin
    // away and shows none.
    replaceSkin(*this, skin_, (game && !assetName.empty()) ? game->getScaledAsset(assetName) : nullptr);
}

void Tile::onGameEvent(rt::Event& e) {
    // Every cell hears every switch of the board's input: compared as
    // strings, the types differ in length already.
    static const std::string disableType = GameEvent::TILE_DISABLE, enableType = GameEvent::TILE_ENABLE,
                             smokeResetType = GameEvent::BLOCKER_SMOKE_RESET;
    const std::string& type = e.type();
    if (type == disableType) {
        disable();
    } else if (type == enableType) {
        // A board-wide enable must not open blank cells, which setType closed.
        if (type_ != TileKind::Blank) enable();
    } else if (type == smokeResetType) {
        // Clears the mark on smoke blockers alone; cells without a blocker or with another kind
        // ignore the event.
        if (blocker_ && isSmoke(blocker_->type())) blocker_->isSetOnThisDestroy = false;
    }
}

void Tile::onPress(rt::Event&) {
    // The listener stays attached while input is off, so this test is what keeps a disabled cell
    // from reporting presses.
    if (inputEnabled_) BoardActions::get().onTilePress(col, row);
}
void Tile::onOver(rt::Event&) {
    if (inputEnabled_) BoardActions::get().onTileOver(col, row);
}
void Tile::onUp(rt::Event&) {
    if (inputEnabled_) BoardActions::get().onTileUp(col, row);
}

} // namespace quarklab
