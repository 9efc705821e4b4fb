#pragma once
// The style service's dependencies, filled at its coreInit.
//
// No build carries the old-host bridge, so its slot stays empty. The
// localization service gives the Latin-script flag through
// languageIsLatin().

#include <memory>

#include "base/IBase.hpp"
#include "base/ServiceUtilityAccessor.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"

namespace services::styleService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<hostBridgeService::interfaces::IHostBridgeService> HOST_SERVICE;
    static inline std::shared_ptr<fontService::interfaces::IFontService> FONT_SERVICE;
    static inline std::shared_ptr<localizationService::interfaces::ILocalizationService> LOCALIZATION_SERVICE;
    static inline std::shared_ptr<interfaces::IStyleService> STYLE_SERVICE;

    static base::AccessorSlots slots();

    // isLatin of the localization service; false while there is none.
    static bool languageIsLatin();
};

} // namespace services::styleService
