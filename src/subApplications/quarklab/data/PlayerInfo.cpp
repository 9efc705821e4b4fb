#include "subApplications/quarklab/data/PlayerInfo.hpp"

#include "subApplications/quarklab/constants/AssetName.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"

namespace quarklab {

void PlayerInfo::decreaseBoost(const std::string& name) {
    if (!hooks.hasButton || !hooks.hasButton(name)) return;
    SoundManager::playSound(AssetName::SFX_BOOST_USED);
    GameManager::boosterMode = GameManager::BOOSTER_MODE_NORMAL;
    spend(name);
}

void PlayerInfo::spend(const std::string& name) {
    if (!hooks.hasButton || !hooks.hasButton(name)) return;
    auto resume = [] { GameManager::pause(false); };
    if (hooks.consume)
        hooks.consume(name, resume);
    else
        resume();
    if (hooks.refreshButtons) hooks.refreshButtons();
}

} // namespace quarklab
