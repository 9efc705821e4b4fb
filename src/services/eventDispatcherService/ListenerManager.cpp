/*
 * Keeps the listener records in order and keeps the internal dispatcher in step with them. Changes
 * by pattern or by instance go through walk, which picks the records, and apply, which changes the
 * dispatcher and the record together.
 */
#include "services/eventDispatcherService/ListenerManager.hpp"

namespace services::eventDispatcherService {

// Kind::None is refused even from this manager, so an accepted action has an effect in apply.
bool ListenerManager::owns(const interfaces::ListenerAction& action) const {
    return action.owner() == this && action.kind() != Kind::None;
}

std::shared_ptr<Listener> ListenerManager::add(std::string serviceName, double viewID, std::string eventIdentifier,
                                               std::string completeEventIdentifier, rt::Callback callback) {
    auto record = std::make_shared<Listener>(weak_from_this(), std::move(serviceName), viewID,
                                             std::move(eventIdentifier), std::move(completeEventIdentifier),
                                             std::move(callback));
    // Listing a record does not register its callback with dispatcher_; the Activate case of apply
    // does that.
    records_.push_back(record);
    return record;
}

bool ListenerManager::apply(Kind kind, std::size_t index) {
    // A copied pointer, not a reference: after the erase below the list no longer holds the
    // record, yet destroy still needs it.
    const std::shared_ptr<Listener> record = records_[index];
    switch (kind) {
    case Kind::Activate:
        dispatcher_.addEventListener(record->completeEventIdentifier_, record->callback_);
        record->isActive_ = true;
        return false;
    case Kind::Deactivate:
        dispatcher_.removeEventListener(record->completeEventIdentifier_, record->callback_);
        record->isActive_ = false;
        return false;
    case Kind::Remove:
        dispatcher_.removeEventListener(record->completeEventIdentifier_, record->callback_);
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
        record->destroy();
        return true;
    case Kind::None: break;
    }
    return false;
}

void ListenerManager::walk(Kind kind, const std::string& serviceName, double viewID,
                           const std::optional<std::string>& completeEventIdentifier, const rt::Callback& callback) {
    const bool anyService = serviceName.empty();
    const bool anyView = viewID == -1;
    const bool anyIdentifier = !completeEventIdentifier.has_value();
    const bool anyCallback = !callback.valid();
    // Without this exit, a call with no criteria would change every listener on the bus.
    if (anyService && anyView && anyIdentifier && anyCallback) return;

    // With records A, B, C and a Remove matching A and B, i stays 0 while A and then B leave, then
    // C is passed and i becomes 1, ending the walk.
    std::size_t i = 0;
    while (i < records_.size()) {
        const Listener& r = *records_[i];
        const bool matches = (anyService || r.serviceName_ == serviceName) && (anyView || r.viewID_ == viewID) &&
                             (anyIdentifier || r.completeEventIdentifier_ == *completeEventIdentifier) &&
                             (anyCallback || r.callback_ == callback);
        // A record that left the list gives its place to the next one.
        if (!(matches && apply(kind, i))) ++i;
    }
}

void ListenerManager::walkByInstance(Kind kind, const Listener& record) {
    // A foreign record could otherwise hit records here that merely hold equal values.
    if (record.destroyed_ || record.manager_.lock().get() != this) return;
    // Copies: the walk may destroy the given record itself.
    const std::string serviceName = record.serviceName_;
    const std::string identifier = record.completeEventIdentifier_;
    const rt::Callback callback = record.callback_;
    // The identifier is passed as a present value, so it is a criterion even when empty, while an
    // empty service name or a view ID of -1 still acts as a wildcard.
    walk(kind, serviceName, record.viewID_, identifier, callback);
}

// Returns copies, so a caller can run them while the list changes; a listener deactivated
// meanwhile is still in the result.
std::vector<rt::Callback> ListenerManager::activeCallbacks(const std::string& completeEventIdentifier) const {
    std::vector<rt::Callback> callbacks;
    for (const auto& r : records_) {
        if (r->isActive_ && r->completeEventIdentifier_ == completeEventIdentifier) callbacks.push_back(r->callback_);
    }
    return callbacks;
}

// Going through apply also unregisters each callback and destroys its record. The loop ends
// because each Remove shortens the list by one.
void ListenerManager::removeAll() {
    while (!records_.empty()) apply(Kind::Remove, 0);
}

} // namespace services::eventDispatcherService
