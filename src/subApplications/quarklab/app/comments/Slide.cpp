/*
 * Moves an object by a chain of single timers. Each step works out the position from the time
 * passed since start(), not from the number of steps, so late timers do not lengthen the slide. An
 * object of this class runs one slide at a time: a new start() drops the old one and its end
 * action.
 */
#include "subApplications/quarklab/app/comments/Slide.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/DisplayObject.hpp"

namespace quarklab {

namespace {
constexpr std::int64_t kStepMs = 16;
}

double ease(const std::string& curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (curve == "easeIn") return t * t;
    if (curve == "easeOut") return t * (2 - t);
    // The two halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    if (curve == "easeInOut") return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    return t;
}

void Slide::start(std::shared_ptr<rt::DisplayObject> target, double toY, double seconds, const std::string& curve,
                  std::function<void()> done) {
    cancel();
    if (!target) return;
    target_ = std::move(target);
    fromY_ = target_->y();
    toY_ = toY;
    curve_ = curve;
    done_ = std::move(done);
    loop_ = &rt::EventLoop::current();
    loopLife_ = loop_->watch();
    startMs_ = loop_->now();
    lengthMs_ = std::max<std::int64_t>(0, std::llround(seconds * 1000));
    pending_ = loop_->callLater(std::min(kStepMs, lengthMs_), [this] { step(); });
}

void Slide::cancel() {
    if (pending_ && loop_ && loopLife_.alive()) loop_->cancel(pending_);
    pending_ = 0;
    done_ = nullptr;
    target_.reset();
}

void Slide::step() {
    pending_ = 0;
    const std::int64_t elapsed = loop_->now() - startMs_;
    const double t = lengthMs_ > 0 ? static_cast<double>(elapsed) / static_cast<double>(lengthMs_) : 1.0;
    if (t >= 1.0) {
        target_->setY(toY_);
        // The state is cleared before the action runs, because the action may start this slide
        // again and a later reset would wipe the new run.
        auto done = std::move(done_);
        done_ = nullptr;
        target_.reset();
        if (done) done();
        return;
    }
    target_->setY(fromY_ + (toY_ - fromY_) * ease(curve_, t));
    pending_ = loop_->callLater(std::min(kStepMs, lengthMs_ - elapsed), [this] { step(); });
}

} // namespace quarklab
