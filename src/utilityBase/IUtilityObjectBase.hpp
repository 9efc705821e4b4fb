#pragma once
// The contract of an object that a utility hands out (UI components).

#include <memory>
#include <string>

#include "base/IFrameworkObjectBase.hpp"

namespace utilityBase {

class IUtilityBase;

class IUtilityObjectBase : public virtual base::IFrameworkObjectBase {
public:
    DORVEL_INTERFACE(IUtilityObjectBase);

    virtual std::string utilityName() const = 0;
    // The owning utility; none when the parent is not a utility.
    virtual std::shared_ptr<IUtilityBase> parentUtility() const = 0;
    virtual void setParentUtility(std::shared_ptr<IUtilityBase> utility) = 0;
};

} // namespace utilityBase
