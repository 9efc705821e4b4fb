// The module file of the transport service.
#include "runtime/modules/ClassRegistry.hpp"
#include "runtime/modules/Module.hpp"
#include "services/transportService/TransportHTTPService.hpp"

DORVEL_REGISTER_CLASS(services::transportHTTPService::TransportHTTPService);
DORVEL_MODULE(services::transportHTTPService::TransportHTTPService)
