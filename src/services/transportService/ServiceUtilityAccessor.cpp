/*
 * Lists the seven dependency pointers as accessor slots, drops them together and registers the
 * accessor.
 */
#include "services/transportService/ServiceUtilityAccessor.hpp"

namespace services::transportHTTPService {

base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {
        DORVEL_ACCESSOR_SLOT(ERROR_SERVICE),
        DORVEL_ACCESSOR_SLOT(TIMER_SERVICE),
        DORVEL_ACCESSOR_SLOT(TRANSPORT_HTTP_SERVICE),
        DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE),
        DORVEL_ACCESSOR_SLOT(LOCAL_STORAGE_SERVICE),
        DORVEL_ACCESSOR_SLOT(PARSER_UTILITY),
        DORVEL_ACCESSOR_SLOT(STRING_FORMATTING_UTILITY),
    };
}

// Gives up these references only; a service lives on while another owner holds it. A pointer added
// to the struct needs its own line both here and in slots().
void ServiceUtilityAccessor::clear() {
    ERROR_SERVICE.reset();
    TIMER_SERVICE.reset();
    TRANSPORT_HTTP_SERVICE.reset();
    DEVICE_DATA_SERVICE.reset();
    LOCAL_STORAGE_SERVICE.reset();
    PARSER_UTILITY.reset();
    STRING_FORMATTING_UTILITY.reset();
}

}  // namespace services::transportHTTPService

DORVEL_REGISTER_ACCESSOR(services::transportHTTPService::ServiceUtilityAccessor);
