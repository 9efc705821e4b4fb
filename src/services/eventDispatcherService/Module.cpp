// The module file of the event bus.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/eventDispatcherService/EventDispatcherService.hpp"

DORVEL_REGISTER_CLASS(services::eventDispatcherService::EventDispatcherService);
DORVEL_MODULE(services::eventDispatcherService::EventDispatcherService)
