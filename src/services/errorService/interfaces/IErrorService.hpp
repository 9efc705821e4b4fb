#pragma once
// Where every error report of every module ends: it is traced, raised on
// the event bus (ErrorService_<severity>) and, for the three most severe
// levels, shown in an "Oops!" popup through the dialogue service. The two
// most severe close the popups on screen first and shut the popup gate
// until the user confirms them.
//
// Severities are the texts "SEV_1_ERROR" (most severe) to "SEV_5_ERROR";
// any other text is handled as severity 5 under its own name.

#include <optional>
#include <string>
#include <vector>

#include "base/ReportTargets.hpp"
#include "serviceBase/IServiceBase.hpp"

namespace services::errorService::interfaces {

class IErrorService : public virtual serviceBase::IServiceBase, public virtual base::IErrorServiceReportTarget {
public:
    DORVEL_INTERFACE(IErrorService);

    // The list of views is kept with a severity-2 report and not acted on.
    void reportError(const base::ReportSource& source, const std::optional<std::string>& severity,
                     const std::string& errorMessage,
                     const std::optional<base::ErrorObject>& errorObject = std::nullopt,
                     const std::optional<std::vector<int>>& viewsToCloseIfSevTwo = std::nullopt) override = 0;
};

} // namespace services::errorService::interfaces

namespace services::errorService {
using interfaces::IErrorService;
}
