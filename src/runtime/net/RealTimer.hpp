#pragma once
// A one-shot timer in real time, delivered through the loop. Network
// deadlines (libcurl's own timers, idle timeouts) follow the wall clock even
// when the loop runs a virtual clock, since that one stands still while input
// and output are outstanding. A timerfd watched by the loop: no extra thread
// and no polling.

#include <cstdint>
#include <functional>

#include "runtime/loop/EventLoop.hpp"

namespace rt::detail {

class RealTimer {
public:
    RealTimer(EventLoop& loop, std::function<void()> onFire);
    ~RealTimer();
    RealTimer(const RealTimer&) = delete;
    RealTimer& operator=(const RealTimer&) = delete;

    // Fires once after delayMs (0 or less: on the next loop round);
    // replaces a pending deadline.
    void arm(std::int64_t delayMs);
    void disarm();
    bool armed() const { return watch_ != 0 || fallback_ != 0; }

private:
    void fired();

    EventLoop& loop_;
    LifeToken::Watch loopLife_;
    std::function<void()> onFire_;
    int fd_ = -1;
    EventLoop::WatchId watch_ = 0;
    // Used only when no timerfd could be made (descriptor limit reached).
    EventLoop::TimerId fallback_ = 0;
};

// Real milliseconds of a monotonic clock.
std::int64_t monotonicMs();

}  // namespace rt::detail
