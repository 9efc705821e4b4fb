// The module file of the dialogue service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/systemDialogueService/SystemDialogueService.hpp"

DORVEL_REGISTER_CLASS(services::systemDialogueService::SystemDialogueService);
DORVEL_MODULE(services::systemDialogueService::SystemDialogueService)
