#pragma once
// The game component library as the game holds it: each getter read makes
// a new component, which belongs to the caller.

#include <memory>

#include "contracts/InterfaceName.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"

namespace utilities::gameComponentLibrary::interfaces {

class IGameComponentLibrary {
public:
    DORVEL_INTERFACE(IGameComponentLibrary);
    virtual ~IGameComponentLibrary() = default;

    virtual std::shared_ptr<ILives> livesWindow() = 0;
    virtual std::shared_ptr<ILoadingBarMobile> loadingBarMobile() = 0;
    virtual std::shared_ptr<IMobileWinLoseScreen> mobileWinLoseScreen() = 0;
    virtual std::shared_ptr<IMobileBoosterPurchase> mobileBoosterPurchase() = 0;
    virtual std::shared_ptr<ISoundButton> soundButton() = 0;
};

} // namespace utilities::gameComponentLibrary::interfaces

namespace utilities::gameComponentLibrary {
using interfaces::IGameComponentLibrary;
using interfaces::ILevelPreview;
using interfaces::ILives;
using interfaces::ILoadingBarMobile;
using interfaces::IMobileBoosterPurchase;
using interfaces::IMobileWinLoseScreen;
using interfaces::ITopScoreData;
using interfaces::ISoundButton;
} // namespace utilities::gameComponentLibrary
