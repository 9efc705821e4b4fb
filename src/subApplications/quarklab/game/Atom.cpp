/*
 * Gives a board piece its type, its skin bitmap and the groups it belongs to. Setting the type
 * redraws the skin: the type indexes the configuration's "AtomDetails", and the skin name found
 * there fetches a scaled bitmap from the game screen. destroy undoes this and clears the piece's
 * fall and destroy state.
 */
#include "subApplications/quarklab/game/Atom.hpp"

#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/Skins.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/data/GameInfo.hpp"
#include "subApplications/quarklab/game/BoardActions.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using skins::listEntry;
using skins::replaceSkin;

Atom::Atom() {
    setMouseEnabled(false);
    setMouseChildren(false);
    setCacheAsBitmap(true);
}

void Atom::setType(int type) {
    type_ = type;
    drawSkin();
}

// A group equal to one already held is ignored, so each is listed once.
void Atom::addGroup(const Group& group) {
    for (const auto& g : groups_)
        if (g == group) return;
    groups_.push_back(group);
}

void Atom::destroy(bool willExitApp) {
    groups_.clear();
    if (skin_) {
        // The pixels are disposed only when the application exits; otherwise just this piece's
        // hold on them ends.
        if (willExitApp && skin_->bitmapData()) skin_->bitmapData()->dispose();
        // The skin leaves the display list before reset, as removeChild needs the live pointer.
        if (skin_->parent()) removeChild(skin_.get());
        skin_.reset();
    }
    destination.reset();
    destroyTile.reset();
    destroyType.clear();
    mapData.reset();
    fallXStart = fallXEnd = fallYStart = fallYEnd = 0;
}

// A piece is a flask when its type matches a flask goal of the current level; with no level state
// the answer is false.
bool Atom::isDropper(const Atom& atom) {
    const GameInfo* info = BoardActions::get().gameInfo();
    if (!info) return false;
    for (const auto& d : info->dropers)
        if (d->typeIndex() == atom.type()) return true;
    return false;
}

void Atom::drawSkin() {
    auto* game = References::gameScreen;
    // Without a game screen the type is already stored, but the old skin and skinName_ stay.
    if (!game) return;
    const auto& details = Config::get("AtomDetails");
    std::string skin;
    if (details.is_array() && type_ >= 0 && type_ < static_cast<int>(details.size())) {
        const auto& e = details[static_cast<std::size_t>(type_)];
        if (e.is_object())
            if (auto it = e.find("skin"); it != e.end() && it->is_string()) skin = it->get<std::string>();
    }
    skinName_ = skin;
    // A type outside the list, or an entry without a skin text, ends up here with an empty name
    // and passes a null bitmap.
    setSkinBitmap(skin.empty() ? nullptr : game->getScaledAsset(skin));
}

void Atom::describe(rt::Description& d) const {
    rt::Sprite::describe(d);
    const std::string engineClass = className();
    // The skin name takes the place of the class name in the description, so the real class is
    // kept under "piece".
    if (!skinName_.empty()) d.className = skinName_;
    d.extra.emplace_back("piece", engineClass);
    d.extra.emplace_back("col", std::to_string(col));
    d.extra.emplace_back("row", std::to_string(row));
}

void Atom::setSkinBitmap(std::shared_ptr<rt::BitmapData> data) { replaceSkin(*this, skin_, std::move(data), 0); }

} // namespace quarklab
