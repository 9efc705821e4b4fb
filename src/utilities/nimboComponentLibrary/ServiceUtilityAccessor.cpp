/*
 * Lists, clears and reads the static slots through which the library's components reach services.
 * slots() describes them to the accessor registration at the end, and the helpers turn the device
 * data slot into plain values with a fallback while it is empty.
 */
#include "utilities/nimboComponentLibrary/ServiceUtilityAccessor.hpp"

namespace utilities::nimboComponentLibrary {

// A new slot needs an entry both here and in clear(), or its reference survives the clearing.
base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {
        DORVEL_ACCESSOR_SLOT(HOST_SERVICE),
        DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE),
        DORVEL_ACCESSOR_SLOT(FONT_SERVICE),
        DORVEL_ACCESSOR_SLOT(QUIB_POST_SERVICE),
        DORVEL_ACCESSOR_SLOT(LOCALIZATION_SERVICE),
        base::plainAccessorSlot("MODEL_SERVICE", "services.modelService.interfaces::IModelService", "IModelService",
                                MODEL_SERVICE),
        DORVEL_ACCESSOR_SLOT(STYLE_SERVICE),
        DORVEL_ACCESSOR_SLOT(TIMER_SERVICE),
        DORVEL_ACCESSOR_SLOT(MOBILE_STATE_SERVICE),
        DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE),
        DORVEL_ACCESSOR_SLOT(NIMBO_COMPONENT_LIBRARY),
        DORVEL_ACCESSOR_SLOT(LOCAL_STORAGE_SERVICE),
    };
}

// Resetting drops this accessor's share of the services; afterwards isDevice() is false and both
// screen sizes are 0.
void ServiceUtilityAccessor::clear() {
    HOST_SERVICE.reset();
    ASSET_LOADER_SERVICE.reset();
    FONT_SERVICE.reset();
    QUIB_POST_SERVICE.reset();
    LOCALIZATION_SERVICE.reset();
    MODEL_SERVICE.reset();
    STYLE_SERVICE.reset();
    TIMER_SERVICE.reset();
    MOBILE_STATE_SERVICE.reset();
    DEVICE_DATA_SERVICE.reset();
    NIMBO_COMPONENT_LIBRARY.reset();
    LOCAL_STORAGE_SERVICE.reset();
}

bool ServiceUtilityAccessor::isDevice() { return DEVICE_DATA_SERVICE && DEVICE_DATA_SERVICE->isDevice(); }

int ServiceUtilityAccessor::screenWidth() {
    // The cast cuts toward zero, so a width of 1023.9 gives 1023.
    return DEVICE_DATA_SERVICE ? static_cast<int>(DEVICE_DATA_SERVICE->screenResolution().x) : 0;
}

int ServiceUtilityAccessor::screenHeight() {
    return DEVICE_DATA_SERVICE ? static_cast<int>(DEVICE_DATA_SERVICE->screenResolution().y) : 0;
}

} // namespace utilities::nimboComponentLibrary

DORVEL_REGISTER_ACCESSOR(utilities::nimboComponentLibrary::ServiceUtilityAccessor);
