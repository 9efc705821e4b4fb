#pragma once
// The contract of a utility module.

#include <string>

#include "base/IBase.hpp"

namespace utilityBase {

class IUtilityBase : public virtual base::IBase {
public:
    DORVEL_INTERFACE(IUtilityBase);

    virtual std::string utilityName() const = 0;
    virtual int utilityId() const = 0;
    virtual std::string utilityVersion() const = 0;
    virtual void setUtilityVersion(std::string version) = 0;
};

} // namespace utilityBase
