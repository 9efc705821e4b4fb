#pragma once
// The contract of a service module: the module contract, plus listener
// registration that goes through the event bus under the service's name.

#include <memory>
#include <string>

#include "base/IBase.hpp"
#include "runtime/events/Callback.hpp"

namespace serviceBase {

class IServiceObjectBase;

class IServiceBase : public virtual base::IBase {
public:
    DORVEL_INTERFACE(IServiceBase);

    // Hears the events that the service dispatches under serviceName + "_" +
    // type. Only after the service's coreInit; before it the listener is
    // lost. The capture, priority and weak-reference arguments are ignored.
    virtual void addEventListener(const std::string& type, rt::Callback listener, bool useCapture = false,
                                  int priority = 0, bool useWeakReference = false) = 0;
    virtual void removeEventListener(const std::string& type, const rt::Callback& listener,
                                     bool useCapture = false) = 0;
    virtual std::string serviceName() const = 0;
    virtual int serviceId() const = 0;
    virtual std::string serviceVersion() const = 0;
    virtual void setServiceVersion(std::string version) = 0;
    // The service's main object, if it hands one out; none by default.
    virtual std::shared_ptr<IServiceObjectBase> serviceObject() = 0;
};

} // namespace serviceBase
