#pragma once
// The game application's own shared objects beside the engine's References:
// the game-server SDK, the localization object, the player's data, the
// asset object and the modules the screens talk to. Written by the start.

#include <memory>
#include <string>

namespace sdk {
class SDK;
}
namespace services::localizationService::interfaces {
class ILocalizationObject;
}
namespace services::assetLoaderService::interfaces {
class IAssetLoaderObject;
}
namespace utilities::gameComponentLibrary::interfaces {
class IGameComponentLibrary;
}
namespace utilities::nimboComponentLibrary::interfaces {
class INimboComponentLibrary;
}
namespace services::hostService::interfaces {
class IHostService;
}

namespace quarklab {

class IPlayerProgress;

struct AppReferences {
    static inline std::shared_ptr<sdk::SDK> sdk;
    static inline std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> localization;
    static inline std::shared_ptr<IPlayerProgress> playerLocalData;
    static inline std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject> assetObject;
    static inline std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboComponentLibrary> nmbCompLib;
    static inline std::shared_ptr<utilities::gameComponentLibrary::interfaces::IGameComponentLibrary> gameCompLib;
    // The animated host's service, from the game's HOST_SERVICE slot; empty
    // while no module list names a host service, and then the game screen
    // asks for no host.
    static inline std::shared_ptr<services::hostService::interfaces::IHostService> hostService;

    static void clear() {
        playerLocalData.reset();
        localization.reset();
        assetObject.reset();
        nmbCompLib.reset();
        gameCompLib.reset();
        sdk.reset();
        hostService.reset();
    }
};

} // namespace quarklab
