/*
 * An abstract contract that exposes the current state, takes reported actions and supplies the
 * names of the states. An implementation chooses the state texts, since they come from calls and
 * not from constants.
 */
#pragma once
// The mobile app-state service's contract. No build carries the service.

#include <string>

#include "contracts/InterfaceName.hpp"
#include "nlohmann/json.hpp"
#include "serviceBase/IServiceBase.hpp"

namespace services::mobileStateService::interfaces {

class IMobileStateService : public virtual serviceBase::IServiceBase {
public:
    DORVEL_INTERFACE(IMobileStateService);

    virtual std::string currentState() const = 0;
    // Default arguments follow the static type of the call, so an override that leaves this one
    // out loses it for callers using the concrete class.
    virtual void reportAction(const std::string& action, const std::string& requester,
                              const nlohmann::json& data = nullptr) = 0;
    virtual std::string NO_STATE() const = 0;
    virtual std::string LOGIN_STATE() const = 0;
    virtual std::string HOME_SCREEN_STATE() const = 0;
    virtual std::string FEED_PET_STATE() const = 0;
    virtual std::string DRESS_PET_STATE() const = 0;
    virtual std::string MY_PETS_STATE() const = 0;
    virtual std::string ARCADE_STATE() const = 0;
    virtual std::string GAME_STATE() const = 0;
    virtual std::string SHOP_STATE() const = 0;
    virtual std::string FULLSCREEN_STATE() const = 0;
    // Unlike the state getters this is not const, so it needs a non-const service.
    virtual std::string getMenuState(const std::string& menu) = 0;
};

} // namespace services::mobileStateService::interfaces
