#pragma once
// The game component library, utility 1011: hands out the game's device
// components, each built from the asset object the game gives it. It loads
// nothing, keeps no component and is ready at once.

#include "utilities/gameComponentLibrary/interfaces/IGameComponentLibrary.hpp"
#include "utilityBase/UtilityBase.hpp"

namespace utilities::gameComponentLibrary {

class GameComponentLibrary final : public utilityBase::UtilityBase, public interfaces::IGameComponentLibrary {
public:
    GameComponentLibrary();

    std::shared_ptr<ILives> livesWindow() override;
    std::shared_ptr<ILoadingBarMobile> loadingBarMobile() override;
    std::shared_ptr<IMobileWinLoseScreen> mobileWinLoseScreen() override;
    std::shared_ptr<IMobileBoosterPurchase> mobileBoosterPurchase() override;
    std::shared_ptr<ISoundButton> soundButton() override;
};

} // namespace utilities::gameComponentLibrary
