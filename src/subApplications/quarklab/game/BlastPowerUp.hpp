#pragma once
// A blast: it sweeps its row or column when it fires.

#include "subApplications/quarklab/game/PowerUp.hpp"

namespace quarklab {

class BlastPowerUp : public PowerUp {
public:
    std::string className() const override { return "BlastPowerUp"; }
};

} // namespace quarklab
