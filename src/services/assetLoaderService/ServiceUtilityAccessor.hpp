#pragma once
// The asset loader service's dependencies, in this order: the service
// itself, the local storage service (declared, never called; empty on the
// web build), the view service, the device data service, and the parser and
// mobile layout utilities (on demand: naming them makes the core load them).
//
// The view service's interface is not part of this module, so its slot is
// typed by name and holds the module as it is; asset groups use it through
// interfaces::ISubApplicationDirectory and its events.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/parserUtility/interfaces/IParserUtility.hpp"

namespace services::assetLoaderService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<interfaces::IAssetLoaderService> ASSET_LOADER_SERVICE;
    static inline std::shared_ptr<localStorageService::interfaces::ILocalStorageService> LOCAL_STORAGE_SERVICE;
    static inline std::shared_ptr<base::IBase> VIEW_SERVICE;
    static inline std::shared_ptr<deviceDataService::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<utilities::parserUtility::IParserUtility> PARSER_UTILITY;
    static inline std::shared_ptr<utilities::mobileLayoutUtility::IMobileLayoutUtility> MOBILE_LAYOUT_UTILITY;

    static base::AccessorSlots slots();
    // Empties every slot.
    static void clear();
};

} // namespace services::assetLoaderService
