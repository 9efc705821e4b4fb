// The module file of the timer service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/timerService/TimerService.hpp"

DORVEL_REGISTER_CLASS(services::timerService::TimerService);
DORVEL_MODULE(services::timerService::TimerService)
