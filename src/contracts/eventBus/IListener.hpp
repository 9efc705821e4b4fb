#pragma once
// One listener record of the event bus, as addServiceListener hands it out.

#include "contracts/InterfaceName.hpp"

namespace services::eventDispatcherService::interfaces {

class IListener {
public:
    DORVEL_INTERFACE(IListener);

    virtual ~IListener() = default;
    // Each applies its action, through the bus, to every record equal to
    // this one in service name, view id, identifier and callback.
    virtual void activateListener() = 0;
    virtual void deactivateListener() = 0;
    virtual void removeListener() = 0;
};

} // namespace services::eventDispatcherService::interfaces
