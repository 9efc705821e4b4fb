#pragma once
// The statistics service. Every call is traced first. On a device a page
// view goes to the mobile statistics service as "/Mobile/" + page (nothing
// happens when none runs). On the web, and for every event, the call goes
// to the hosting page through the page bridge: "javascriptPageTracker" with
// "/Facebook/" + page, "javascriptEventTracker" with the four values. The
// page text is joined to its prefix unchanged.
//
// Without the page bridge the call is dropped and reported at severity 4:
// logged and raised, with no popup in front of the player.

#include <memory>

#include "serviceBase/ServiceBase.hpp"
#include "services/statisticsService/interfaces/IStatisticsService.hpp"

namespace services::mobileStatisticsService::interfaces {
class IMobileStatisticsService;
}

namespace services::statisticsService {

class StatisticsService : public serviceBase::ServiceBase, public virtual interfaces::IStatisticsService {
public:
    static constexpr const char* VERSION = "1.3.0";
    static constexpr const char* PAGE_BRIDGE_MISSING =
        "The page bridge to the hosting page's script is not available: the statistics call is dropped";

    StatisticsService();
    ~StatisticsService() override;

    // On a device, finds the running mobile statistics service; then ready.
    void init() override;

    void trackNimboEventClick(const std::string& category, const std::optional<std::string>& action = std::nullopt,
                              const std::optional<std::string>& label = std::nullopt,
                              double value = std::numeric_limits<double>::quiet_NaN()) override;
    void trackNimboPageClick(const std::string& page) override;

    const std::shared_ptr<mobileStatisticsService::interfaces::IMobileStatisticsService>& mobileStatistics() const {
        return mobileStatistics_;
    }

private:
    void reportMissingBridge();

    std::shared_ptr<mobileStatisticsService::interfaces::IMobileStatisticsService> mobileStatistics_;
};

} // namespace services::statisticsService
