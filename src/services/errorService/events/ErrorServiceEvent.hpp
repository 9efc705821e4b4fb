#pragma once
// The error event: identifier = the severity text, target = the handler,
// no unique identifier and always view id -1. It travels under
// ErrorService_<severity>.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ReportValue.hpp"
#include "serviceBase/ServiceEventBase.hpp"

namespace services::errorService {
class ErrorHandler;
}

namespace services::errorService::events {

class ErrorServiceEvent : public serviceBase::ServiceEventBase {
public:
    // The view id argument is ignored: an error event belongs to no view.
    ErrorServiceEvent(core::ICore* core, std::string serviceName, std::string severity, ErrorHandler* handler,
                      int viewID = -1);

    std::optional<std::string> severity() const;
    std::string errorMessage() const;
    std::optional<base::ErrorObject> errorObject() const;
    std::vector<int> viewsToCloseIfSevTwo() const;

    ErrorHandler* handler() const;

    std::unique_ptr<rt::Event> clone() const override;
};

} // namespace services::errorService::events
