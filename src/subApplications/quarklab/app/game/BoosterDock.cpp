/*
 * Lays out a row of slot sprites, each holding the same blank picture, and hands a slot out by
 * index so that a booster button can be placed in it.
 */
#include "subApplications/quarklab/app/game/BoosterDock.hpp"

#include "runtime/display/Bitmap.hpp"

namespace quarklab {

BoosterDock::BoosterDock(const GameContext& context) {
    setName("boosterDock");
    auto pixels = context.scaledPicture ? context.scaledPicture("BlankBooster", true) : nullptr;
    for (int i = 0; i < SLOTS; ++i) {
        auto slot = std::make_shared<rt::Sprite>();
        slot->setName("boosterSlot" + std::to_string(i));
        auto blank = std::make_shared<rt::Bitmap>(pixels, true); // one picture shared by the three
        slot->addChild(blank);
        // The slots sit edge to edge: with a blank 60 wide they start at 0, 60 and 120.
        slot->setX(i * blank->width());
        addChild(slot);
        boosters_.push_back(slot);
    }
}

std::shared_ptr<rt::Sprite> BoosterDock::getBoosterClip(int index) const {
    if (index < 0 || index >= static_cast<int>(boosters_.size())) return nullptr;
    return boosters_[static_cast<std::size_t>(index)];
}

} // namespace quarklab
