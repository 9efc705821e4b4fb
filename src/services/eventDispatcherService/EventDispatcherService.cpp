/*
 * Runs an event bus on which listeners are found by a composed name: service, event and, if given,
 * a unique identifier and a view id. Adding, dispatching and direct calls build that name with the
 * same function and leave the records to one ListenerManager. Bulk actions on listeners take an
 * action object, which is checked against this bus first. After destruct there is no manager:
 * adding returns null, dispatching returns false and actions return an error.
 */
#include "services/eventDispatcherService/EventDispatcherService.hpp"

#include "base/DebugOutput.hpp"
#include "runtime/data/NumberText.hpp"

namespace services::eventDispatcherService {

using interfaces::ListenerAction;
using Kind = ListenerAction::Kind;

EventDispatcherService::EventDispatcherService()
    : ServiceBase(typeid(EventDispatcherService)), manager_(std::make_shared<ListenerManager>()) {
    base::debugOutput("[EventDispatcherService] Contructor");
    setServiceVersion(
        "2.3.0 - Recompiled without external libraries, debug = false and added ServiceUtilityAccess class.");
}

// The action carries the manager's address, which ties it to this bus. One requested after
// destruct carries null and is refused by check.
ListenerAction EventDispatcherService::REMOVE_LISTENER_ACTION() const {
    return ListenerAction(manager_.get(), Kind::Remove);
}
ListenerAction EventDispatcherService::ACTIVATE_LISTENER_ACTION() const {
    return ListenerAction(manager_.get(), Kind::Activate);
}
ListenerAction EventDispatcherService::DEACTIVATE_LISTENER_ACTION() const {
    return ListenerAction(manager_.get(), Kind::Deactivate);
}

base::FrameworkResult<> EventDispatcherService::check(const ListenerAction& action) const {
    // The null test comes first, so after destruct even actions obtained earlier are refused
    // instead of reaching a missing manager.
    if (manager_ && manager_->owns(action)) return {};
    return base::FrameworkError(interfaces::kInvalidListenerActionMessage);
}

void EventDispatcherService::destruct() {
    if (!manager_) return;
    // The records are removed explicitly because the reset alone may not end the manager: a
    // dispatch in progress holds its own shared pointer to it. A second call to destruct returns
    // at the test above.
    manager_->removeAll();
    manager_.reset();
}

std::string EventDispatcherService::getIdentifierForCustomServiceEvent(const std::string& serviceName,
                                                                       const std::string& eventIdentifier,
                                                                       const std::string& uniqueObjectIdentifier,
                                                                       double viewID) const {
    // "Chat" and "OPEN" with no further parts give "Chat_OPEN"; the unique identifier "room" makes
    // it "Chat_OPEN_room", and a view id follows after one more underscore. Dispatcher and
    // listener must agree on every part, or the names differ.
    std::string id = serviceName + "_" + eventIdentifier;
    if (!uniqueObjectIdentifier.empty()) id += "_" + uniqueObjectIdentifier;
    // Only -1 means "no view"; 0 is an ordinary view id and becomes part of the name.
    if (viewID != -1) id += "_" + rt::numberToString(viewID);
    return id;
}

bool EventDispatcherService::dispatchServiceEvent(const std::string& serviceName, const std::string& eventIdentifier,
                                                  const std::string& uniqueObjectIdentifier, double viewID) {
    // The event is a plain one that carries just the composed name. It lives on the stack, so it
    // is gone once the dispatch returns.
    rt::Event event(getIdentifierForCustomServiceEvent(serviceName, eventIdentifier, uniqueObjectIdentifier, viewID));
    return dispatchCustomServiceEvent(event);
}

bool EventDispatcherService::dispatchCustomServiceEvent(rt::Event& event) {
    // Keeps the manager alive if a listener ends the bus during delivery.
    const auto manager = manager_;
    // False also stands for a bus that has ended, so callers cannot tell that case from other
    // false results.
    if (!manager) return false;
    return manager->dispatch(event);
}

std::shared_ptr<interfaces::IListener> EventDispatcherService::addServiceListener(
    const std::string& serviceName, const std::string& eventIdentifier, rt::Callback callback,
    const std::string& uniqueObjectIdentifier, double viewID, bool isViewIDPartOfEventIdentifier) {
    if (!manager_) return nullptr;
    // With the flag off the view id stays out of the name but is still handed to the manager
    // below. A listener for view 7 is then filed under "Chat_OPEN" and not under a name ending in
    // 7, yet its record is created with view 7.
    const std::string identifier = getIdentifierForCustomServiceEvent(
        serviceName, eventIdentifier, uniqueObjectIdentifier, isViewIDPartOfEventIdentifier ? viewID : -1);
    auto record = manager_->add(serviceName, viewID, eventIdentifier, identifier, std::move(callback));
    // Activated before it is returned, so the caller need not do it.
    record->activateListener();
    return record;
}

base::FrameworkResult<> EventDispatcherService::performServiceListenerAction(const ListenerAction& action,
                                                                      const std::string& serviceName,
                                                                      const std::string& eventIdentifier,
                                                                      const rt::Callback& callback,
                                                                      const std::string& uniqueObjectIdentifier,
                                                                      double viewID) {
    // The check comes before any use of the action; a refused action changes no listener and its
    // error goes back to the caller.
    if (auto checked = check(action); !checked) return checked;
    manager_->walk(action.kind(), serviceName, viewID,
                   getIdentifierForCustomServiceEvent(serviceName, eventIdentifier, uniqueObjectIdentifier, viewID),
                   callback);
    return {};
}

// A null listener matches nothing either, and the result is still success: only a refused action
// gives an error.
base::FrameworkResult<> EventDispatcherService::performServiceListenerActionByInstance(
    const ListenerAction& action, const std::shared_ptr<interfaces::IListener>& listener) {
    if (auto checked = check(action); !checked) return checked;
    // Only records of this bus: another kind of IListener, or a record of
    // another bus, matches nothing here.
    if (auto* record = dynamic_cast<Listener*>(listener.get())) manager_->walkByInstance(action.kind(), *record);
    return {};
}

base::FrameworkResult<> EventDispatcherService::performActionForAllServiceListeners(const ListenerAction& action,
                                                                             const std::string& serviceName,
                                                                             const std::string& /*unique*/,
                                                                             double viewID) {
    if (auto checked = check(action); !checked) return checked;
    // With neither a service name nor a view id there is nothing to select by, so the call does
    // nothing and reports success instead of acting on the whole bus.
    if (!serviceName.empty() || viewID != -1) {
        // No event name and an empty callback are passed, which leaves service and view as the
        // only criteria.
        manager_->walk(action.kind(), serviceName, viewID, std::nullopt, rt::Callback());
    }
    return {};
}

base::FrameworkResult<> EventDispatcherService::performActionForAllViewListeners(const ListenerAction& action, double viewID,
                                                                          const std::string& serviceName,
                                                                          const std::string& uniqueObjectIdentifier) {
    // The same operation with the view first; the unique identifier is passed along but has no
    // effect there.
    return performActionForAllServiceListeners(action, serviceName, uniqueObjectIdentifier, viewID);
}

void EventDispatcherService::directCallbackWithEvent(rt::Event& event, const std::string& serviceName,
                                                     const std::string& uniqueObjectIdentifier, double viewID) {
    if (!manager_) return;
    // The event's own type serves as the event part of the name: an event of type "OPEN" sent for
    // "Chat" reaches the listeners of "Chat_OPEN". The callbacks are collected into a local list
    // before the first one runs, so the loop no longer needs the manager, even if a callback calls
    // destruct.
    const auto callbacks = manager_->activeCallbacks(
        getIdentifierForCustomServiceEvent(serviceName, event.type(), uniqueObjectIdentifier, viewID));
    for (const auto& callback : callbacks) callback(event);
}

} // namespace services::eventDispatcherService
