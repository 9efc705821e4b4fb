#pragma once
// The base of every object that a module hands out: a display container
// with a program-wide unique identifier, whose listeners and events go
// through the event bus under (module name, event identifier, unique
// identifier, view id). Pointer events of the display tree that reach the
// object (on it or bubbling from its children) are handed to the listeners
// added on it for that pointer type.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "base/IFrameworkObjectBase.hpp"
#include "runtime/display/Sprite.hpp"

namespace core {
class ICore;
}
namespace services::eventDispatcherService::interfaces {
class IEventDispatcherService;
}

namespace base {

class FrameworkEventBase;

class FrameworkObjectBase : public rt::Sprite, public virtual IFrameworkObjectBase {
public:
    // The ten pointer event types of the display tree.
    static constexpr std::array<const char*, 10> kPointerEventTypes = {
        "click",    "doubleClick", "mouseDown",  "mouseMove", "mouseOut",
        "mouseOver", "mouseUp",    "mouseWheel", "rollOut",   "rollOver"};

    // Binds the bus (looked up by interface; none when no bus runs) and
    // takes the next number of the program-wide counter.
    FrameworkObjectBase(core::ICore* core, std::string contentName, int viewID = -1);

    void addEventListener(const std::string& type, rt::Callback listener, bool useCapture = false,
                          int priority = 0, bool useWeakReference = false) override;
    void removeEventListener(const std::string& type, const rt::Callback& listener,
                             bool useCapture = false) override;
    // Sends a module event through the bus; false without a bus.
    bool dispatchEvent(FrameworkEventBase& event);
    // Other events keep the ordinary dispatching of the display container.
    using rt::DisplayObject::dispatchEvent;

    // "[" + contentName + "] " + message to the trace function when one is
    // set, else to the debug output.
    void traceOut(const std::string& message);
    void setTraceFunction(IBase::TraceFunction traceFunction) override { traceFunction_ = std::move(traceFunction); }

    std::string contentName() const override { return contentName_; }
    int viewID() const override { return viewID_; }
    // The class name (without namespace) followed by the counter value taken
    // at construction. The class name is read on first use, once the object
    // is complete, and kept.
    std::string uniqueIdentifier() const override;
    std::shared_ptr<IBase> parentContent() const override { return parentContent_.lock(); }
    void setParentContent(std::shared_ptr<IBase> parent) override { parentContent_ = parent; }
    core::ICore* coreRef() const { return coreReference_; }

    // How many listeners of a pointer type were ever added (never lowered).
    int pointerListenerCount(const std::string& type) const;

protected:
    core::ICore* coreReference() const { return coreReference_; }
    std::shared_ptr<services::eventDispatcherService::interfaces::IEventDispatcherService> eventDispatcherService()
        const {
        return eventDispatcherService_.lock();
    }

private:
    static int pointerTypeIndex(const std::string& type);
    void forwardPointerEvent(rt::Event& event);

    std::weak_ptr<services::eventDispatcherService::interfaces::IEventDispatcherService> eventDispatcherService_;
    core::ICore* coreReference_;
    std::string contentName_;
    int viewID_;
    int number_;
    mutable std::optional<std::string> uniqueIdentifier_;
    // Weak: a module that owns the object must not be kept alive by it.
    std::weak_ptr<IBase> parentContent_;
    IBase::TraceFunction traceFunction_;
    std::array<int, kPointerEventTypes.size()> pointerCounters_{};
};

} // namespace base
