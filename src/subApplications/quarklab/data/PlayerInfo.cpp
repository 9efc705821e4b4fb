#include "subApplications/quarklab/data/PlayerInfo.hpp"

#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"

namespace quarklab {

void PlayerInfo::decreaseBoost(const std::string& item) {
    if (!hooks.hasBoostButton || !hooks.hasBoostButton(item)) return;
    SoundManager::playSound("boostUsed");
    GameManager::boosterMode = BoosterMode::Normal;
    spend(item);
}

void PlayerInfo::spend(const std::string& item) {
    if (!hooks.hasBoostButton || !hooks.hasBoostButton(item)) return;
    if (hooks.consume) hooks.consume(useItemSuccess, item);
    else useItemSuccess(Json::object());
    if (hooks.markBoostsActive) hooks.markBoostsActive();
}

void PlayerInfo::useItemSuccess(const Json&) { GameManager::pause(false); }

void PlayerInfo::initInventory(const Json& list) {
    if (!list.is_object()) return;
    for (const auto& [classId, name] : DataModel::CLASS_IDS) {
        if (name != "Lives") continue;
        auto it = list.find(classId);
        if (it == list.end() || !it->is_object()) continue;
        const auto& quantity = it->value("quantity", Json());
        if (quantity.is_number()) DataModel::setLivesRemaining(static_cast<int>(quantity.get<double>()));
    }
}

} // namespace quarklab
