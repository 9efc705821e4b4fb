#pragma once
// Usage statistics: page views and event clicks. On the web they go to the
// hosting page's trackers; on devices page views go to the mobile
// statistics service and events have nowhere to go.

#include <limits>
#include <optional>
#include <string>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceBase.hpp"

namespace services::statisticsService::interfaces {

class IStatisticsService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IStatisticsService);

    virtual void trackNimboEventClick(const std::string& category,
                                      const std::optional<std::string>& action = std::nullopt,
                                      const std::optional<std::string>& label = std::nullopt,
                                      double value = std::numeric_limits<double>::quiet_NaN()) = 0;
    virtual void trackNimboPageClick(const std::string& page) = 0;
};

} // namespace services::statisticsService::interfaces
