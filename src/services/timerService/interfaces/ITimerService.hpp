#pragma once
// Hands out timer objects and keeps a registry of them, so that all of
// them can be paused or resumed at once.

#include <cstdint>
#include <memory>
#include <string>

#include "serviceBase/IServiceBase.hpp"
#include "services/timerService/interfaces/ITimerObject.hpp"

namespace services::timerService::interfaces {

class ITimerService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(ITimerService);

    // pauseTimer() on every paused object, which starts it.
    virtual void resumeAllPausedTimers() = 0;
    // pauseTimer() on every object that is not paused.
    virtual void pauseAllRunningTimers() = 0;
    // Rebuilds the sweep timer with the new interval.
    virtual void setInactiveTimerCheckInterval(std::uint32_t milliseconds) = 0;
    // A new object, paused and not started. The name is not kept: events
    // carry the service's name and the object's unique identifier.
    virtual std::shared_ptr<ITimerObject> createTimerObject(const std::string& name, std::uint32_t repeatCount,
                                                            std::uint32_t interval) = 0;
    // Destroys every registered object that is not running, in one pass.
    virtual void removeInactiveTimers() = 0;
    virtual std::uint32_t totalTimerCount() const = 0;
};

} // namespace services::timerService::interfaces

namespace services::timerService {
using interfaces::ITimerObject;
using interfaces::ITimerService;
} // namespace services::timerService
