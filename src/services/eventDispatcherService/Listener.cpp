/*
 * Forwards a listener's own activate, deactivate and remove calls to the manager that lists it,
 * where the change is made. The manager is held weakly, so a listener kept by a caller does not
 * prolong the bus's life, and its calls do nothing once the manager is gone.
 */
#include "services/eventDispatcherService/Listener.hpp"

#include "services/eventDispatcherService/ListenerManager.hpp"

namespace services::eventDispatcherService {

Listener::Listener(std::weak_ptr<ListenerManager> manager, std::string serviceName, double viewID,
                   std::string eventIdentifier, std::string completeEventIdentifier, rt::Callback callback)
    : manager_(std::move(manager)),
      serviceName_(std::move(serviceName)),
      viewID_(viewID),
      eventIdentifier_(std::move(eventIdentifier)),
      completeEventIdentifier_(std::move(completeEventIdentifier)),
      callback_(std::move(callback)) {}

void Listener::activateListener() {
    if (auto m = manager_.lock()) m->walkByInstance(ListenerManager::Kind::Activate, *this);
}

void Listener::deactivateListener() {
    if (auto m = manager_.lock()) m->walkByInstance(ListenerManager::Kind::Deactivate, *this);
}

void Listener::removeListener() {
    if (auto m = manager_.lock()) m->walkByInstance(ListenerManager::Kind::Remove, *this);
}

// Resetting manager_ turns later calls on a kept listener into no-ops, and clearing callback_
// drops this record's copy of it.
void Listener::destroy() {
    destroyed_ = true;
    isActive_ = false;
    manager_.reset();
    serviceName_.clear();
    eventIdentifier_.clear();
    completeEventIdentifier_.clear();
    callback_ = rt::Callback();
}

} // namespace services::eventDispatcherService
