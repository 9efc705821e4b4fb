/*
 * Holds the shared pointers through which this library reaches other services and utilities. They
 * are static, so code in the library reads them without an instance, and all of it sees the same
 * values. slots describes the pointers to the accessor machinery and clear empties them, after
 * which each one is null.
 */
#pragma once
// The game component library's dependencies, filled at its coreInit.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/localizationService/interfaces/ILocalizationService.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboComponentLibrary.hpp"

namespace utilities::gameComponentLibrary {

// A pointer may be null, so code that calls through one tests it first, as the item classes do
// with the layout, font and device services.
struct ServiceUtilityAccessor {
    // Inline statics may be defined in the header: every source file that includes it shares one
    // object, and no separate definition is needed.
    static inline std::shared_ptr<services::assetLoaderService::IAssetLoaderService> ASSET_LOADER_SERVICE;
    static inline std::shared_ptr<services::fontService::interfaces::IFontService> FONT_SERVICE;
    static inline std::shared_ptr<services::localizationService::ILocalizationService> LOCALIZATION_SERVICE;
    static inline std::shared_ptr<services::styleService::interfaces::IStyleService> STYLE_SERVICE;
    static inline std::shared_ptr<services::systemDialogueService::interfaces::ISystemDialogueService> DIALOGUE;
    static inline std::shared_ptr<services::viewService::interfaces::IViewService> VIEW_SERVICE;
    static inline std::shared_ptr<services::transportHTTPService::interfaces::ITransportHTTPService>
        TRANSPORT_HTTP_SERVICE;
    static inline std::shared_ptr<services::deviceDataService::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<nimboComponentLibrary::INimboComponentLibrary> NIMBO_COMPONENT_LIBRARY;
    static inline std::shared_ptr<mobileLayoutUtility::interfaces::IMobileLayoutUtility> MOBILE_LAYOUT_UTILITY;

    // Must name every pointer above that is to be filled through the slots.
    static base::AccessorSlots slots();
    static void clear();
};

} // namespace utilities::gameComponentLibrary
