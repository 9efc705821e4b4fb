/*
 * Lists four services as slots, registers the accessor that holds them, and puts the Latin-script
 * question to one of them.
 */
#include "services/styleService/ServiceUtilityAccessor.hpp"


namespace services::styleService {

base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {
        DORVEL_ACCESSOR_SLOT(HOST_SERVICE),
        DORVEL_ACCESSOR_SLOT(FONT_SERVICE),
        DORVEL_ACCESSOR_SLOT(LOCALIZATION_SERVICE),
        DORVEL_ACCESSOR_SLOT(STYLE_SERVICE),
    };
}

bool ServiceUtilityAccessor::languageIsLatin() {
    // The slot is tested first because it may still be empty.
    return LOCALIZATION_SERVICE && LOCALIZATION_SERVICE->isLatin();
}

} // namespace services::styleService

DORVEL_REGISTER_ACCESSOR(services::styleService::ServiceUtilityAccessor);
