// Cells, blockers, pieces, power-ups and flask counters.

#include "subApplications/quarklab/game/Atom.hpp"
#include "subApplications/quarklab/game/Blocker.hpp"
#include "subApplications/quarklab/game/Droper.hpp"
#include "subApplications/quarklab/game/PowerUp.hpp"
#include "subApplications/quarklab/game/Tile.hpp"

#include "runtime/display/MouseEvent.hpp"
#include "runtime/media/BitmapData.hpp"
#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/events/GameEvent.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/managers/BlittingManager.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/transport/PowerUpMapData.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

namespace {

// Entry `index` of a configuration list of texts, or "".
std::string listEntry(const char* key, int index) {
    // An index of -1 must be turned away before the cast to size_t, where it would become a huge
    // number. A missing list and an entry that is not text give the same empty name.
    const auto& list = Config::get(key);
    if (!list.is_array() || index < 0 || index >= static_cast<int>(list.size())) return {};
    const auto& v = list[static_cast<std::size_t>(index)];
    return v.is_string() ? v.get<std::string>() : std::string();
}

// A new bitmap over the pixels, centred on the owner's origin, in place of
// the previous skin. Without pixels (no art, or a name the group lacks) the
// owner shows no skin.
void replaceSkin(rt::Sprite& owner, std::shared_ptr<rt::Bitmap>& skin, std::shared_ptr<rt::BitmapData> data,
                 int index = -1) {
    // Detach first: after the reset this function has no handle left for taking the old bitmap out
    // of the owner.
    if (skin && skin->parent()) owner.removeChild(skin.get());
    skin.reset();
    if (!data) return;
    skin = std::make_shared<rt::Bitmap>(std::move(data), true);
    skin->setX(-skin->width() / 2);
    skin->setY(-skin->height() / 2);
    // Index 0, as Atom::setSkinBitmap passes, puts the skin behind the owner's other children; the
    // default of -1 appends it in front of them.
    if (index >= 0)
        owner.addChildAt(skin, index);
    else
        owner.addChild(skin);
}

} // namespace

// --- Blocker -------------------------------------------------------------------

void Blocker::setType(int type) {
    // Type 1 takes entry 0; type 0 asks for entry -1, for which listEntry gives an empty name.
    type_ = type;
    auto* game = GameManager::_gameScreen;
    replaceSkin(*this, skin_, game ? game->getAsset(listEntry("BlockerSkins", type - 1)) : nullptr);
}

// --- Tile ------------------------------------------------------------------------

Tile::Tile() {
    setMouseChildren(false);
    setMouseEnabled(false);
    // The pointer listeners stay attached; the input state gates them, which
    // is the same to every caller and spares re-registering them at every
    // switch of the board's input.
    addEventListener(rt::MouseEvent::MOUSE_DOWN, this, &Tile::onPress);
    addEventListener(rt::MouseEvent::MOUSE_OVER, this, &Tile::onOver);
    addEventListener(rt::MouseEvent::MOUSE_UP, this, &Tile::onUp);
    // GameManager holds these callbacks outside the tile, and they carry this tile's address, so
    // they must be removed before the tile goes. subscribed_ records that they are still in place.
    GameManager::addEventListener(GameEvent::TILE_DISABLE, rt::Callback(this, &Tile::onGameEvent));
    GameManager::addEventListener(GameEvent::TILE_ENABLE, rt::Callback(this, &Tile::onGameEvent));
    GameManager::addEventListener(GameEvent::BLOCKER_SMOKE_RESET, rt::Callback(this, &Tile::onGameEvent));
    subscribed_ = true;
}

// A tile dropped without destroy() unsubscribes here; after destroy() the flag is false and
// nothing is left to do.
Tile::~Tile() {
    if (subscribed_) {
        GameManager::removeEventListener(GameEvent::TILE_DISABLE, rt::Callback(this, &Tile::onGameEvent));
        GameManager::removeEventListener(GameEvent::TILE_ENABLE, rt::Callback(this, &Tile::onGameEvent));
        GameManager::removeEventListener(GameEvent::BLOCKER_SMOKE_RESET, rt::Callback(this, &Tile::onGameEvent));
    }
}

void Tile::setType(int type) {
    type_ = type;
    // The type decides the input: a blank cell is closed and any other is opened, even if a
    // TILE_DISABLE came before. The hint flag is cleared because the redraw replaces the
    // highlighted skin.
    if (type == TileType::BLANK)
        disable();
    else
        enable();
    hinted_ = false;
    drawSkin(listEntry("TileSkins", type));
}

void Tile::setBlocker(std::shared_ptr<Blocker> blocker) {
    // The blocker may hang under another parent than this tile, so it is detached through its own
    // parent, and before the pointer is overwritten.
    if (!blocker && blocker_ && blocker_->parent()) blocker_->parent()->removeChild(blocker_.get());
    blocker_ = std::move(blocker);
    if (type_ != TileType::BLANK) enable();
}

