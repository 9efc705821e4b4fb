#pragma once
// The timer service: hands out timer objects, keeps them in a registry in
// creation order and pauses or resumes them all at once.
//
// The sweep timer (removeInactiveTimers every sweep interval) is built at
// init and at every change of the interval, but never started: a sweep
// would destroy objects that are idle while their owners still hold them,
// for example after stopTimer(). Callers remove inactive objects
// explicitly with removeInactiveTimers().

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/loop/Timer.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/timerService/TimerObject.hpp"
#include "services/timerService/interfaces/ITimerService.hpp"

namespace services::timerService {

namespace events {
class TimerServiceEvent;
}

class TimerService final : public serviceBase::ServiceBase, public interfaces::ITimerService {
public:
    static constexpr const char* VERSION_TEXT =
        "1.1.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
        "libraries, debug = false.";
    static constexpr std::uint32_t DEFAULT_SWEEP_INTERVAL = 60000;

    TimerService();
    ~TimerService() override;

    // Builds the sweep timer, then reports ready.
    void init() override;

    void resumeAllPausedTimers() override;
    void pauseAllRunningTimers() override;
    void setInactiveTimerCheckInterval(std::uint32_t milliseconds) override;
    std::shared_ptr<interfaces::ITimerObject> createTimerObject(const std::string& name, std::uint32_t repeatCount,
                                                                std::uint32_t interval) override;
    void removeInactiveTimers() override;
    std::uint32_t totalTimerCount() const override { return static_cast<std::uint32_t>(registry_.size()); }

    std::uint32_t inactiveTimerCheckInterval() const { return sweepInterval_; }
    const rt::Timer* sweepTimer() const { return sweepTimer_.get(); }

private:
    void buildSweepTimer();
    void onSweepTick(rt::TimerEvent& event);
    void onTimerDestroyed(events::TimerServiceEvent& event);
    // Takes the object out of the registry; it is released on the loop
    // later, so that an object destroying itself is not freed under its
    // own feet.
    void unregister(const TimerObject* object);

    std::uint32_t sweepInterval_ = DEFAULT_SWEEP_INTERVAL;
    std::unique_ptr<rt::Timer> sweepTimer_;
    std::vector<std::shared_ptr<TimerObject>> registry_;
};

} // namespace services::timerService
