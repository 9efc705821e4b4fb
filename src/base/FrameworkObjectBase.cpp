/*
 * Puts an object's listeners and module events on the event bus, keyed by module name, event type,
 * unique identifier and view id. Pointer events start in the display tree instead, so the first
 * listener for such a type also hangs a private forwarder on the object's own dispatcher, which
 * passes each arriving event to the bus under that same key. The bus is held weakly and locked
 * anew for each call, so it may go away while the object lives on.
 */
#include "base/FrameworkObjectBase.hpp"

#include "base/DebugOutput.hpp"
#include "base/FrameworkEventBase.hpp"
#include "base/Report.hpp"
#include "contracts/ICore.hpp"
#include "contracts/eventBus/IEventDispatcherService.hpp"
#include "runtime/modules/ClassRegistry.hpp"

namespace base {

using services::eventDispatcherService::interfaces::IEventDispatcherService;

namespace {
// Shared by every framework object of the program; the first gets 1.
int nextObjectNumber() {
    static int counter = 0;
    return ++counter;
}
} // namespace

// A null core leaves the bus reference empty, and later adds, removes and dispatches then take
// their no-bus branch.
FrameworkObjectBase::FrameworkObjectBase(core::ICore* core, std::string contentName, int viewID)
    : coreReference_(core), contentName_(std::move(contentName)), viewID_(viewID) {
    if (core) {
        eventDispatcherService_ = core->getInstanceByInterface<IEventDispatcherService>();
    }
    number_ = nextObjectNumber();
}

// The first result is kept for good and is part of the bus key, so it must not change between
// adding and removing a listener. With number 7, a class Timer gives "Timer7".
std::string FrameworkObjectBase::uniqueIdentifier() const {
    if (!uniqueIdentifier_) uniqueIdentifier_ = rt::simpleClassName(*this) + std::to_string(number_);
    return *uniqueIdentifier_;
}

int FrameworkObjectBase::pointerTypeIndex(const std::string& type) {
    for (std::size_t i = 0; i < kPointerEventTypes.size(); ++i) {
        if (type == kPointerEventTypes[i]) return static_cast<int>(i);
    }
    return -1;
}

int FrameworkObjectBase::pointerListenerCount(const std::string& type) const {
    const int i = pointerTypeIndex(type);
    return i < 0 ? 0 : pointerCounters_[static_cast<std::size_t>(i)];
}

void FrameworkObjectBase::addEventListener(const std::string& type, rt::Callback listener, bool, int, bool) {
    auto bus = eventDispatcherService();
    if (!bus) {
        Report::TRACE_INFO(*this, "[FrameworkObjectBase] (addEventListener) Event Dispatcher Service not available");
        return;
    }
    // The qualified call reaches the display dispatcher; an unqualified one would enter this
    // override again without end. Removing a listener later leaves the forwarder and the count as
    // they are.
    if (const int i = pointerTypeIndex(type); i >= 0) {
        // The pair (this, forwardPointerEvent) is registered once per type.
        rt::EventDispatcher::addEventListener(type, rt::Callback(this, &FrameworkObjectBase::forwardPointerEvent));
        ++pointerCounters_[static_cast<std::size_t>(i)];
    }
    bus->addServiceListener(contentName_, type, std::move(listener), uniqueIdentifier(), viewID_);
}

void FrameworkObjectBase::removeEventListener(const std::string& type, const rt::Callback& listener, bool) {
    auto bus = eventDispatcherService();
    if (!bus) {
        Report::TRACE_INFO(*this, "[FrameworkObjectBase] (removeEventListener) Event Dispatcher Service not available");
        return;
    }
    // The bus's own action is never refused.
    (void)bus->performServiceListenerAction(bus->REMOVE_LISTENER_ACTION(), contentName_, type, listener,
                                            uniqueIdentifier(), viewID_);
}

bool FrameworkObjectBase::dispatchEvent(FrameworkEventBase& event) {
    if (auto bus = eventDispatcherService()) return bus->dispatchCustomServiceEvent(event);
    Report::TRACE_INFO(*this, "[FrameworkObjectBase] (dispatchEvent) Event Dispatcher Service not available");
    return false;
}

// The count is per type, not per listener: once above zero, each event of that type goes to the
// bus, which finds the listeners by key.
void FrameworkObjectBase::forwardPointerEvent(rt::Event& event) {
    if (pointerListenerCount(event.type()) <= 0) return;
    if (auto bus = eventDispatcherService()) {
        bus->directCallbackWithEvent(event, contentName_, uniqueIdentifier(), viewID_);
    }
}

void FrameworkObjectBase::traceOut(const std::string& message) {
    const std::string text = "[" + contentName_ + "] " + message;
    if (traceFunction_) {
        traceFunction_(text);
    } else {
        debugOutput(text);
    }
}

} // namespace base
