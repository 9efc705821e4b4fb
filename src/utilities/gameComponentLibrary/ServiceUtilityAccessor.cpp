/*
 * Lists the library's dependency pointers for the accessor machinery and drops them again. Each
 * pointer appears once in slots and once in clear, so a new dependency has to be added to both as
 * well as to the struct.
 */
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"

namespace utilities::gameComponentLibrary {

base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {
        DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE),   DORVEL_ACCESSOR_SLOT(FONT_SERVICE),
        DORVEL_ACCESSOR_SLOT(LOCALIZATION_SERVICE),   DORVEL_ACCESSOR_SLOT(STYLE_SERVICE),
        DORVEL_ACCESSOR_SLOT(DIALOGUE),               DORVEL_ACCESSOR_SLOT(VIEW_SERVICE),
        DORVEL_ACCESSOR_SLOT(TRANSPORT_HTTP_SERVICE), DORVEL_ACCESSOR_SLOT(DEVICE_DATA_SERVICE),
        DORVEL_ACCESSOR_SLOT(NIMBO_COMPONENT_LIBRARY), DORVEL_ACCESSOR_SLOT(MOBILE_LAYOUT_UTILITY),
    };
}

// Gives up only this library's share of each object; one that is still held elsewhere stays alive.
void ServiceUtilityAccessor::clear() {
    ASSET_LOADER_SERVICE.reset();
    FONT_SERVICE.reset();
    LOCALIZATION_SERVICE.reset();
    STYLE_SERVICE.reset();
    DIALOGUE.reset();
    VIEW_SERVICE.reset();
    TRANSPORT_HTTP_SERVICE.reset();
    DEVICE_DATA_SERVICE.reset();
    NIMBO_COMPONENT_LIBRARY.reset();
    MOBILE_LAYOUT_UTILITY.reset();
}

} // namespace utilities::gameComponentLibrary

DORVEL_REGISTER_ACCESSOR(utilities::gameComponentLibrary::ServiceUtilityAccessor);
