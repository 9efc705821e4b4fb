#pragma once
// The events of a timer object. Their target (vessaTarget) is the timer
// object; they travel under TimerService_<text>_<object's unique id>.

#include <memory>

#include "serviceBase/ServiceEventBase.hpp"

namespace services::timerService::events {

class TimerServiceEvent : public serviceBase::ServiceEventBase {
public:
    static constexpr const char* TIMER_TIME = "timerTime";
    static constexpr const char* TIMER_STARTED = "timerStarted";
    static constexpr const char* TIMER_PAUSED = "timerPaused";
    static constexpr const char* TIMER_STOPPED = "timerStopped";
    static constexpr const char* TIMER_RESET = "timerReset";
    static constexpr const char* TIMER_DESTROYED = "timerDestroyed";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";
    static constexpr const char* TIMER_READY = "ready";
    // Declared for callers; never raised.
    static constexpr const char* TIMER_SERVICE_READY = "timerServiceReady";

    using ServiceEventBase::ServiceEventBase;

    std::unique_ptr<rt::Event> clone() const override {
        return std::make_unique<TimerServiceEvent>(coreReference(), contentName(), eventIdentifier(), vessaTarget(),
                                                   uniqueIdentifier(), viewID());
    }
};

} // namespace services::timerService::events
