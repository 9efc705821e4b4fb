/*
 * Sends page views and event clicks either to the mobile statistics service or to the hosting
 * page. init settles the mobile target once, so it has to run before page views on a device can
 * arrive anywhere. Both tracking methods write their trace before choosing a route, so a dropped
 * call still shows in the trace.
 */
#include "services/statisticsService/StatisticsService.hpp"

#include "base/Report.hpp"
#include "contracts/HostingPageCalls.hpp"
#include "contracts/ICore.hpp"
#include "runtime/data/NumberText.hpp"
#include "services/mobileStatisticsService/interfaces/IMobileStatisticsService.hpp"

namespace services::statisticsService {

using mobileStatisticsService::interfaces::IMobileStatisticsService;

StatisticsService::StatisticsService() : ServiceBase(typeid(StatisticsService)) { setServiceVersion(VERSION); }

StatisticsService::~StatisticsService() = default;

// The lookup comes before the ready callback, so whoever waits for readiness finds the mobile
// target already set. The callback runs even when there is no core or the lookup yields nothing.
void StatisticsService::init() {
    core::ICore* core = coreRef();
    if (core && core->isDevice()) mobileStatistics_ = core->getInstanceByInterface<IMobileStatisticsService>();
    _readyCallback();
}

void StatisticsService::trackNimboPageClick(const std::string& page) {
    base::Report::TRACE_INFO(*this, "page=" + page);
    // Every page path also shows in the run's trace, as it was sent.
    traceOut("(trackNimboPageClick) page=" + page);
    core::ICore* core = coreRef();
    if (core && core->isDevice()) {
        // A page "dock" is sent as "/Mobile/dock". Without a mobile service the call ends here and
        // the page bridge is not tried or reported.
        if (mobileStatistics_) mobileStatistics_->trackMobilePageClick("/Mobile/" + page);
    } else if (core::HostingPageCalls::available()) {
        // The page goes over without a prefix, which is joined on behind this call.
        core::HostingPageCalls::trackPage(page);
    } else {
        reportMissingBridge();
    }
}

// There is no device branch here: events depend on the page bridge alone, so on a device without
// one they end in reportMissingBridge.
void StatisticsService::trackNimboEventClick(const std::string& category, const std::optional<std::string>& action,
                                             const std::optional<std::string>& label, double value) {
    // An absent action or label is written as "null" in the trace only; the bridge call below
    // receives the empty optional itself.
    base::Report::TRACE_INFO(*this, "category=" + category + ",action=" + action.value_or("null") +
                                        ",label=" + label.value_or("null") + ",value=" + rt::numberToString(value));
    if (core::HostingPageCalls::available()) {
        core::HostingPageCalls::trackEvent(category, action, label, value);
    } else {
        reportMissingBridge();
    }
}

void StatisticsService::reportMissingBridge() {
    base::Report::ERROR(*this, base::Report::SEV_4_ERROR(), PAGE_BRIDGE_MISSING);
}

} // namespace services::statisticsService
