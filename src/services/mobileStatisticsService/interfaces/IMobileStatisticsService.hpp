#pragma once
// Page views of the device build, sent through the device's analytics
// extension.

#include <string>

#include "contracts/InterfaceName.hpp"
#include "serviceBase/IServiceBase.hpp"

namespace services::mobileStatisticsService::interfaces {

class IMobileStatisticsService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IMobileStatisticsService);

    // Sends the path, exactly as given, as one page view; only on Android,
    // while the network is reachable and once tracking has started.
    // Otherwise the page view is dropped; nothing is queued or reported.
    virtual void trackMobilePageClick(const std::string& pagePath) = 0;
};

} // namespace services::mobileStatisticsService::interfaces
