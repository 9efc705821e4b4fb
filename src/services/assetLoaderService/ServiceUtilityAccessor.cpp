/*
 * Describes the slots that hold the services and utilities used by this package, and empties them
 * again.
 */
#include "services/assetLoaderService/ServiceUtilityAccessor.hpp"

namespace services::assetLoaderService {

base::AccessorSlots ServiceUtilityAccessor::slots() {
    // Written out by hand because its setter stores the module as it comes, without a cast to the
    // named interface.
    base::AccessorSlot view{"VIEW_SERVICE", "services.viewService.interfaces::IViewService", "IViewService",
                            [](const std::shared_ptr<base::IBase>& module) { VIEW_SERVICE = module; }};
    return {DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE), DORVEL_ACCESSOR_SLOT(LOCAL_STORAGE_SERVICE), std::move(view),
            DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE),  DORVEL_ACCESSOR_SLOT(PARSER_UTILITY),
            DORVEL_ACCESSOR_SLOT(MOBILE_LAYOUT_UTILITY)};
}

// A slot added to the list above needs its reset here too, or clear would leave it set.
void ServiceUtilityAccessor::clear() {
    ASSET_LOADER_SERVICE.reset();
    LOCAL_STORAGE_SERVICE.reset();
    VIEW_SERVICE.reset();
    DEVICE_DATA_SERVICE.reset();
    PARSER_UTILITY.reset();
    MOBILE_LAYOUT_UTILITY.reset();
}

} // namespace services::assetLoaderService

DORVEL_REGISTER_ACCESSOR(services::assetLoaderService::ServiceUtilityAccessor);
