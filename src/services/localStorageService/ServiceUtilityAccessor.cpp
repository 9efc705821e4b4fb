/*
 * Registers the accessor that holds the device data service's slot.
 */
#include "services/localStorageService/ServiceUtilityAccessor.hpp"

DORVEL_REGISTER_ACCESSOR(services::localStorageService::ServiceUtilityAccessor);
