#pragma once
// The general component library's dependencies, filled at its coreInit.
// The old-host bridge, the mail, mobile-state and world model services run
// in no build, so their slots stay empty; the library reads only the asset
// loader, localization, style and device data services and itself.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/hostBridgeService/interfaces/IHostBridgeService.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"
#include "services/mobileStateService/interfaces/IMobileStateService.hpp"
#include "services/quibPostService/interfaces/IQuibPostService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/timerService/interfaces/ITimerService.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace utilities::nimboComponentLibrary {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<services::hostBridgeService::interfaces::IHostBridgeService> HOST_SERVICE;
    static inline std::shared_ptr<services::assetLoaderService::IAssetLoaderService> ASSET_LOADER_SERVICE;
    static inline std::shared_ptr<services::fontService::interfaces::IFontService> FONT_SERVICE;
    static inline std::shared_ptr<services::quibPostService::interfaces::IQuibPostService> QUIB_POST_SERVICE;
    static inline std::shared_ptr<services::localizationService::ILocalizationService> LOCALIZATION_SERVICE;
    // The world model service; held plainly, its interface is not compiled here.
    static inline std::shared_ptr<base::IBase> MODEL_SERVICE;
    static inline std::shared_ptr<services::styleService::interfaces::IStyleService> STYLE_SERVICE;
    static inline std::shared_ptr<services::timerService::interfaces::ITimerService> TIMER_SERVICE;
    static inline std::shared_ptr<services::mobileStateService::interfaces::IMobileStateService> MOBILE_STATE_SERVICE;
    static inline std::shared_ptr<services::deviceDataService::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<interfaces::INimboComponentLibrary> NIMBO_COMPONENT_LIBRARY;
    static inline std::shared_ptr<services::localStorageService::interfaces::ILocalStorageService>
        LOCAL_STORAGE_SERVICE;

    static base::AccessorSlots slots();
    static void clear();
    // isDevice of the device data service; false without one.
    static bool isDevice();
    // The device data service's screen size, fractions cut; 0 x 0 without one.
    static int screenWidth();
    static int screenHeight();
};

} // namespace utilities::nimboComponentLibrary
