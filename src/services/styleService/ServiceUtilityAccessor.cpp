#include "services/styleService/ServiceUtilityAccessor.hpp"

#include <string>

#if __has_include("services/localizationService/interfaces/ILocalizationService.hpp")
#include "services/localizationService/interfaces/ILocalizationService.hpp"
#define DORVEL_STYLE_HAS_LOCALIZATION 1
#endif

namespace services::styleService {

namespace {

// A slot for a module whose interface this module does not compile
// against: the dependency list only needs the interface's name.
base::AccessorSlot plainSlot(std::string name, std::string typeName, std::string interfaceName,
                             std::shared_ptr<base::IBase>& slot) {
    return base::AccessorSlot{std::move(name), std::move(typeName), std::move(interfaceName),
                              [&slot](const std::shared_ptr<base::IBase>& module) { slot = module; }};
}

} // namespace

base::AccessorSlots ServiceUtilityAccessor::slots() {
    return {
        plainSlot("HOST_SERVICE", "services.hostBridgeService.interfaces::IHostBridgeService", "IHostBridgeService",
                  HOST_SERVICE),
        plainSlot("FONT_SERVICE", "services.fontService.interfaces::IFontService", "IFontService", FONT_SERVICE),
        plainSlot("LOCALIZATION_SERVICE", "services.localizationService.interfaces::ILocalizationService",
                  "ILocalizationService", LOCALIZATION_SERVICE),
        DORVEL_ACCESSOR_SLOT(STYLE_SERVICE),
    };
}

bool ServiceUtilityAccessor::languageIsLatin() {
#ifdef DORVEL_STYLE_HAS_LOCALIZATION
    const auto localization =
        std::dynamic_pointer_cast<services::localizationService::interfaces::ILocalizationService>(LOCALIZATION_SERVICE);
    return localization && localization->isLatin();
#else
    return false;
#endif
}

} // namespace services::styleService

DORVEL_REGISTER_ACCESSOR(services::styleService::ServiceUtilityAccessor);
