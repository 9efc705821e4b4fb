#include "services/styleService/ServiceUtilityAccessor.hpp"

#include <string>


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
        DORVEL_ACCESSOR_SLOT(FONT_SERVICE),
        DORVEL_ACCESSOR_SLOT(LOCALIZATION_SERVICE),
        DORVEL_ACCESSOR_SLOT(STYLE_SERVICE),
    };
}

bool ServiceUtilityAccessor::languageIsLatin() {
    return LOCALIZATION_SERVICE && LOCALIZATION_SERVICE->isLatin();
}

} // namespace services::styleService

DORVEL_REGISTER_ACCESSOR(services::styleService::ServiceUtilityAccessor);
