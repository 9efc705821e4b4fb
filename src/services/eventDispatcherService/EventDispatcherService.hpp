/*
 * Declares the bus through which services raise events, register callbacks and later activate,
 * deactivate or remove them. A listener is described by service name, event identifier, optional
 * object identifier and view ID, and its record lives in a ListenerManager held by this service.
 * The action methods take a ListenerAction value, which is tied to the manager that made it, so
 * check stands between a caller's action and the records.
 */
#pragma once
// The event bus as a module (service id 102, load stage 1). Usable from its
// construction: none of its operations depends on its own coreInit.

#include <memory>
#include <string>

#include "contracts/eventBus/IEventDispatcherService.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/eventDispatcherService/ListenerManager.hpp"

namespace services::eventDispatcherService {

class EventDispatcherService : public serviceBase::ServiceBase, public virtual interfaces::IEventDispatcherService {
public:
    EventDispatcherService();

    // ListenerManager::action stamps the manager's address into each value, and owns compares that
    // address. An action taken from one bus is therefore refused by another, even when the kind is
    // the same.
    interfaces::ListenerAction REMOVE_LISTENER_ACTION() const override;
    interfaces::ListenerAction ACTIVATE_LISTENER_ACTION() const override;
    interfaces::ListenerAction DEACTIVATE_LISTENER_ACTION() const override;

    void destruct() override;

    // Default arguments of a virtual method come from the static type of the call, so the defaults
    // here must stay equal to those in the interface, or the same call would mean different things
    // through each type.
    bool dispatchServiceEvent(const std::string& serviceName, const std::string& eventIdentifier,
                              const std::string& uniqueObjectIdentifier = "", double viewID = -1) override;
    std::string getIdentifierForCustomServiceEvent(const std::string& serviceName, const std::string& eventIdentifier,
                                                   const std::string& uniqueObjectIdentifier = "",
                                                   double viewID = -1) const override;
    bool dispatchCustomServiceEvent(rt::Event& event) override;

    // ListenerManager::add keeps its own shared pointer to a record, so dropping the returned
    // pointer does not end the listening. The record stores its view ID apart from the complete
    // identifier, so walks can select it by view even if the identifier leaves the view out.
    std::shared_ptr<interfaces::IListener> addServiceListener(const std::string& serviceName,
                                                              const std::string& eventIdentifier,
                                                              rt::Callback callback,
                                                              const std::string& uniqueObjectIdentifier = "",
                                                              double viewID = -1,
                                                              bool isViewIDPartOfEventIdentifier = true) override;
    base::FrameworkResult<> performServiceListenerAction(const interfaces::ListenerAction& action,
                                                  const std::string& serviceName, const std::string& eventIdentifier,
                                                  const rt::Callback& callback,
                                                  const std::string& uniqueObjectIdentifier = "",
                                                  double viewID = -1) override;
    // ListenerManager::walkByInstance uses a record as a pattern, not as an address: another
    // record with equal values gets the action too.
    base::FrameworkResult<> performServiceListenerActionByInstance(
        const interfaces::ListenerAction& action, const std::shared_ptr<interfaces::IListener>& listener) override;
    base::FrameworkResult<> performActionForAllServiceListeners(const interfaces::ListenerAction& action,
                                                         const std::string& serviceName,
                                                         const std::string& uniqueObjectIdentifier = "",
                                                         double viewID = -1) override;
    // In ListenerManager::walk a view ID of -1 means any view, so listeners stored under -1 cannot
    // be singled out by view.
    base::FrameworkResult<> performActionForAllViewListeners(const interfaces::ListenerAction& action, double viewID,
                                                      const std::string& serviceName = "",
                                                      const std::string& uniqueObjectIdentifier = "") override;
    void directCallbackWithEvent(rt::Event& event, const std::string& serviceName,
                                 const std::string& uniqueObjectIdentifier = "", double viewID = -1) override;

    // Records on the list (for inspection).
    std::size_t listenerCount() const { return manager_ ? manager_->size() : 0; }

private:
    // The action's kind, or the refusal when it is not one of this bus's.
    base::FrameworkResult<> check(const interfaces::ListenerAction& action) const;

    // Must be owned by a shared pointer, because ListenerManager::add passes weak_from_this() to
    // its records.
    std::shared_ptr<ListenerManager> manager_;
};

} // namespace services::eventDispatcherService
