// The module file of the sound service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/soundService/SoundService.hpp"

DORVEL_REGISTER_CLASS(services::soundService::SoundService);
DORVEL_MODULE(services::soundService::SoundService)
