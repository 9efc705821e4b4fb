#pragma once

namespace services::mobileStatisticsService {

struct MobileStatisticsConstants {
    // The analytics account that tracking starts with. A placeholder that no
    // account holds: a release build puts its own account here.
    static constexpr const char* GA_ID = "UA-00000000-0";
};

} // namespace services::mobileStatisticsService
