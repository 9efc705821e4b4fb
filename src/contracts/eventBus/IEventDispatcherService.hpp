#pragma once
// The event bus. Every event of a service, and of an object that a module
// hands out, travels through it under a composite identifier:
//
//   view id  unique id     identifier
//   -1       "" (none)     serviceName_eventIdentifier
//   -1       u             serviceName_eventIdentifier_u
//   v        ""            serviceName_eventIdentifier_v
//   v        u             serviceName_eventIdentifier_u_v
//
// Nothing is escaped: "A_B" + "C" and "A" + "B_C" give one identifier.
// The bus keeps an ordered list of listener records and registers the
// (identifier, callback) pair of each active record on one internal event
// dispatcher; a dispatch is that dispatcher's delivery.

#include <memory>
#include <string>

#include "contracts/FrameworkError.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/events/Event.hpp"
#include "contracts/eventBus/IListener.hpp"
#include "contracts/eventBus/ListenerAction.hpp"

namespace services::eventDispatcherService::interfaces {

// The bus module implements this next to its module contract
// (serviceBase::IServiceBase); lookup by interface reaches it by cross-cast.
class IEventDispatcherService {
public:
    DORVEL_INTERFACE(IEventDispatcherService);

    virtual ~IEventDispatcherService() = default;

    virtual ListenerAction REMOVE_LISTENER_ACTION() const = 0;
    virtual ListenerAction ACTIVATE_LISTENER_ACTION() const = 0;
    virtual ListenerAction DEACTIVATE_LISTENER_ACTION() const = 0;

    // Removes every record and ends the bus; it cannot be used afterwards.
    virtual void destruct() = 0;

    // Dispatches a plain event whose type is the composite identifier.
    virtual bool dispatchServiceEvent(const std::string& serviceName, const std::string& eventIdentifier,
                                      const std::string& uniqueObjectIdentifier = "", double viewID = -1) = 0;
    virtual std::string getIdentifierForCustomServiceEvent(const std::string& serviceName,
                                                           const std::string& eventIdentifier,
                                                           const std::string& uniqueObjectIdentifier = "",
                                                           double viewID = -1) const = 0;
    // Calls every callback registered under the event's type, in
    // registration order; false only when a callback cancelled a
    // cancelable event.
    virtual bool dispatchCustomServiceEvent(rt::Event& event) = 0;

    // Appends a record and activates it (and every record equal to it).
    // With isViewIDPartOfEventIdentifier false the identifier is built with
    // -1 in place of the view id, while the record keeps the view id.
    virtual std::shared_ptr<IListener> addServiceListener(const std::string& serviceName,
                                                          const std::string& eventIdentifier, rt::Callback callback,
                                                          const std::string& uniqueObjectIdentifier = "",
                                                          double viewID = -1,
                                                          bool isViewIDPartOfEventIdentifier = true) = 0;

    // Operations with an action fail, touching no record, when the action is
    // not one of this bus's three. A callback that is not valid (default
    // made) matches every record.
    virtual base::FrameworkResult<> performServiceListenerAction(const ListenerAction& action, const std::string& serviceName,
                                                          const std::string& eventIdentifier,
                                                          const rt::Callback& callback,
                                                          const std::string& uniqueObjectIdentifier = "",
                                                          double viewID = -1) = 0;
    virtual base::FrameworkResult<> performServiceListenerActionByInstance(const ListenerAction& action,
                                                                    const std::shared_ptr<IListener>& listener) = 0;
    // Every record of the service name and view id ("" and -1 match all;
    // both wildcards: nothing happens). The unique identifier plays no part.
    virtual base::FrameworkResult<> performActionForAllServiceListeners(const ListenerAction& action,
                                                                 const std::string& serviceName,
                                                                 const std::string& uniqueObjectIdentifier = "",
                                                                 double viewID = -1) = 0;
    virtual base::FrameworkResult<> performActionForAllViewListeners(const ListenerAction& action, double viewID,
                                                              const std::string& serviceName = "",
                                                              const std::string& uniqueObjectIdentifier = "") = 0;

    // Calls, outside the internal dispatcher, the callback of every active
    // record under the identifier of (serviceName, the event's type,
    // uniqueObjectIdentifier, viewID), in list order; records are collected
    // before the first call.
    virtual void directCallbackWithEvent(rt::Event& event, const std::string& serviceName,
                                         const std::string& uniqueObjectIdentifier = "", double viewID = -1) = 0;
};

// The message of a refused action.
inline constexpr const char* kInvalidListenerActionMessage =
    "The listenerAction function passed is not one of the available actions provided by Event Dispatcher Service.";

} // namespace services::eventDispatcherService::interfaces
