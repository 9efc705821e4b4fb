/*
 * Lists the model service's seven static service pointers as slots for the shared accessor code
 * and empties them again.
 */
#include "services/modelService/ServiceUtilityAccessor.hpp"

namespace services::modelService {

base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {
        DORVEL_ACCESSOR_SLOT(HOST_BRIDGE_SERVICE),
        DORVEL_ACCESSOR_SLOT(EVENT_DISPATCHER_SERVICE),
        DORVEL_ACCESSOR_SLOT(STATICDATA_SERVICE),
        DORVEL_ACCESSOR_SLOT(TRANSPORT_HTTP_SERVICE),
        DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE),
        DORVEL_ACCESSOR_SLOT(LOCAL_STORAGE_SERVICE),
        DORVEL_ACCESSOR_SLOT(ENCYPTION_UTILITY),
    };
}

// The pointers are static, so each keeps its service alive until it is reset here. A pointer added
// to slots() needs its reset here too.
void ServiceUtilityAccessor::clear() {
    HOST_BRIDGE_SERVICE.reset();
    EVENT_DISPATCHER_SERVICE.reset();
    STATICDATA_SERVICE.reset();
    TRANSPORT_HTTP_SERVICE.reset();
    DEVICE_DATA_SERVICE.reset();
    LOCAL_STORAGE_SERVICE.reset();
    ENCYPTION_UTILITY.reset();
}

}  // namespace services::modelService

DORVEL_REGISTER_ACCESSOR(services::modelService::ServiceUtilityAccessor);
