#pragma once
// The bus's ordered list of listener records and its internal dispatcher.
// An action is applied through the matching walk: every record equal to
// each criterion that is not a wildcard gets it, in list order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/eventBus/ListenerAction.hpp"
#include "runtime/events/Callback.hpp"
#include "runtime/events/EventDispatcher.hpp"
#include "services/eventDispatcherService/Listener.hpp"

namespace services::eventDispatcherService {

class ListenerManager : public std::enable_shared_from_this<ListenerManager> {
public:
    using Kind = interfaces::ListenerAction::Kind;

    // The action values of this manager's bus.
    interfaces::ListenerAction action(Kind kind) const { return interfaces::ListenerAction(this, kind); }
    bool owns(const interfaces::ListenerAction& action) const;

    std::shared_ptr<Listener> add(std::string serviceName, double viewID, std::string eventIdentifier,
                                  std::string completeEventIdentifier, rt::Callback callback);

    // Criteria: serviceName "" and viewID -1 match every record; so do an
    // absent identifier and a callback that is not valid. All four wildcards:
    // nothing happens.
    void walk(Kind kind, const std::string& serviceName, double viewID,
              const std::optional<std::string>& completeEventIdentifier, const rt::Callback& callback);
    // The walk with the record's own four values; a destroyed record or a
    // record of another manager matches nothing.
    void walkByInstance(Kind kind, const Listener& record);

    // The callbacks of the active records under the identifier, in list order.
    std::vector<rt::Callback> activeCallbacks(const std::string& completeEventIdentifier) const;

    bool dispatch(rt::Event& event) { return dispatcher_.dispatchEvent(event); }
    // Removes every record, always the first.
    void removeAll();

    std::size_t size() const { return records_.size(); }

private:
    // Applies the action to the record at index; true when it left the list.
    bool apply(Kind kind, std::size_t index);

    rt::EventDispatcher dispatcher_;
    std::vector<std::shared_ptr<Listener>> records_;
};

} // namespace services::eventDispatcherService
