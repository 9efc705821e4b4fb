#pragma once
// The framework's log service. Modules reach it through Report: each
// TRACE_INFO becomes info(), each registration setDebugInfoLevelsForPackage
// and a "VERSION" entry. It picks a level for every entry and keeps the
// publishers and the package levels, but its write step drops every entry:
// it produces no output of any kind.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ReportTargets.hpp"
#include "base/ReportValue.hpp"
#include "runtime/text/TextFormat.hpp"
#include "serviceBase/IServiceBase.hpp"
#include "services/logService/interfaces/IFPSCounter.hpp"
#include "services/logService/interfaces/IPublisher.hpp"

namespace services::logService::interfaces {

class ILogService : public virtual serviceBase::IServiceBase, public virtual base::ILogServiceReportTarget {
public:
    DORVEL_INTERFACE(ILogService);

    virtual std::string FILTER_TYPE_INCLUDE() const = 0;
    virtual std::string FILTER_TYPE_EXCLUDE() const = 0;
    virtual std::string PUBLISHER_SOS_MAX() const = 0;
    virtual std::string PUBLISHER_TRACE_WINDOW() const = 0;
    virtual std::string PUBLISHER_TRACE() const = 0;
    virtual std::string PUBLISHER_SERVER() const = 0;
    virtual std::string PUBLISHER_FIREBUG() const = 0;
    virtual std::string LEVEL_FATAL() const = 0;
    virtual std::string LEVEL_ERROR() const = 0;
    virtual std::string LEVEL_WARN() const = 0;
    virtual std::string LEVEL_CONFIG() const = 0;
    // LEVEL_VERSION ("VERSION"), info, log and setDebugInfoLevelsForPackage
    // come from the contract that Report uses.
    virtual std::string LEVEL_SERVER_CALL() const = 0;
    virtual std::string LEVEL_INFO() const = 0;
    virtual std::string LEVEL_DEBUG() const = 0;

    virtual void fatal(const base::ReportSource& source, const base::ReportValues& values) = 0;
    virtual void error(const base::ReportSource& source, const base::ReportValues& values) = 0;
    virtual void warn(const base::ReportSource& source, const base::ReportValues& values) = 0;
    virtual void debug(const base::ReportSource& source, const base::ReportValues& values) = 0;

    // False when the name is registered already or names no publisher.
    virtual bool addPublisherByName(const std::string& name) = 0;
    // False when the publisher's name is unset, empty or registered already.
    virtual bool addPublisher(std::shared_ptr<IPublisher> publisher) = 0;
    virtual bool hasPublisher(const std::string& name) const = 0;
    virtual std::shared_ptr<IPublisher> getPublisher(const std::string& name) const = 0;

    // Passed on to every registered publisher.
    virtual void addLevel(const std::string& level, std::int32_t color = IPublisher::DEFAULT_LEVEL_COLOR) = 0;
    virtual void removeLevel(const std::string& level) = 0;
    virtual void setLevel(const std::string& level) = 0;

    virtual void setClassFilteringForPackage(const base::IBase& module, const std::string& filterType,
                                             const std::vector<std::string>& classNames) = 0;
    virtual void clearClassFilteringForPackage(const base::IBase& module) = 0;
    virtual void disableClassFilteringForPackage(const base::IBase& module) = 0;
    // The module's info level gets the colour on the socket console, when
    // one is registered; otherwise nothing happens.
    virtual void setSosMaxBgColor_forPackageDebugLevel(const base::IBase& module, std::int32_t color) = 0;

    // The trace window's message limit; -1 without a trace window.
    virtual std::int32_t messageLimitInTextBuffer() const = 0;
    virtual void setMessageLimitInTextBuffer(std::int32_t limit) = 0;

    virtual std::shared_ptr<IFPSCounter> createFPSCounter(int x = 0, int y = 0, std::uint32_t textColor = 0xFFFFFF,
                                                          bool backgroundShown = false,
                                                          std::uint32_t backgroundColor = 0,
                                                          const std::optional<rt::TextFormat>& textFormat = std::nullopt) = 0;
};

} // namespace services::logService::interfaces

namespace services::logService {
using interfaces::ILogService;
}
