#pragma once
// The player's pre-game choices, carried from the level preview into the
// level, and the one way the running game spends an in-game booster. One
// instance lives for the run, handed out by DataModel::getPlayerInfo().

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"

namespace quarklab {

class PlayerInfo {
public:
    using Json = rt::json::Value;
    using Names = std::vector<std::string>;

    // The selected pre-game boosters; none when nothing was selected.
    std::optional<Names> preGameBoosts;
    // The selected friends' bonus items (an empty list when none); the game
    // screen sets it back to none once the bonus is granted.
    std::optional<Names> preGameBonuses;
    // Booster buttons; nothing fills it in this game.
    const std::vector<std::shared_ptr<void>>& boosts() const { return boosts_; }

    // What decreaseBoost reaches; the game screen fills these when it shows
    // its booster buttons. Without `hasBoostButton` no booster is spent.
    struct Hooks {
        std::function<bool(const std::string& item)> hasBoostButton;
        std::function<void(std::function<void(const Json&)> done, const std::string& item)> consume;
        std::function<void()> markBoostsActive;
    };
    Hooks hooks;

    // What spending a booster does to the running engine: the sound
    // "boostUsed" and the board back in normal mode (boostUsed), play
    // resuming (resume). The rules engine fills them when it loads.
    struct Engine {
        void (*boostUsed)() = nullptr;
        void (*resume)() = nullptr;
    };
    static Engine engine;

    // Spends one item of an in-game booster that has a button: the sound
    // "boostUsed", the board back in normal mode, one item used (play
    // resumes when the inventory answers), the buttons refreshed.
    void decreaseBoost(const std::string& item);
    // decreaseBoost without its sound and mode reset, for the board rules,
    // which have done both when they use up an armed booster.
    void spend(const std::string& item);
    // The inventory's answer to decreaseBoost: play resumes.
    static void useItemSuccess(const Json& reply);
    // A map from item class id (text) to {quantity}: the lives entry sets
    // DataModel's remaining lives; other entries are ignored.
    void initInventory(const Json& list);

private:
    std::vector<std::shared_ptr<void>> boosts_;
};

} // namespace quarklab
