#pragma once
// What Report needs of the log service and of the error service. Report
// finds the two services by interface name ("ILogService", "IErrorService")
// and uses them through these contracts, so the services' own interfaces
// extend them:
//
//   class ILogService : public virtual serviceBase::IServiceBase,
//                       public virtual base::ILogServiceReportTarget { ... };

#include <optional>
#include <string>
#include <vector>

#include "base/ReportValue.hpp"

namespace base {

class IBase;

class ILogServiceReportTarget {
public:
    virtual ~ILogServiceReportTarget() = default;
    // Sets up the module's own info and debug levels.
    virtual void setDebugInfoLevelsForPackage(IBase& module) = 0;
    // An entry at the given level.
    virtual void log(const ReportSource& source, const std::string& level, const ReportValues& values) = 0;
    // An entry at the source's information level.
    virtual void info(const ReportSource& source, const ReportValues& values) = 0;
    // "VERSION".
    virtual std::string LEVEL_VERSION() const = 0;
};

class IErrorServiceReportTarget {
public:
    virtual ~IErrorServiceReportTarget() = default;
    virtual void reportError(const ReportSource& source, const std::optional<std::string>& severity,
                             const std::string& errorMessage, const std::optional<ErrorObject>& errorObject,
                             const std::optional<std::vector<int>>& viewsToCloseIfSevTwo) = 0;
    // "SEV_1_ERROR" to "SEV_5_ERROR".
    virtual std::string SEV_1_ERROR() const = 0;
    virtual std::string SEV_2_ERROR() const = 0;
    virtual std::string SEV_3_ERROR() const = 0;
    virtual std::string SEV_4_ERROR() const = 0;
    virtual std::string SEV_5_ERROR() const = 0;
};

} // namespace base
