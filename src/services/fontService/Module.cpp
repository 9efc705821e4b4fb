// The module file of the font service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/fontService/FontService.hpp"

DORVEL_REGISTER_CLASS(services::fontService::FontService);
DORVEL_MODULE(services::fontService::FontService)
