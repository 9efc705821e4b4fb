#pragma once
// A frames-per-second counter, a display object that the caller places in
// a display container and ends with deconstruct().

#include <memory>

#include "contracts/InterfaceName.hpp"

namespace rt {
class DisplayObject;
}

namespace services::logService::interfaces {

class IFPSCounter {
public:
    DORVEL_INTERFACE(IFPSCounter);

    virtual ~IFPSCounter() = default;
    // Stops counting.
    virtual void sleep() = 0;
    // Counts again (never twice).
    virtual void awake() = 0;
    // Sleeps and drops the text field.
    virtual void deconstruct() = 0;

    // The counter as a display object, to add it to a container.
    virtual std::shared_ptr<rt::DisplayObject> displayObject() = 0;
};

} // namespace services::logService::interfaces
