/*
 * Owns the registry of timer objects and acts on it as a whole. Creating an object adds it and
 * listens for its destroyed event; that event leads back through onTimerDestroyed to unregister,
 * which takes the object out again. Calling into an object can therefore change the registry, so
 * the bulk methods first work out a separate list and walk that.
 */
#include "services/timerService/TimerService.hpp"

#include <algorithm>

#include "services/timerService/events/TimerServiceEvent.hpp"

namespace services::timerService {

using events::TimerServiceEvent;

TimerService::TimerService() : ServiceBase(typeid(TimerService)) { setServiceVersion(VERSION_TEXT); }

TimerService::~TimerService() {
    // Objects the owners still hold must not call back into a gone service.
    for (const auto& object : registry_)
        object->removeEventListener(TimerServiceEvent::TIMER_DESTROYED,
                                    rt::Callback(this, &TimerService::onTimerDestroyed));
}

void TimerService::init() {
    buildSweepTimer();
    ServiceBase::init();
}

void TimerService::buildSweepTimer() {
    sweepTimer_ = std::make_unique<rt::Timer>(static_cast<double>(sweepInterval_));
    sweepTimer_->addEventListener(rt::TimerEvent::TIMER, this, &TimerService::onSweepTick);
}

void TimerService::setInactiveTimerCheckInterval(std::uint32_t milliseconds) {
    sweepTimer_.reset();
    sweepInterval_ = milliseconds;
    buildSweepTimer();
}

void TimerService::onSweepTick(rt::TimerEvent&) { removeInactiveTimers(); }

std::shared_ptr<interfaces::ITimerObject> TimerService::createTimerObject(const std::string& /*name*/,
                                                                          std::uint32_t repeatCount,
                                                                          std::uint32_t interval) {
    auto object = std::make_shared<TimerObject>(coreRef(), serviceName(), repeatCount, interval);
    // The registry shares ownership with the caller, so an object stays alive here even after its
    // owner lets go of it.
    registry_.push_back(object);
    object->addEventListener(TimerServiceEvent::TIMER_DESTROYED, rt::Callback(this, &TimerService::onTimerDestroyed));
    return object;
}

void TimerService::onTimerDestroyed(TimerServiceEvent& event) {
    unregister(dynamic_cast<const TimerObject*>(event.vessaTarget()));
}

void TimerService::unregister(const TimerObject* object) {
    auto it = std::find_if(registry_.begin(), registry_.end(),
                           [object](const auto& entry) { return entry.get() == object; });
    // A null pointer from a failed cast matches no entry, and objects already taken out by
    // removeInactiveTimers are not found either; both end here.
    if (it == registry_.end()) return;
    std::shared_ptr<TimerObject> released = std::move(*it);
    registry_.erase(it);
    rt::EventLoop::current().post([released = std::move(released)] {});
}

void TimerService::pauseAllRunningTimers() {
    // Listeners of the paused event may create or destroy timers, which would invalidate iterators
    // into registry_; the copy also keeps each object alive meanwhile.
    const auto snapshot = registry_;
    for (const auto& object : snapshot)
        if (!object->isPaused()) object->pauseTimer();
}

void TimerService::resumeAllPausedTimers() {
    const auto snapshot = registry_;
    for (const auto& object : snapshot)
        if (object->isPaused()) object->pauseTimer();
}

void TimerService::removeInactiveTimers() {
    std::vector<std::shared_ptr<TimerObject>> inactive;
    // Entries leave the registry before destroy() is called, because its event runs unregister,
    // which would otherwise erase from the vector in mid-pass.
    std::erase_if(registry_, [&inactive](const auto& object) {
        if (object->isTimerRunning()) return false;
        inactive.push_back(object);
        return true;
    });
    for (const auto& object : inactive) object->destroy();
}

} // namespace services::timerService
