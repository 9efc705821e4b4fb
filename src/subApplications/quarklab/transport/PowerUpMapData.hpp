#pragma once
// The record of one line blast sweep: its cell, direction, the timer tick
// count at its start and, for a vertical sweep, the pieces it hit.

#include <functional>
#include <memory>

#include "subApplications/quarklab/game/Atom.hpp"

namespace rt {
class Timer;
}

namespace quarklab {

struct PowerUpMapData {
    int col = 0;
    int row = 0;
    bool horizontal = true;  // type BLAST_HORIZONTAL, else BLAST_VERTICAL
    bool isBaseScoreSet = false;
    int startCount = 0;
    bool hasStopped = false;
    AtomList atoms;            // vertical: the pieces hit, in order of hitting
    int currentAtomCount = 0;  // vertical: hit pieces whose destroy batch ended
    // Detaches the sweep's step from its timer (set by whoever attached it).
    std::function<void()> detach = [] {};
};

} // namespace quarklab
