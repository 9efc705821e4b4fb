/*
 * Starts an analytics session at init and forwards page views to it. The tracker is kept only when
 * the session starts, and each page view checks the device service again.
 */
#include "services/mobileStatisticsService/MobileStatisticsService.hpp"

#include "base/Report.hpp"
#include "runtime/platform/Extensions.hpp"
#include "services/mobileStatisticsService/MobileStatisticsConstants.hpp"
#include "services/mobileStatisticsService/ServiceUtilityAccessor.hpp"

DORVEL_REGISTER_ACCESSOR(services::mobileStatisticsService::ServiceUtilityAccessor);

namespace services::mobileStatisticsService {

MobileStatisticsService::MobileStatisticsService() : ServiceBase(typeid(MobileStatisticsService)) {}

void MobileStatisticsService::init() {
    auto analytics = rt::platform::analytics();
    if (analytics && analytics->supported()) {
        // A session that fails to start leaves the tracker empty, without the report made below.
        available_ = analytics->startSession(MobileStatisticsConstants::GA_ID, DISPATCH_INTERVAL);
        if (available_) tracker_ = std::move(analytics);
    } else {
        base::Report::ERROR(*this, base::Report::SEV_4_ERROR(), "GA tracker not supported");
    }
    // Runs on every path, with or without tracking.
    _readyCallback();
}

void MobileStatisticsService::trackMobilePageClick(const std::string& pagePath) {
    const auto& device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    if (!device) return;
    // Stored before the platform check, so networkStatus() is refreshed on other platforms too.
    networkStatus_ = device->isNetworkAvailable();
    if (device->isAndroid() && networkStatus_ && available_ && tracker_) tracker_->trackPageView(pagePath);
}

} // namespace services::mobileStatisticsService
