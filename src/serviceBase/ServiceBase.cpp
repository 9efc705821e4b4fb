/*
 * Keeps each service class to one live instance and passes its listeners and events on to the
 * event bus. The constructor claims the class in a process-wide set and the destructor gives the
 * claim back. coreInit looks up the bus and stores a weak reference; the listener and dispatch
 * methods lock it on each call and, when there is no bus, write a trace line instead of failing.
 */
#include "serviceBase/ServiceBase.hpp"

#include <set>
#include <typeindex>

#include "contracts/FrameworkError.hpp"
#include "contracts/ICore.hpp"
#include "contracts/eventBus/IEventDispatcherService.hpp"
#include "runtime/modules/ClassRegistry.hpp"
#include "serviceBase/ServiceEventBase.hpp"

namespace serviceBase {

using services::eventDispatcherService::interfaces::IEventDispatcherService;

namespace {

// Service classes with a live instance. Never destroyed, since services may
// end during static destruction.
std::set<std::type_index>& liveServiceClasses() {
    static auto* classes = new std::set<std::type_index>;
    return *classes;
}

std::string qualifiedNameOf(const std::type_info& type) {
    if (auto registered = rt::ClassRegistry::instance().registeredNameOf(type)) return *registered;
    return rt::derivedClassName(type);
}

} // namespace

ServiceBase::ServiceBase(const std::type_info& serviceClass) : serviceClass_(serviceClass) {
    // Modules live for the whole run, so "one live instance" is "one per
    // run" there; ending the guard with the instance lets tests make a
    // service afresh.
    if (!liveServiceClasses().insert(std::type_index(serviceClass)).second) {
        // The throw leaves the first instance's claim in place, because the destructor does not
        // run for an object whose constructor failed.
        throw base::FrameworkError("Service (" + qualifiedNameOf(serviceClass) +
                                   ") could not be instansiated more than once.");
    }
}

ServiceBase::~ServiceBase() {
    liveServiceClasses().erase(std::type_index(serviceClass_));
}

void ServiceBase::coreInit() {
    // A false result skips the lookup, so the bus stays unbound and later listener calls only
    // leave a trace.
    if (!runBaseCoreInit()) return;
    if (core::ICore* core = coreRef()) eventDispatcherService_ = core->getInstanceByInterface<IEventDispatcherService>();
}

void ServiceBase::init() {
    if (hasReadyCallback()) {
        _readyCallback();
    } else {
        traceOut("[ServiceBase] (init) Tried calling undefined _readyCallback()");
    }
}

std::shared_ptr<IEventDispatcherService> ServiceBase::eventDispatcherService() const {
    return eventDispatcherService_.lock();
}

void ServiceBase::addEventListener(const std::string& type, rt::Callback listener, bool, int, bool) {
    // The locked pointer keeps the bus alive until the call returns.
    if (auto bus = eventDispatcherService()) {
        bus->addServiceListener(serviceName(), type, std::move(listener));
    } else {
        traceOut("[ServiceBase] (addEventListener) Event Dispatcher Service not available");
    }
}

void ServiceBase::removeEventListener(const std::string& type, const rt::Callback& listener, bool) {
    if (auto bus = eventDispatcherService()) {
        // The bus's own action is never refused.
        (void)bus->performServiceListenerAction(bus->REMOVE_LISTENER_ACTION(), serviceName(), type, listener);
    } else {
        traceOut("[ServiceBase] (removeEventListener) Event Dispatcher Service not available");
    }
}

bool ServiceBase::dispatchEvent(ServiceEventBase& event) {
    // False can therefore mean either that no bus is bound or that the bus itself returned false.
    if (auto bus = eventDispatcherService()) return bus->dispatchCustomServiceEvent(event);
    traceOut("[ServiceBase] (dispatchEvent) Event Dispatcher Service not available");
    return false;
}

} // namespace serviceBase
