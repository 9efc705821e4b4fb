#pragma once
// A timer object handed out by the timer service. It wraps one interval
// timer and raises its ticks and changes of state on the event bus; owners
// listen through the object's own addEventListener with the plain event
// text ("timerTime", ...). The owner ends it with destroy().
//
// States: paused (the flag set; counts as running), running, idle. A new
// object is paused and its timer has never run; pauseTimer() is a toggle.

#include <cstdint>

#include "serviceBase/IServiceObjectBase.hpp"

namespace services::timerService::interfaces {

class ITimerObject : public virtual serviceBase::IServiceObjectBase {
public:
    DORVEL_INTERFACE(ITimerObject);

    // Ticks since the timer was built or reset.
    virtual std::uint32_t currentTimerCount() const = 0;
    // True while paused, else whether the timer runs.
    virtual bool isTimerRunning() const = 0;
    virtual std::uint32_t interval() const = 0;
    // The repeat count (0: no limit); rebuilds the timer, which then idles.
    virtual void setDuration(std::uint32_t repeatCount) = 0;
    // Milliseconds between ticks; rebuilds the timer, which then idles.
    virtual void setInterval(std::uint32_t milliseconds) = 0;
    // Not paused: stops the timer (keeping its count) and raises
    // "timerPaused". Paused: startTimer().
    virtual void pauseTimer() = 0;
    // Ignored while paused; otherwise stops, resets and raises
    // "timerStopped".
    virtual void stopTimer() = 0;
    virtual std::uint32_t duration() const = 0;
    // Count back to 0, not paused, "timerReset", then clearTimer().
    virtual void resetTimer() = 0;
    // A fresh timer of the same interval and repeat count ("ready"); the
    // paused flag stays.
    virtual void clearTimer() = 0;
    // "timerDestroyed", then the timer is dropped. Nothing works afterwards.
    virtual void destroy() = 0;
    // Starts the timer, clears the paused flag, raises "timerStarted".
    virtual void startTimer() = 0;
    virtual bool isPaused() const = 0;
};

} // namespace services::timerService::interfaces
