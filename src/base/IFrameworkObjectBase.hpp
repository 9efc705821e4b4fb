#pragma once
// The contract of every object that a module hands out (asset groups, file
// loaders, timer objects, UI components...). Its listeners and events go
// through the event bus under the object's own identity.

#include <memory>
#include <string>

#include "base/IBase.hpp"
#include "contracts/InterfaceName.hpp"
#include "runtime/events/Callback.hpp"

namespace base {

class IFrameworkObjectBase {
public:
    DORVEL_INTERFACE(IFrameworkObjectBase);

    virtual ~IFrameworkObjectBase() = default;

    // Hears the events of this object with that event identifier. The
    // capture, priority and weak-reference arguments are ignored.
    virtual void addEventListener(const std::string& type, rt::Callback listener, bool useCapture = false,
                                  int priority = 0, bool useWeakReference = false) = 0;
    virtual void removeEventListener(const std::string& type, const rt::Callback& listener,
                                     bool useCapture = false) = 0;
    // The name of the module that made the object.
    virtual std::string contentName() const = 0;
    // -1 means none.
    virtual int viewID() const = 0;
    // The object's class name followed by a program-wide running number.
    virtual std::string uniqueIdentifier() const = 0;
    virtual std::shared_ptr<IBase> parentContent() const = 0;
    virtual void setParentContent(std::shared_ptr<IBase> parent) = 0;
    virtual void setTraceFunction(IBase::TraceFunction traceFunction) = 0;
};

} // namespace base
