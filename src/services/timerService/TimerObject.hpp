#pragma once
// A timer object: one rt::Timer at a time (several operations replace it by
// a fresh one), a paused flag, the interval and the repeat count.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/loop/Timer.hpp"
#include "serviceBase/ServiceObjectBase.hpp"
#include "services/timerService/interfaces/ITimerObject.hpp"

namespace services::timerService {

class TimerObject final : public serviceBase::ServiceObjectBase, public interfaces::ITimerObject {
public:
    // Builds the timer (raising a "ready" that nobody can hear yet); the
    // object starts paused. Timers run on `loop` (the current loop when null).
    TimerObject(core::ICore* core, std::string serviceName, std::uint32_t repeatCount, std::uint32_t interval,
                rt::EventLoop* loop = nullptr);
    ~TimerObject() override;

    std::uint32_t currentTimerCount() const override;
    bool isTimerRunning() const override;
    std::uint32_t interval() const override { return interval_; }
    void setDuration(std::uint32_t repeatCount) override;
    void setInterval(std::uint32_t milliseconds) override;
    void pauseTimer() override;
    void stopTimer() override;
    std::uint32_t duration() const override { return duration_; }
    void resetTimer() override;
    void clearTimer() override;
    void destroy() override;
    void startTimer() override;
    bool isPaused() const override { return paused_; }

    bool destroyed() const { return destroyed_; }

private:
    void buildTimer();
    void dropTimer();
    void raise(const char* eventText);
    void onTick(rt::TimerEvent& event);
    void onComplete(rt::TimerEvent& event);

    rt::EventLoop* loop_;
    std::unique_ptr<rt::Timer> timer_;
    bool paused_ = true;
    bool destroyed_ = false;
    std::uint32_t interval_;
    std::uint32_t duration_;
};

} // namespace services::timerService
