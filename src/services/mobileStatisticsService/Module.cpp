// The module file of the mobile statistics service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/mobileStatisticsService/MobileStatisticsService.hpp"

DORVEL_REGISTER_CLASS(services::mobileStatisticsService::MobileStatisticsService);
DORVEL_MODULE(services::mobileStatisticsService::MobileStatisticsService)
