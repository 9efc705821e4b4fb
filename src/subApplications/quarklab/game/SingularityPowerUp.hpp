#pragma once
// The singularity: it destroys every piece of one colour.

#include "subApplications/quarklab/game/ExplodingPowerUp.hpp"

namespace quarklab {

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
