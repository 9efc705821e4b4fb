#pragma once
// Page views of the device build. At init it starts one tracking session
// with the device's analytics extension and keeps it for the run; a device
// without the extension reports "GA tracker not supported" (severity 4: logged,
// no popup) and drops every page view. Page views are sent only on Android
// and only while the device data service finds the network reachable.

#include <memory>
#include <string>

#include "serviceBase/ServiceBase.hpp"
#include "services/mobileStatisticsService/interfaces/IMobileStatisticsService.hpp"

namespace rt::platform {
class Analytics;
}

namespace services::mobileStatisticsService {

class MobileStatisticsService : public serviceBase::ServiceBase,
                                public virtual interfaces::IMobileStatisticsService {
public:
    // How often the extension sends what it gathered, in its own unit.
    static constexpr int DISPATCH_INTERVAL = 20;

    MobileStatisticsService();

    void init() override;
    void trackMobilePageClick(const std::string& pagePath) override;

    bool networkStatus() const { return networkStatus_; }
    bool available() const { return available_; }

private:
    bool networkStatus_ = true;
    std::shared_ptr<rt::platform::Analytics> tracker_;
    bool available_ = false;
};

} // namespace services::mobileStatisticsService
