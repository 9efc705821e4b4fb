#pragma once
// The view service's dependencies, filled at its coreInit: the asset loader
// service, the device data service, the system dialogue service, the view
// service itself (through which its views reach it), the parser utility,
// and the old-host bridge, which no module list carries: its slot stays
// empty and nothing calls it.
//
// The slots are filled once. A module that registers later (a load stage
// after the view service's) is reached through the core by name instead;
// the lookups below do that.

#include <memory>

#include "base/IBase.hpp"
#include "base/ServiceUtilityAccessor.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderService.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "services/viewService/interfaces/IViewService.hpp"
#include "utilities/parserUtility/interfaces/IParserUtility.hpp"

namespace core {
class ICore;
}

namespace services::viewService {

struct ServiceUtilityAccessor {
    static inline std::shared_ptr<assetLoaderService::IAssetLoaderService> ASSET_LOADER_SERVICE;
    static inline std::shared_ptr<deviceDataService::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<systemDialogueService::ISystemDialogueService> SYSTEM_DIALOGUE_SERVICE;
    static inline std::shared_ptr<interfaces::IViewService> VIEW_SERVICE;
    static inline std::shared_ptr<utilities::parserUtility::IParserUtility> PARSER_UTILITY;
    static inline std::shared_ptr<base::IBase> HOST_SERVICE;  // IHostBridgeService

    static base::AccessorSlots slots();
    // Empties every slot.
    static void clear();

    // The slot's module, else the running module of that name, else null.
    static std::shared_ptr<assetLoaderService::IAssetLoaderService> assetLoader(core::ICore* core);
    static std::shared_ptr<deviceDataService::IDeviceDataService> deviceData(core::ICore* core);
    static std::shared_ptr<systemDialogueService::ISystemDialogueService> dialogues(core::ICore* core);
    static std::shared_ptr<utilities::parserUtility::IParserUtility> parser(core::ICore* core);
};

} // namespace services::viewService
