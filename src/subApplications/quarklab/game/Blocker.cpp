/*
 * Records a blocker's kind and swaps its skin for the BlockerSkins entry one below the kind's
 * number, so number 1 takes entry 0.
 */
#include "subApplications/quarklab/game/Blocker.hpp"

#include "subApplications/quarklab/game/Skins.hpp"
#include "subApplications/quarklab/interaces/IGameApplication.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using skins::listEntry;
using skins::replaceSkin;

void Blocker::setType(BlockerKind type) {
    type_ = type;
    auto* game = References::gameScreen;
    replaceSkin(*this, skin_, game ? game->getAsset(listEntry("BlockerSkins", kindCode(type) - 1)) : nullptr);
}

} // namespace quarklab
