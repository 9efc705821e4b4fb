#pragma once
// The booster buttons of the run by booster name.

#include <map>
#include <memory>
#include <string>

#include "subApplications/quarklab/app/game/Boost.hpp"

namespace quarklab {

struct GameContext;

// The booster buttons of the run, made on first request and kept.
class Boosts {
public:
    static std::shared_ptr<Boost> getBoostSprite(const std::string& name, const GameContext& context);
    static bool has(const std::string& name) { return buttons().count(name) > 0; }
    // Every button shows its live count (enabled above 0, else disabled);
    // every button but `notThisOne` is turned off.
    static void markBoostsActive(const std::string& notThisOne = "");
    // Drops every button (a new run, tests).
    static void reset() { buttons().clear(); }
    static std::map<std::string, std::shared_ptr<Boost>>& buttons();
};

} // namespace quarklab
