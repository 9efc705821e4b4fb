// The module file of the model service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/modelService/ModelService.hpp"

DORVEL_REGISTER_CLASS(services::modelService::ModelService);
DORVEL_MODULE(services::modelService::ModelService)
