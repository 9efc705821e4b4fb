#pragma once
// The three booster slots of the number panel.

#include <memory>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "subApplications/quarklab/app/game/GameContext.hpp"

namespace quarklab {

class BoosterDock : public rt::Sprite {
public:
    static constexpr int SLOTS = 3;
    explicit BoosterDock(const GameContext& context);
    // The slot sprite 0..2; null outside.
    std::shared_ptr<rt::Sprite> getBoosterClip(int index) const;

private:
    std::vector<std::shared_ptr<rt::Sprite>> boosters_;
};

} // namespace quarklab
