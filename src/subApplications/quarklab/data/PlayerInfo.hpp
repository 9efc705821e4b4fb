#pragma once
// The player's choices carried from the level preview into the level (the
// pre-game boosters and the friends' bonus items), and the one way the
// running game spends an in-game booster. One instance per run, made by
// DataModel::init() and handed out by DataModel::getPlayerInfo().

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarklab {

class PlayerInfo {
public:
    // Chosen pre-game boosters; none when nothing was chosen.
    std::optional<std::vector<std::string>> preGameBoosts;
    // Chosen friends' bonus items; none until a preview's Play sets them.
    std::optional<std::vector<std::string>> preGameBonuses;

    // What spending needs of the game (set by the game screen): whether a
    // booster button of that name exists, taking one item from the
    // inventory (`done` runs once it is taken, also when none was left),
    // and refreshing every booster button. Each may be left empty.
    struct Hooks {
        std::function<bool(const std::string& name)> hasButton;
        std::function<void(const std::string& name, std::function<void()> done)> consume;
        std::function<void()> refreshButtons;
    };
    Hooks hooks;

    // Spends one in-game booster: nothing unless it has a button; else the
    // "boostUsed" sound, the board back to its normal mode, then spend().
    void decreaseBoost(const std::string& name);
    // The inventory part of decreaseBoost (the engine has already played
    // the sound and reset the mode): one item taken, play resumed once it
    // is, every button refreshed. Nothing unless it has a button.
    void spend(const std::string& name);
};

} // namespace quarklab