void Tile::enable() {
    if (inputEnabled_) return;
    inputEnabled_ = true;
    setMouseEnabled(true);
}

void Tile::disable() {
    if (!inputEnabled_) return;
    inputEnabled_ = false;
    setMouseEnabled(false);
}

// Turning the hint off rebuilds the skin from type_, so no copy of the normal skin has to be kept.
void Tile::toggleHint(bool on) {
    hinted_ = on;
    drawSkin(on ? std::string("HighlightedTile") : listEntry("TileSkins", type_));
}

void Tile::setDelay(int delay) {
    delay_ = delay;
    frame_ = 0;
}

// Steps the animation on some calls only. With a delay of 20, MainSpeed 10 and a counter at 0, the
// first two calls return frame 0, the third and fourth frame 1, the fifth frame 2. The counter
// must hit the delay exactly, so frames keep advancing only when the delay is a positive multiple
// of MainSpeed.
int Tile::getNextBlitCurrentFrame(const std::string&, int totalFrames) {
    if (stepCounter_ == delay_) {
        stepCounter_ = 0;
        ++frame_;
        if (frame_ >= totalFrames) frame_ = totalFrames - 1;
    }
    stepCounter_ += static_cast<int>(Config::number("BlitData", "MainSpeed", 10));
    return frame_;
}

void Tile::destroy() {
    disable();
    removeEventListener(rt::MouseEvent::MOUSE_DOWN, this, &Tile::onPress);
    removeEventListener(rt::MouseEvent::MOUSE_OVER, this, &Tile::onOver);
    removeEventListener(rt::MouseEvent::MOUSE_UP, this, &Tile::onUp);
    if (subscribed_) {
        GameManager::removeEventListener(GameEvent::TILE_DISABLE, rt::Callback(this, &Tile::onGameEvent));
        GameManager::removeEventListener(GameEvent::TILE_ENABLE, rt::Callback(this, &Tile::onGameEvent));
        GameManager::removeEventListener(GameEvent::BLOCKER_SMOKE_RESET, rt::Callback(this, &Tile::onGameEvent));
        // Keeps the destructor from removing the same listeners again.
        subscribed_ = false;
    }
    if (blocker_ && blocker_->parent()) blocker_->parent()->removeChild(blocker_.get());
    blocker_.reset();
    if (skin_ && skin_->parent()) removeChild(skin_.get());
    skin_.reset();
}

void Tile::describe(rt::Description& d) const {
    rt::Sprite::describe(d);
    d.extra.emplace_back("col", std::to_string(col));
    d.extra.emplace_back("row", std::to_string(row));
    d.extra.emplace_back("type", std::to_string(type_));
}

void Tile::drawSkin(const std::string& assetName) {
    auto* game = GameManager::_gameScreen;
    replaceSkin(*this, skin_, (game && !assetName.empty()) ? game->getScaledAsset(assetName) : nullptr);
}

void Tile::onGameEvent(rt::Event& e) {
    if (e.type() == GameEvent::TILE_DISABLE) {
        disable();
    } else if (e.type() == GameEvent::TILE_ENABLE) {
        // A board-wide enable must not open blank cells, which setType closed.
        if (type_ != TileType::BLANK) enable();
    } else if (e.type() == GameEvent::BLOCKER_SMOKE_RESET) {
        if (blocker_ && BlockerType::isSmoke(blocker_->type())) blocker_->isSetOnThisDestroy = false;
    }
}

void Tile::onPress(rt::Event&) {
    if (inputEnabled_) GameManager::onTilePress(col, row);
}
void Tile::onOver(rt::Event&) {
    if (inputEnabled_) GameManager::onTileOver(col, row);
}
void Tile::onUp(rt::Event&) {
    if (inputEnabled_) GameManager::onTileUp(col, row);
}

// --- Atom ------------------------------------------------------------------------

Atom::Atom() {
    setMouseEnabled(false);
    setMouseChildren(false);
    setCacheAsBitmap(true);
}

void Atom::setType(int type) {
    type_ = type;
    drawSkin();
}

void Atom::addGroup(const Group& group) {
    // Compares the pointers, so two separate lists with the same pieces both get in.
    for (const auto& g : groups_)
        if (g == group) return;
    groups_.push_back(group);
}

