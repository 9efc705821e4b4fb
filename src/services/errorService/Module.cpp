// The module file of the error service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/errorService/ErrorService.hpp"

DORVEL_REGISTER_CLASS(services::errorService::ErrorService);
DORVEL_MODULE(services::errorService::ErrorService)
