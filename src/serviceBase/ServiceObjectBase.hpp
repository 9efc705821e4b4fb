/*
 * Ties an object to the service that hands it out, with the framework object's content name and
 * parent content holding the service name and the owner.
 */
#pragma once
// The base of every object that a service hands out.

#include "base/FrameworkObjectBase.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "serviceBase/IServiceObjectBase.hpp"

namespace serviceBase {

class ServiceObjectBase : public base::FrameworkObjectBase, public virtual IServiceObjectBase {
public:
    ServiceObjectBase(core::ICore* core, std::string serviceName, int viewID = -1)
        : FrameworkObjectBase(core, std::move(serviceName), viewID) {}

    std::string serviceName() const override { return contentName(); }
    std::shared_ptr<IServiceBase> parentService() const override {
        // The base gives the parent back as general content, so the service interface has to be
        // recovered by a cast.
        return std::dynamic_pointer_cast<IServiceBase>(parentContent());
    }
    void setParentService(std::shared_ptr<IServiceBase> service) override { setParentContent(std::move(service)); }
};

} // namespace serviceBase
