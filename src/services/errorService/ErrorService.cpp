/*
 * Hands each report to a handler of its own, chosen by severity, and keeps nothing of it.
 */
#include "services/errorService/ErrorService.hpp"

#include "services/errorService/ErrorHandler.hpp"

namespace services::errorService {

ErrorService::ErrorService() : ServiceBase(typeid(ErrorService)) { setServiceVersion(VERSION_TEXT); }

void ErrorService::reportError(const base::ReportSource& source, const std::optional<std::string>& severity,
                               const std::string& errorMessage, const std::optional<base::ErrorObject>& errorObject,
                               const std::optional<std::vector<int>>& viewsToCloseIfSevTwo) {
    // The temporary shared pointer owns the handler during the call, which handle needs for
    // shared_from_this; afterwards only a popup callback may still hold it.
    ErrorHandler::create(*this, severity, errorMessage, errorObject, viewsToCloseIfSevTwo)->handle(source);
}

} // namespace services::errorService