void Atom::destroy(bool willExitApp) {
    // A piece owns its runs and a run owns its pieces; dropping the runs breaks that cycle, which
    // would keep both alive.
    groups_.clear();
    if (skin_) {
        // Disposing reaches any other bitmap over the same data, so outside an application exit
        // only this piece's own bitmap is dropped.
        if (willExitApp && skin_->bitmapData()) skin_->bitmapData()->dispose();
        if (skin_->parent()) removeChild(skin_.get());
        skin_.reset();
    }
    destination.reset();
    destroyTile.reset();
    destroyType.clear();
    mapData.reset();
    fallXStart = fallXEnd = fallYStart = fallYEnd = 0;
}

bool Atom::isDropper(const Atom& atom) {
    const auto& info = GameManager::_gameInfo;
    if (!info) return false;
    for (const auto& d : info->dropers)
        if (d->typeIndex() == atom.type()) return true;
    return false;
}

void Atom::drawSkin() {
    auto* game = GameManager::_gameScreen;
    if (!game) return;
    const auto& details = Config::get("AtomDetails");
    std::string skin;
    if (details.is_array() && type_ >= 0 && type_ < static_cast<int>(details.size())) {
        const auto& e = details[static_cast<std::size_t>(type_)];
        if (e.is_object())
            if (auto it = e.find("skin"); it != e.end() && it->is_string()) skin = it->get<std::string>();
    }
    // Kept even when empty: describe() then leaves the class name alone, and the null bitmap below
    // clears the old skin.
    skinName_ = skin;
    setSkinBitmap(skin.empty() ? nullptr : game->getScaledAsset(skin));
}

void Atom::describe(rt::Description& d) const {
    rt::Sprite::describe(d);
    // className() is virtual, so piece= tells a power-up from a plain piece even though the
    // picture name has taken over d.className.
    const std::string engineClass = className();
    if (!skinName_.empty()) d.className = skinName_;
    d.extra.emplace_back("piece", engineClass);
    d.extra.emplace_back("col", std::to_string(col));
    d.extra.emplace_back("row", std::to_string(row));
}

void Atom::setSkinBitmap(std::shared_ptr<rt::BitmapData> data) { replaceSkin(*this, skin_, std::move(data), 0); }

// --- PowerUp -----------------------------------------------------------------------

void PowerUp::setPowerType(int powerType) {
    // The type has to be set before this call: drawSkin reads type_, and PowerUp::setType stores
    // it without a redraw.
    powerType_ = powerType;
    drawSkin();
}

void PowerUp::drawSkin() {
    auto* game = GameManager::_gameScreen;
    if (!game) return;
    if (overlay_ && overlay_->parent()) removeChild(overlay_.get());
    overlay_.reset();
    const int singularityType = Config::integer("SingularityAtomType", 100);
    if (powerType_ != PowerUpType::SINGULARITY && type_ != singularityType) {
        // A plain piece of its colour under the overlay of its power type.
        Atom::drawSkin();
        if (auto picture = BlittingManager::getStaticGraphic(powerType_)) {
            // Added after the colour skin, so it lies on top; a power type without a picture shows
            // the colour alone.
            overlay_ = std::make_shared<rt::Bitmap>(picture, true);
            overlay_->setX(-overlay_->width() / 2);
            overlay_->setY(-overlay_->height() / 2);
            addChild(overlay_);
            setStaticGraphicVisibility(true);
        }
        return;
    }
    // With the default of 100, type 100 reads entry 0, while a singularity still holding type 3
    // reads entry 3. The key inside the entry ends in the power type's number.
    const int k = type_ == singularityType ? 0 : type_;
    const auto& details = Config::get("PowerUpDetails");
    std::string skin;
    if (details.is_array() && k >= 0 && k < static_cast<int>(details.size())) {
        const auto& e = details[static_cast<std::size_t>(k)];
        const std::string key = std::string(AssetName::PREFIX_POWER_UP_SKIN) + std::to_string(powerType_);
        if (e.is_object())
            if (auto it = e.find(key); it != e.end() && it->is_string()) skin = it->get<std::string>();
    }
    skinName_ = skin;
    setSkinBitmap(skin.empty() ? nullptr : game->getScaledAsset(skin));
}

// --- Droper -------------------------------------------------------------------------

Droper::Droper(const DroperEntry& entry) : type_(entry.type), initialQuantity_(entry.quantity) {
    // The initialiser list has already filled type_ and initialQuantity_, which setQuantity needs
    // for the counter number and the starting amount.
    setQuantity(entry.quantity);
    typeIndex_ = entry.typeIndex;
}

void Droper::setQuantity(int q) {
    quantity_ = q;
    if (auto* screen = GameManager::_gameScreen) (void)screen->setFlaskQuantity(counterNumber(), q, initialQuantity_);
}

int Droper::counterNumber() const {
    // Only the last character counts: a type ending in "2" gives 2, one ending in "12" also gives
    // 2, and an empty text or a final letter gives 0.
    if (type_.empty()) return 0;
    const char c = type_.back();
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

} // namespace quarklab
