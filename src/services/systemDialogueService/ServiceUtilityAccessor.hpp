#pragma once
// The dialogue service's dependencies, in this order: the asset loader,
// font, dialogue (the service itself), transport, view and device data
// services and the string formatting utility. Naming them makes the core
// load those that are on demand before the service starts.
//
// The transport service's interface is not part of this module: its slot
// is typed by name and holds the module as it is, and its replies are read
// through interfaces::IServerReplyEvent.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"
#include "runtime/geom/Geom.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/fontService/interfaces/IFontService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "utilities/stringFormattingUtility/interfaces/IStringFormattingUtility.hpp"

namespace core {
class ICore;
}

namespace services::systemDialogueService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<assetLoaderService::IAssetLoaderService> ASSET_LOADER_SERVICE;
    static inline std::shared_ptr<fontService::IFontService> FONT_SERVICE;
    static inline std::shared_ptr<ISystemDialogueService> SYSTEM_DIALOGUE_SERVICE;
    static inline std::shared_ptr<base::IBase> TRANSPORT_HTTP_SERVICE;  // ITransportHTTPService
    static inline std::shared_ptr<viewService::IViewService> VIEW_SERVICE;
    static inline std::shared_ptr<utilities::stringFormattingUtility::interfaces::IStringFormattingUtility>
        STRING_FORMATTING_UTILITY;
    static inline std::shared_ptr<deviceDataService::IDeviceDataService> DEVICE_DATA_SERVICE;

    static base::AccessorSlots slots();
    // Empties every slot.
    static void clear();

    // The screen size popups are laid out for: the device data service's
    // screenResolution; without that service the launcher's screen, then
    // the stage's size.
    static rt::Point screenResolution(core::ICore* core);
    // Where that screen starts on the stage: the launcher root's origin
    // (a screen narrower than a landscape stage sits in its middle).
    static rt::Point screenOrigin(core::ICore* core);
};

} // namespace services::systemDialogueService
