/*
 * Wraps a platform timer and announces its operations, ticks and completion as service events.
 * Reset, stop and changes of interval or repeat count go through clearTimer(), which replaces the
 * timer with a fresh one that waits for startTimer(); pausing keeps the same timer. Listeners run
 * inside raise() and may call back into the object, so destroyed_ is checked at the start of the
 * operations.
 */
#include "services/timerService/TimerObject.hpp"

#include <algorithm>
#include <limits>

#include "services/timerService/events/TimerServiceEvent.hpp"

namespace services::timerService {

using events::TimerServiceEvent;

// The duration is a number of ticks, not a time: interval 1000 with repeat count 5 completes after
// about five seconds. The loop is held by plain pointer and must outlive this object.
TimerObject::TimerObject(core::ICore* core, std::string serviceName, std::uint32_t repeatCount,
                         std::uint32_t interval, rt::EventLoop* loop)
    : ServiceObjectBase(core, std::move(serviceName)),
      loop_(loop ? loop : &rt::EventLoop::current()),
      interval_(interval),
      duration_(repeatCount) {
    buildTimer();
}

TimerObject::~TimerObject() = default;

void TimerObject::raise(const char* eventText) {
    TimerServiceEvent event(coreReference(), serviceName(), eventText, this, uniqueIdentifier(), viewID());
    dispatchEvent(event);
}

void TimerObject::buildTimer() {
    if (destroyed_) return;
    // The platform timer counts with a signed int; larger repeat counts
    // are beyond any run's reach anyway.
    const int repeat = static_cast<int>(std::min<std::uint32_t>(duration_, std::numeric_limits<int>::max()));
    // Example: a repeat count of 4000000000 is passed on as 2147483647, while duration() still
    // reports the full value.
    timer_ = std::make_unique<rt::Timer>(static_cast<double>(interval_), repeat, loop_);
    timer_->addEventListener(rt::TimerEvent::TIMER, this, &TimerObject::onTick);
    timer_->addEventListener(rt::TimerEvent::TIMER_COMPLETE, this, &TimerObject::onComplete);
    // Raised again on each rebuild, so setInterval() also produces a "ready".
    raise(TimerServiceEvent::TIMER_READY);
}

void TimerObject::dropTimer() {
    // Destroying the timer stops it and takes its listeners with it; this
    // is safe also from inside one of its own ticks.
    timer_.reset();
}

std::uint32_t TimerObject::currentTimerCount() const {
    return timer_ ? static_cast<std::uint32_t>(timer_->currentCount()) : 0;
}

bool TimerObject::isTimerRunning() const { return paused_ || (timer_ && timer_->running()); }

void TimerObject::startTimer() {
    if (destroyed_) return;
    if (timer_) timer_->start();
    paused_ = false;
    raise(TimerServiceEvent::TIMER_STARTED);
}

// Works as a toggle: a call while paused starts the timer. As the object begins paused, the first
// call on a new one starts it too.
void TimerObject::pauseTimer() {
    if (destroyed_) return;
    if (paused_) {
        startTimer();
        return;
    }
    paused_ = true;
    if (timer_) timer_->stop();
    raise(TimerServiceEvent::TIMER_PAUSED);
}

void TimerObject::stopTimer() {
    // Ignored while paused, which includes an object that was not started yet.
    if (destroyed_ || paused_) return;
    if (timer_) timer_->stop();
    resetTimer();
    // Listeners hear reset, ready, then stopped. One of the first two may have destroyed the
    // object, hence the second check.
    if (!destroyed_) raise(TimerServiceEvent::TIMER_STOPPED);
}

void TimerObject::resetTimer() {
    if (destroyed_) return;
    if (timer_) timer_->reset();
    paused_ = false;
    raise(TimerServiceEvent::TIMER_RESET);
    // If a listener of the reset event destroyed the object, clearTimer() sees the flag and builds
    // nothing.
    clearTimer();
}

void TimerObject::clearTimer() {
    if (destroyed_) return;
    dropTimer();
    buildTimer();
}

void TimerObject::setDuration(std::uint32_t repeatCount) {
    if (destroyed_) return;
    duration_ = repeatCount;
    // The platform timer gets its values when it is built, so a new value needs a rebuild.
    // Counting starts over and waits for startTimer().
    clearTimer();
}

void TimerObject::setInterval(std::uint32_t milliseconds) {
    if (destroyed_) return;
    interval_ = milliseconds;
    clearTimer();
}

void TimerObject::destroy() {
    if (destroyed_) return;
    // Marked first, so that a listener of "timerDestroyed" that destroys the
    // object again does nothing.
    destroyed_ = true;
    // Raised before the timer is dropped, so listeners can still read the final count.
    raise(TimerServiceEvent::TIMER_DESTROYED);
    dropTimer();
}

// Nothing touches the timer after the raise, since a listener may have replaced or dropped it.
void TimerObject::onTick(rt::TimerEvent&) { raise(TimerServiceEvent::TIMER_TIME); }

void TimerObject::onComplete(rt::TimerEvent&) { raise(TimerServiceEvent::TIMER_COMPLETE); }

} // namespace services::timerService
