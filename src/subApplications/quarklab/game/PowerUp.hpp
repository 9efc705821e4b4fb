#pragma once
// Power-ups: special pieces that fire when a destroy batch holding them
// starts. The kind is a PowerUpKind bit (or a combined role).

#include <functional>
#include <optional>
#include <vector>

#include "subApplications/quarklab/game/Atom.hpp"

namespace quarklab {

class PowerUp : public Atom {
public:
    PowerUp() = default;

    // A power-up does not redraw on a change of type.
    void setType(int type) override { type_ = type; }
    void setReady(bool ready) override { ready_ = ready; }

    PowerUpKind powerType() const override { return powerType_; }
    // Writing draws the power-up's skin.
    void setPowerType(PowerUpKind powerType);
    // A combined role: written without redrawing the piece.
    void setComboType(PowerUpKind role) { powerType_ = role; }

    // The colour the piece had before it became a singularity.
    int originalAtomType = -1;
    // The power-up this one leaves in its place when it is destroyed.
    std::optional<PowerUpKind> secondaryType;
    bool queued = false;
    bool triggered = false;
    bool hasTriggered() const { return triggered; }
    // A combined singularity: the pieces that have arrived on it.
    AtomList gravitatedAtoms;
    // A combined singularity: what it destroys once the pull has ended.
    std::function<AtomList(PowerUp&)> singularityComboAtoms;

    std::string className() const override { return "PowerUp"; }

    // The overlay of the power type laid over the colour skin (blasts and
    // unstable pieces), when the effect player has one.
    const std::shared_ptr<rt::Bitmap>& staticGraphic() const { return overlay_; }
    void setStaticGraphicVisibility(bool visible) {
        if (overlay_) overlay_->setVisible(visible);
    }

    // The pieces this power-up destroys when it fires alone (none for a
    // blast, which sweeps instead); adds the trigger score and hits the smoke
    // around it.
    virtual AtomList getDestroyAtoms() { return {}; }

    // The pair rule on the swapped pieces (pressed piece first): the pieces
    // to destroy at once.
    static AtomList processPowerUps(const AtomList& atoms);
    static void setAtomQueueProp(const AtomList& atoms, bool queued);

protected:
    void drawSkin() override;

    PowerUpKind powerType_ = PowerUpKind::None;
    std::shared_ptr<rt::Bitmap> overlay_;
};

} // namespace quarklab
