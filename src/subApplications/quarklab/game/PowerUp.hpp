#pragma once
// Power-ups: special pieces that fire when a destroy batch holding them
// starts. The kind is a PowerUpType bit (or a combined ComboType role).

#include <functional>
#include <vector>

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
    // A combined role: written without redrawing the piece.
    void setComboType(int code) { powerType_ = code; }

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

    int powerType_ = 0;
    std::shared_ptr<rt::Bitmap> overlay_;
};

class BlastPowerUp : public PowerUp {
public:
    std::string className() const override { return "BlastPowerUp"; }
};

// The area routines shared by the unstable piece and the singularity.
class ExplodingPowerUp : public PowerUp {
public:
    // Accepts the piece at the cell into the list (inside the board, ready,
    // not in the list yet, not a flask) with the power-up reason.
    static bool addAtomToDestroyList(int col, int row, AtomList& list);
    static int destroyAoEAtomsDiagonal(int col, int row, AtomList& list);
    static int destroyAoEAtomsOrthogonal(int col, int row, AtomList& list);
    // Diagonals, orthogonals, then the piece's own cell.
    static int destroyAoEAtoms(const Atom& atom, AtomList& list);
};

// The entries a combination puts into the conversion queue.
using QueueList = std::vector<AtomList>;

class UnstablePowerUp : public ExplodingPowerUp {
public:
    AtomList getDestroyAtoms() override;
    // Blast + unstable: the carrier's diagonals; the converted blasts form
    // one entry of the queue list.
    static void getBlastComboAtoms(PowerUp& carrier, AtomList& destroy, QueueList& queue);
    // Unstable + unstable: the square; one entry per converted piece.
    static void getDestroyAtomsFromUnstableCombo(PowerUp& carrier, AtomList& destroy, QueueList& queue);
    // A converted unstable piece: its 3x3 block.
    static void getDestroyAtomsFromConvert(PowerUp& piece, AtomList& destroy);
    std::string className() const override { return "UnstablePowerUp"; }
};

class SingularityPowerUp : public ExplodingPowerUp {
public:
    SingularityPowerUp();
    // The colour it destroys; the singularity type while none is chosen.
    int singularityType = 0;
    AtomList getDestroyAtoms() override;
    std::string className() const override { return "SingularityPowerUp"; }

    static void getBlastComboAtoms(SingularityPowerUp& singularity, AtomList& destroy, QueueList& queue);
    static void getUnstableComboAtoms(SingularityPowerUp& singularity, AtomList& destroy, QueueList& queue,
                                      PowerUp& partner);
    static void getSingularityComboAtoms(PowerUp& carrier, AtomList& gravitation, const AtomPtr& partner);
    static void getDestroyAtomsFromBlastCombo(PowerUp& singularity, AtomList& destroy);
    static void getDestroyAtomsFromUnstableCombo(PowerUp& singularity, AtomList& destroy);
    static void getDestroyAtomsFromSingularityCombo(PowerUp& carrier, AtomList& destroy);
};

} // namespace quarklab
