// The module file of the local storage service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/localStorageService/LocalStorageService.hpp"

DORVEL_REGISTER_CLASS(services::localStorageService::LocalStorageService);
DORVEL_MODULE(services::localStorageService::LocalStorageService)
