#include "runtime/loop/Timer.hpp"

#include <cmath>

namespace rt {

Timer::Timer(double delayMs, int repeatCount, EventLoop* loop)
    : loop_(loop ? loop : &EventLoop::current()),
      delay_(delayMs),
      repeat_(repeatCount < 0 ? 0 : repeatCount),
      loopLife_(loop_->watch()) {}

Timer::~Timer() {
    life_.end();
    // A loop that went first took its timers with it.
    if (pending_ && loopLife_) loop_->cancel(pending_);
}

std::int64_t Timer::step() const {
    // A zero or negative delay would spin; the shortest interval is 1 ms.
    const double d = std::isfinite(delay_) ? std::round(delay_) : 1.0;
    return d < 1.0 ? 1 : static_cast<std::int64_t>(d);
}

void Timer::arm() {
    pending_ = loop_->schedule(nextDue_, [this, life = life_.watch()] {
        if (!life) return;
        pending_ = 0;
        tick();
    });
}

void Timer::start() {
    if (running_) return;
    running_ = true;
    nextDue_ = loop_->now() + step();
    arm();
}

void Timer::stop() {
    running_ = false;
    if (pending_) loop_->cancel(pending_);
    pending_ = 0;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::setDelay(double ms) {
    delay_ = ms;
    if (running_) {
        stop();
        start();
    }
}

void Timer::setRepeatCount(int n) {
    repeat_ = n < 0 ? 0 : n;
    if (running_ && repeat_ > 0 && count_ >= repeat_) stop();
}

void Timer::tick() {
    if (!running_) return;
    ++count_;
    const bool last = repeat_ > 0 && count_ >= repeat_;
    if (last) {
        running_ = false;
    } else {
        // Keep the rhythm: a tick that came late (behind a long frame) is
        // followed by the ones due meanwhile, in the next rounds of the loop,
        // so the count keeps time. After a long stall (a machine that slept)
        // the missed ticks are skipped and the interval starts from now.
        nextDue_ += step();
        const std::int64_t now = loop_->now();
        if (nextDue_ + kLongStallMs <= now) nextDue_ = now + step();
        arm();
    }
    const LifeToken::Watch life = life_.watch();
    TimerEvent t(TimerEvent::TIMER);
    dispatchEvent(t);
    if (!life) return;  // a listener destroyed the timer
    if (last && !running_ && count_ >= repeat_) {
        TimerEvent c(TimerEvent::TIMER_COMPLETE);
        dispatchEvent(c);
    }
}

} // namespace rt
