#pragma once
// The font service's dependencies: the asset loader service (the font
// library file) and the localization service (the font list's Latin flag).

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"

namespace services::fontService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<assetLoaderService::interfaces::IAssetLoaderService> ASSET_LOADER_SERVICE;
    static inline std::shared_ptr<localizationService::interfaces::ILocalizationService> LOCALIZATION_SERVICE;

    static base::AccessorSlots slots() {
        return {DORVEL_ACCESSOR_SLOT(ASSET_LOADER_SERVICE), DORVEL_ACCESSOR_SLOT(LOCALIZATION_SERVICE)};
    }
    // Empties every slot (tests).
    static void clear() {
        ASSET_LOADER_SERVICE.reset();
        LOCALIZATION_SERVICE.reset();
    }
};

} // namespace services::fontService
