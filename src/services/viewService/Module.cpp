// The module file of the view service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/viewService/ViewService.hpp"

DORVEL_REGISTER_CLASS(services::viewService::ViewService);
DORVEL_MODULE(services::viewService::ViewService)
