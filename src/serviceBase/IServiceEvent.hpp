/*
 * Lets code that holds a service event by interface ask for the loaded and unloaded event
 * identifiers.
 */
#pragma once

#include <string>

#include "contracts/InterfaceName.hpp"

namespace serviceBase {

class IServiceEvent {
public:
    DORVEL_INTERFACE(IServiceEvent);

    virtual ~IServiceEvent() = default;
    virtual std::string SERVICE_LOADED_EVENT() const = 0;
    virtual std::string SERVICE_UNLOADED_EVENT() const = 0;
};

} // namespace serviceBase
