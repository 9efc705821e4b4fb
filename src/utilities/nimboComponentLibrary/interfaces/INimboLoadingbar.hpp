#pragma once
// A loading bar: the standard bar (the library's clip whose frames show the
// progress in 45 steps) or a custom skin with a percentage text and a bar
// stretched horizontally. Answers with LoadingBarEvent on the bar.

#include <memory>

#include "contracts/InterfaceName.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace rt {
class MovieClip;
}

namespace utilities::nimboComponentLibrary::interfaces {

class INimboLoadingbar : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(INimboLoadingbar);

    // The standard skin without an argument, else the given clip as a
    // custom skin; LOADING_BAR_READY comes before the call returns.
    virtual void load(const std::shared_ptr<rt::MovieClip>& skin = nullptr) = 0;
    virtual void unloadSkin() = 0;
    virtual void destroy() = 0;
    virtual void updatePercentage(int done, int total) = 0;
    // Moves the skin inside the bar.
    virtual void setPosition(double x, double y) = 0;
    // Custom bar: hides the bar and text, shows and plays "initializeMessage".
    virtual void showInitializing() = 0;
};

} // namespace utilities::nimboComponentLibrary::interfaces
