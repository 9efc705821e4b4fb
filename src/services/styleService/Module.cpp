// The module file of the style service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/styleService/StyleService.hpp"

DORVEL_REGISTER_CLASS(services::styleService::StyleService);
DORVEL_MODULE(services::styleService::StyleService)
