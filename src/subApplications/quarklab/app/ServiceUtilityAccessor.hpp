/*
 * Keeps one process-wide shared pointer for each service or component library that the game's
 * screens call, so that screens reach them without being handed them. The fields start empty and
 * are plain public statics, so whatever fills them has to run before the first screen reads one.
 * Services appear here by interface only, through forward declarations, and slots() gives the
 * start code an AccessorSlots value to work with.
 */
#pragma once
// The game module's dependencies, filled by the module's start and read by
// the screens.

#include <memory>

#include "base/ServiceUtilityAccessor.hpp"

namespace services::assetLoaderService::interfaces {
// A shared_ptr can be declared, copied and tested for null while its class is still incomplete, so
// these forward declarations are enough here. A source file that calls a method on a service must
// include that service's own interface header.
class IAssetLoaderService;
class IAssetLoaderObject;
} // namespace services::assetLoaderService::interfaces
namespace services::soundService::interfaces {
class ISoundService;
}
namespace services::statisticsService::interfaces {
class IStatisticsService;
}
namespace services::mobileStatisticsService::interfaces {
class IMobileStatisticsService;
}
namespace services::styleService::interfaces {
class IStyleService;
}
namespace services::systemDialogueService::interfaces {
class ISystemDialogueService;
}
namespace services::viewService::interfaces {
class IViewService;
}
namespace services::deviceDataService::interfaces {
class IDeviceDataService;
}
namespace services::localStorageService::interfaces {
class ILocalStorageService;
}
namespace services::localizationService::interfaces {
class ILocalizationService;
}
namespace utilities::gameComponentLibrary::interfaces {
class IGameComponentLibrary;
}
namespace utilities::nimboComponentLibrary::interfaces {
class INimboComponentLibrary;
}
namespace utilities::mobileLayoutUtility::interfaces {
class IMobileLayoutUtility;
}
namespace services::hostService::interfaces {
class IHostService;
}

namespace quarklab {

// The game module's dependencies. The host service is one of them: when
// the module lists name no HostService module its slot stays empty and the
// game plays without an animated host.
struct ServiceUtilityAccessor {
    // Being static inline, each field is a single object shared by every source file that includes
    // this header. It holds its service alive until it is reset or the program ends.
    static inline std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderService> ASSET_LOADER_SERVICE;
    // Test this pointer before each use, since empty is a normal state for it.
    static inline std::shared_ptr<services::hostService::interfaces::IHostService> HOST_SERVICE;
    static inline std::shared_ptr<services::soundService::interfaces::ISoundService> SOUND_SERVICE;
    static inline std::shared_ptr<services::statisticsService::interfaces::IStatisticsService> STATISTICS_SERVICE;
    static inline std::shared_ptr<services::mobileStatisticsService::interfaces::IMobileStatisticsService>
        MOBILE_STATISTICS_SERVICE;
    static inline std::shared_ptr<services::styleService::interfaces::IStyleService> STYLE_SERVICE;
    static inline std::shared_ptr<services::systemDialogueService::interfaces::ISystemDialogueService>
        SYSTEM_DIALOG_SERVICE;
    static inline std::shared_ptr<services::viewService::interfaces::IViewService> VIEW_SERVICE;
    static inline std::shared_ptr<services::deviceDataService::interfaces::IDeviceDataService> DEVICE_DATA_SERVICE;
    static inline std::shared_ptr<services::localStorageService::interfaces::ILocalStorageService>
        LOCAL_STORAGE_SERVICE;
    static inline std::shared_ptr<utilities::gameComponentLibrary::interfaces::IGameComponentLibrary>
        GAME_COMPONENT_LIBRARY;
    static inline std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary>
        NIMBO_COMPONENT_LIBRARY;
    static inline std::shared_ptr<utilities::mobileLayoutUtility::interfaces::IMobileLayoutUtility>
        MOBILE_LAYOUT_UTILITY;
    static inline std::shared_ptr<services::localizationService::interfaces::ILocalizationService> LOCALIZATION_SERVICE;

    // C++ cannot discover the fields by itself, so a field added above is part of this result only
    // once the definition names it.
    static base::AccessorSlots slots();
};

} // namespace quarklab
