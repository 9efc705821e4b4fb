#pragma once
// An interval timer: ticks every delay milliseconds, repeatCount times
// (0: without end). currentCount grows by one just before each tick is
// delivered; stop() keeps it and a later start() goes on from it; reset()
// stops and sets it back to 0. After the last tick of a limited timer it
// stops and dispatches "timerComplete".

#include <cstdint>
#include <memory>

#include "runtime/events/EventDispatcher.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace rt {

class TimerEvent : public Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";
    using Event::Event;
    DORVEL_EVENT_CLONE(TimerEvent)
};

class Timer : public EventDispatcher {
public:
    // Ticks that come late are followed at once by the ones due meanwhile;
    // a timer more than this far behind (the machine slept) skips them.
    static constexpr std::int64_t kLongStallMs = 1000;

    explicit Timer(double delayMs, int repeatCount = 0, EventLoop* loop = nullptr);
    ~Timer() override;

    void start();
    void stop();
    void reset();

    bool running() const { return running_; }
    int currentCount() const { return count_; }
    double delay() const { return delay_; }
    // A running timer restarts its interval with the new delay.
    void setDelay(double ms);
    int repeatCount() const { return repeat_; }
    void setRepeatCount(int n);

private:
    void arm();
    void tick();
    std::int64_t step() const;

    EventLoop* loop_;
    double delay_;
    int repeat_;
    int count_ = 0;
    bool running_ = false;
    EventLoop::TimerId pending_ = 0;
    std::int64_t nextDue_ = 0;
    LifeToken::Watch loopLife_;
    LifeToken life_;
};

} // namespace rt
