// The module file of the statistics service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/statisticsService/StatisticsService.hpp"

DORVEL_REGISTER_CLASS(services::statisticsService::StatisticsService);
DORVEL_MODULE(services::statisticsService::StatisticsService)
