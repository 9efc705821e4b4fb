#pragma once
// Power-ups: special pieces that fire when a destroy batch holding them
// starts. The kind is a PowerUpType bit (or a combined ComboType role).

#include <functional>

#include "subApplications/quarklab/game/Atom.hpp"

namespace quarklab {

class PowerUp : public Atom {
public:
    PowerUp() = default;

    // A power-up does not redraw on a change of type.
    void setType(int type) override { type_ = type; }
    void setReady(bool ready) override { ready_ = ready; }

    int powerType() const override { return powerType_; }
    // Writing draws the power-up's skin.
    void setPowerType(int powerType);

    // The colour the piece had before it became a singularity.
    int originalAtomType = -1;
    int secondaryType = -1;  // -1 = none
    bool queued = false;
    bool triggered = false;
    bool hasTriggered() const { return triggered; }
    // A combined singularity: the pieces that have arrived on it.
    AtomList gravitatedAtoms;
    // A combined singularity: what it destroys once the pull has ended.
    std::function<AtomList(PowerUp&)> singularityComboAtoms;

    std::string className() const override { return "PowerUp"; }

protected:
    void drawSkin() override;

    int powerType_ = 0;
};

class BlastPowerUp : public PowerUp {
public:
    std::string className() const override { return "BlastPowerUp"; }
};

class UnstablePowerUp : public PowerUp {
public:
    std::string className() const override { return "UnstablePowerUp"; }
};

class SingularityPowerUp : public PowerUp {
public:
    std::string className() const override { return "SingularityPowerUp"; }
};

} // namespace quarklab
