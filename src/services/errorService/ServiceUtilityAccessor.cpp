/*
 * Lists the error service's dependency slots for the accessor registration at the end, and empties
 * them on request.
 */
#include "services/errorService/ServiceUtilityAccessor.hpp"

namespace services::errorService {

base::AccessorSlots ServiceUtilityAccessor::slots() {
    // Spelled out by hand because the slot has the base type: the interface is given by name, and
    // the setter stores the module without a cast.
    base::AccessorSlot view{"VIEW_SERVICE", "services.viewService.interfaces::IViewService", "IViewService",
                            [](const std::shared_ptr<base::IBase>& module) { VIEW_SERVICE = module; }};
    return {DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE), DORVEL_ACCESSOR_SLOT(ERROR_SERVICE),
            DORVEL_ACCESSOR_SLOT(SYSTEM_DIALOGUE_SERVICE), std::move(view)};
}

void ServiceUtilityAccessor::clear() {
    DEVICE_DATA_SERVICE.reset();
    ERROR_SERVICE.reset();
    SYSTEM_DIALOGUE_SERVICE.reset();
    VIEW_SERVICE.reset();
}

} // namespace services::errorService

DORVEL_REGISTER_ACCESSOR(services::errorService::ServiceUtilityAccessor);
