// The module file of the localization service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/localizationService/LocalizationService.hpp"

DORVEL_REGISTER_CLASS(services::localizationService::LocalizationService);
DORVEL_MODULE(services::localizationService::LocalizationService)
