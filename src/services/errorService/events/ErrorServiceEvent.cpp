/*
 * Lets listeners read an error report through its event. The getters fetch their values from the
 * handler at the time of the call and fall back to an empty value when there is none.
 */
#include "services/errorService/events/ErrorServiceEvent.hpp"

#include "services/errorService/ErrorHandler.hpp"

namespace services::errorService::events {

ErrorServiceEvent::ErrorServiceEvent(core::ICore* core, std::string serviceName, std::string severity,
                                     ErrorHandler* handler, int /*viewID*/)
    : ServiceEventBase(core, std::move(serviceName), std::move(severity), handler, std::nullopt, -1) {}

// Null when the target is null or is not an ErrorHandler.
ErrorHandler* ErrorServiceEvent::handler() const { return dynamic_cast<ErrorHandler*>(vessaTarget()); }

// With no severity reported this is nullopt, while the event's identifier is the empty text.
std::optional<std::string> ErrorServiceEvent::severity() const {
    if (auto* h = handler()) return h->severity();
    return std::nullopt;
}

std::string ErrorServiceEvent::errorMessage() const {
    auto* h = handler();
    return h ? h->errorMessage() : std::string();
}

std::optional<base::ErrorObject> ErrorServiceEvent::errorObject() const {
    if (auto* h = handler()) return h->errorObject();
    return std::nullopt;
}

std::vector<int> ErrorServiceEvent::viewsToCloseIfSevTwo() const {
    auto* h = handler();
    return h ? h->viewsToCloseIfSevTwo() : std::vector<int>{};
}

std::unique_ptr<rt::Event> ErrorServiceEvent::clone() const {
    // The view id is left out because the constructor ignores it.
    return std::make_unique<ErrorServiceEvent>(coreReference(), contentName(), eventIdentifier(), handler());
}

} // namespace services::errorService::events
