/*
 * Turns a timerfd into a one-shot callback on the event loop. arm() sets the time and watches the
 * descriptor; fired() drops the watch, then calls back. Without a descriptor a loop timer takes
 * over.
 */
#include "runtime/net/RealTimer.hpp"

#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>

namespace rt::detail {

std::int64_t monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

RealTimer::RealTimer(EventLoop& loop, std::function<void()> onFire)
    : loop_(loop), loopLife_(loop.watch()), onFire_(std::move(onFire)) {
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

RealTimer::~RealTimer() {
    disarm();
    if (fd_ >= 0) ::close(fd_);
}

void RealTimer::arm(std::int64_t delayMs) {
    disarm();
    if (delayMs < 1) delayMs = 1;  // an all-zero itimerspec would disarm the timerfd
    if (fd_ < 0) {
        fallback_ = loop_.callLater(delayMs, [this] {
            // Cleared first, so the callback sees an unarmed timer and may arm it again.
            fallback_ = 0;
            onFire_();
        });
        return;
    }
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(delayMs / 1000);
    // 1500 ms becomes 1 s and 500000000 ns.
    spec.it_value.tv_nsec = static_cast<long>((delayMs % 1000) * 1000000);
    ::timerfd_settime(fd_, 0, &spec, nullptr);
    watch_ = loop_.watchFd(fd_, POLLIN, [this](int, short) { fired(); });
}

void RealTimer::disarm() {
    // A loop that went first took its timers and watches with it.
    if (fallback_ && loopLife_) loop_.cancel(fallback_);
    fallback_ = 0;
    if (watch_ == 0) return;
    if (loopLife_) loop_.unwatchFd(watch_);
    watch_ = 0;
    itimerspec off{};
    ::timerfd_settime(fd_, 0, &off, nullptr);
}

void RealTimer::fired() {
    std::uint64_t expirations = 0;
    // The descriptor does not block, so a wake-up without an expiry fails here and the watch
    // stays.
    if (::read(fd_, &expirations, sizeof(expirations)) != sizeof(expirations)) return;  // spurious
    // Unwatching before the callback keeps a watch made by a new arm() from being removed.
    loop_.unwatchFd(watch_);
    watch_ = 0;
    onFire_();  // may re-arm or destroy this timer's owner: nothing follows
}

}  // namespace rt::detail
