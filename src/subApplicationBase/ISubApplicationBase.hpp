#pragma once
// The contract of a sub-application: the module contract and the hooks of
// the view service.

#include <any>
#include <memory>
#include <string>

#include "base/IBase.hpp"

namespace serviceBase {
class IServiceObjectBase;
}

namespace subApplicationBase {

class ISubApplicationBase : public virtual base::IBase {
public:
    DORVEL_INTERFACE(ISubApplicationBase);

    // An empty hook; nothing in the system calls it.
    virtual void dragAndDropHandler(const std::any& object) = 0;
    virtual std::string subApplicationName() const = 0;
    // The view id.
    virtual int subApplicationId() const = 0;
    virtual std::string subApplicationVersion() const = 0;
    virtual std::string viewType() const = 0;
    virtual void setViewType(std::string viewType) = 0;
    // The parameters with which the view was requested.
    virtual void setSubApplicationParamObject(std::any paramObject) = 0;
    // The asset group of the sub-application's view.
    virtual void setSubApplicationAssets(std::shared_ptr<serviceBase::IServiceObjectBase> assets) = 0;
    virtual void onHibernate() = 0;
    virtual void onAwake() = 0;
};

} // namespace subApplicationBase
