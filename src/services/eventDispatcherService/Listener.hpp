#pragma once
// One record of the bus: who listens for what, and whether its
// (identifier, callback) pair is registered on the internal dispatcher.

#include <memory>
#include <string>

#include "contracts/eventBus/IListener.hpp"
#include "runtime/events/Callback.hpp"

namespace services::eventDispatcherService {

class ListenerManager;

class Listener : public interfaces::IListener {
public:
    Listener(std::weak_ptr<ListenerManager> manager, std::string serviceName, double viewID,
             std::string eventIdentifier, std::string completeEventIdentifier, rt::Callback callback);

    void activateListener() override;
    void deactivateListener() override;
    void removeListener() override;

private:
    friend class ListenerManager;
    // Clears the fields and marks the record inactive.
    void destroy();

    std::weak_ptr<ListenerManager> manager_;
    std::string serviceName_;
    double viewID_;
    std::string eventIdentifier_;
    std::string completeEventIdentifier_;
    rt::Callback callback_;
    bool isActive_ = true;
    bool destroyed_ = false;
};

} // namespace services::eventDispatcherService
