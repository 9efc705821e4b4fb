// The module file of the device data service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/deviceDataService/DeviceDataService.hpp"

DORVEL_REGISTER_CLASS(services::deviceDataService::DeviceDataService);
DORVEL_MODULE(services::deviceDataService::DeviceDataService)
