// The module file of the log service, LogService.so.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/logService/LogService.hpp"

DORVEL_REGISTER_CLASS(services::logService::LogService);
DORVEL_MODULE(services::logService::LogService)
