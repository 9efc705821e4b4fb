/*
 * Lets the engine's static state go in a fixed order: the managers first, then the run-time model
 * and the shared references.
 */
#include "subApplications/quarklab/managers/EngineState.hpp"

#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/managers/AtomSynthesizer.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/ScoreManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/managers/TileManager.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

void releaseEngineState() {
    GameManager::reset();  // with the mover's timers and the effect canvas
    GameManager::releaseDispatcher();
    SoundManager::reset();
    ScoreManager::reset();
    AtomSynthesizer::reset();
    // Zeroed by hand, so that a count from the last game does not carry into a later start.
    TileManager::radiationCount = 0;
    DataModel::release();
    References::release();
}

} // namespace quarklab
