#pragma once
// The player's progress record (PlayerLocalData) behind IPlayerProgress.

#include <functional>
#include <memory>
#include <string>

#include "subApplications/quarklab/app/PlayerProgress.hpp"

namespace sdk {
class SDK;
}
namespace services::localStorageService::interfaces {
class ILocalStorageService;
}
namespace services::systemDialogueService::interfaces {
class ISystemDialogueService;
}

namespace quarklab {

struct PlayerProgressServices {
    std::shared_ptr<services::localStorageService::interfaces::ILocalStorageService> storage;
    sdk::SDK* sdk = nullptr;
    std::shared_ptr<services::systemDialogueService::interfaces::ISystemDialogueService> dialogs;
    bool isDevice = true;
    // The store front's needs: whether the game server is reachable (none:
    // always), the core's application identifier (devices) and the
    // launcher setting buyURL (web).
    std::function<bool()> networkAvailable;
    std::string applicationIdentifier;
    std::string buyURL;
};

// kind: "ios", "android" or "facebook". Made only; it loads nothing yet.
std::shared_ptr<IPlayerProgress> makePlayerProgress(const std::string& kind, PlayerProgressServices services);

} // namespace quarklab
