#pragma once
// The engine's one motion driver: animation batches on a shared 33 ms
// timer, the blast sweeps on two timers of their own, and the one report of
// every end to the move cycle (GameManager::onBatchEnd).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/loop/Timer.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/Atom.hpp"
#include "subApplications/quarklab/transport/AnimationMapData.hpp"
#include "subApplications/quarklab/transport/PowerUpMapData.hpp"

namespace quarklab {

class PowerUp;


class AtomMover {
public:
    static constexpr int ANIMATION_PERIOD_MS = 33;

    // Every end of a batch or sweep goes to GameManager::onBatchEnd; until
    // the engine's set-up (or after reset) only as BatchEnd::Idle.
    static void init(bool reportToEngine = true);
    static void animateAtoms(MoveKind kind, AtomList atoms);
    // Fires a power-up by its power type. Power-ups and their sweeps plug in
    // through firePowerUp; without a handler a power-up fires nothing.
    static void animatePowerUp(PowerUp& powerUp);
    static std::function<void(PowerUp&)> firePowerUp;
    // Starts the sweep (or, for a combined blast, both sweeps) of a blast.
    static void startBlastRoutine(PowerUp& powerUp);
    // One tick of a sweep: the pieces at its distance, scores, smoke, stop.
    static void onAtomBlastTime(PowerUpMapData& sweep, rt::Timer& timer);

    static bool isCascadingDone();
    static void markAsAnimating(Atom& a) { a.setReady(false); }
    static void markAsReady(Atom& a) { a.setReady(true); }

    static void onSwapComplete(AnimationMapData& batch);
    static void onDestroyComplete(AnimationMapData& batch);
    static void onFallComplete(AnimationMapData& batch);
    static void onGravitateComplete(AnimationMapData& batch, Atom& destination);
    static void onContinueDestroyComplete(PowerUpMapData& sweep, AnimationMapData* batch);
    static void onAnimationComplete(AnimationMapData& batch);
    static void stopAnimating();

    static std::vector<std::shared_ptr<AnimationMapData>> _animationMaps;
    static std::vector<std::shared_ptr<PowerUpMapData>> _blastMapsH;
    static std::vector<std::shared_ptr<PowerUpMapData>> _blastMapsV;
    static std::unique_ptr<rt::Timer> _animationTimer;
    static std::unique_ptr<rt::Timer> _blastTimerH;
    static std::unique_ptr<rt::Timer> _blastTimerV;

    // Drops the timers (tests and the simulator start from nothing).
    static void reset();

private:
    static void report(BatchEnd what, AtomList& atoms, MoveKind kind);

    static bool _reportToEngine;
};

} // namespace quarklab
