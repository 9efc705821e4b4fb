#pragma once
// The style service's dependencies, filled at its coreInit.
//
// The old-host bridge, the font service and the localization service are
// held as plain modules: the style service calls nothing of the first two,
// and reaches the localization service's Latin-script flag through
// languageIsLatin(). No module list carries the old-host bridge, so its
// slot stays empty.

#include <memory>

#include "base/IBase.hpp"
#include "base/ServiceUtilityAccessor.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"

namespace services::styleService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<base::IBase> HOST_SERVICE;          // IHostBridgeService
    static inline std::shared_ptr<base::IBase> FONT_SERVICE;          // IFontService
    static inline std::shared_ptr<base::IBase> LOCALIZATION_SERVICE;  // ILocalizationService
    static inline std::shared_ptr<interfaces::IStyleService> STYLE_SERVICE;

    static base::AccessorSlots slots();

    // isLatin of the localization service; false while there is none.
    static bool languageIsLatin();
};

} // namespace services::styleService
