#pragma once
// The localization service's dependencies: the asset loader service (the
// language file, and the files of localization objects), the font service
// and the string formatting utility (both used by localization objects).

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "utilities/stringFormattingUtility/interfaces/IStringFormattingUtility.hpp"

namespace services::localizationService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<assetLoaderService::interfaces::IAssetLoaderService> ASSET_LOADER_SERVICE;
    static inline std::shared_ptr<fontService::interfaces::IFontService> FONT_SERVICE;
    static inline std::shared_ptr<utilities::stringFormattingUtility::interfaces::IStringFormattingUtility>
        STRING_FORMATTING_UTILITY;

    static base::AccessorSlots slots() {
        return {DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE), DORVEL_ACCESSOR_SLOT(FONT_SERVICE),
                DORVEL_ACCESSOR_SLOT(STRING_FORMATTING_UTILITY)};
    }
    // Empties every slot (tests).
    static void clear() {
        ASSET_LOADER_SERVICE.reset();
        FONT_SERVICE.reset();
        STRING_FORMATTING_UTILITY.reset();
    }
};

} // namespace services::localizationService
