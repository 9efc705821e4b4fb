#pragma once
// A button that drives a clip of labelled state frames.

#include "contracts/InterfaceName.hpp"

namespace services::systemDialogueService::stretchButton::interfaces {

class ISimpleButton {
public:
    DORVEL_INTERFACE(ISimpleButton);

    virtual ~ISimpleButton() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
    // Stops the button and takes its clip off its parent.
    virtual void destruct() = 0;
};

} // namespace services::systemDialogueService::stretchButton::interfaces
