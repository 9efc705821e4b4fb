#pragma once
// The unstable piece: it destroys the area around it.

#include "subApplications/quarklab/game/ExplodingPowerUp.hpp"

namespace quarklab {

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

} // namespace quarklab
