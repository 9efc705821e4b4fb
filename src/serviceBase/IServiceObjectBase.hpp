#pragma once
// The contract of an object that a service hands out.

#include <memory>
#include <string>

#include "base/IFrameworkObjectBase.hpp"

namespace serviceBase {

class IServiceBase;

class IServiceObjectBase : public virtual base::IFrameworkObjectBase {
public:
    DORVEL_INTERFACE(IServiceObjectBase);

    virtual std::string serviceName() const = 0;
    // The owning service; none when the parent is not a service.
    virtual std::shared_ptr<IServiceBase> parentService() const = 0;
    virtual void setParentService(std::shared_ptr<IServiceBase> service) = 0;
};

} // namespace serviceBase
