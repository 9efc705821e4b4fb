/*
 * Spends in-game boosters through hooks filled in from outside, and takes the remaining lives from
 * an inventory list. Hooks are tested before use, so an unset one is passed over.
 */
#include "subApplications/quarklab/data/PlayerInfo.hpp"

#include "subApplications/quarklab/data/DataModel.hpp"

namespace quarklab {

constinit PlayerInfo::Engine PlayerInfo::engine;

void PlayerInfo::decreaseBoost(const std::string& item) {
    // Tested here as well as in spend, so that an item without a button triggers no sound or mode
    // reset.
    if (!hooks.hasBoostButton || !hooks.hasBoostButton(item)) return;
    if (engine.boostUsed) engine.boostUsed();
    spend(item);
}

void PlayerInfo::spend(const std::string& item) {
    if (!hooks.hasBoostButton || !hooks.hasBoostButton(item)) return;
    if (hooks.consume) hooks.consume(useItemSuccess, item);
    else useItemSuccess(Json::object());
    if (hooks.markBoostsActive) hooks.markBoostsActive();
}

void PlayerInfo::useItemSuccess(const Json&) {
    if (engine.resume) engine.resume();
}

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
