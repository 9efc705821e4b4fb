#pragma once
// One animation batch: pieces that move together under one kind from one
// start time, stepped by the shared animation timer.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/events/Callback.hpp"
#include "subApplications/quarklab/constants/Types.hpp"
#include "subApplications/quarklab/game/Atom.hpp"

namespace rt {
class Timer;
}

namespace quarklab {

class AnimationMapData : public std::enable_shared_from_this<AnimationMapData> {
public:
    // Does not start anything; start() runs the kind's start effects and
    // attaches the step when the list is not empty.
    AnimationMapData(MoveKind type, AtomList atoms, std::int64_t startTime, rt::Timer* timer);
    ~AnimationMapData();

    void start();
    // Detaches the step from the timer.
    void destroy();

    MoveKind type() const { return _type; }
    AtomList& atoms() { return _atoms; }
    const AtomList& fallAtoms() const { return _fallAtoms; }
    std::int64_t startTime() const { return _startTime; }
    bool attached() const { return attached_; }

private:
    void onTick(rt::Event&);
    void destroyStep(double now);
    void fallStep(double now);
    void gravitateStep(double now);
    void swapStep(double now);

    MoveKind _type;
    AtomList _atoms;
    AtomList _fallAtoms;
    std::int64_t _startTime;
    rt::Timer* _timer;
    rt::Callback listener_;
    bool attached_ = false;
};

} // namespace quarklab
