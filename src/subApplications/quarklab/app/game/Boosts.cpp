/*
 * Keeps one button per booster name in a static map, so that the buttons outlive the screens that
 * show them until the map is cleared.
 */
#include "subApplications/quarklab/app/game/Boosts.hpp"

namespace quarklab {

std::map<std::string, std::shared_ptr<Boost>>& Boosts::buttons() {
    static std::map<std::string, std::shared_ptr<Boost>> all;
    return all;
}

std::shared_ptr<Boost> Boosts::getBoostSprite(const std::string& name, const GameContext& context) {
    auto& all = buttons();
    auto it = all.find(name);
    // A button already made is returned as it is, and the context passed with this call goes
    // unused.
    if (it != all.end()) return it->second;
    auto button = std::make_shared<Boost>(name, context);
    all.emplace(name, button);
    return button;
}

void Boosts::markBoostsActive(const std::string& notThisOne) {
    for (auto& [name, button] : buttons()) {
        button->updateQuantityText();
        if (notThisOne.empty() || notThisOne != name) button->turnOn(false);
    }
}

} // namespace quarklab
