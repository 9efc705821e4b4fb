/*
 * Works as a factory: each getter builds a new component, passes it the core and this utility's
 * name, and returns it by shared pointer, so two calls give two independent components.
 */
#include "utilities/gameComponentLibrary/GameComponentLibrary.hpp"

#include "utilities/gameComponentLibrary/LoadingBarMobile.hpp"
#include "utilities/gameComponentLibrary/MobileBoosterPurchase.hpp"
#include "utilities/gameComponentLibrary/MobileLives.hpp"
#include "utilities/gameComponentLibrary/MobileWinLoseScreen.hpp"
#include "utilities/gameComponentLibrary/SoundButton.hpp"

namespace utilities::gameComponentLibrary {

GameComponentLibrary::GameComponentLibrary() {
    setVersion("1.0.0 Moved out of Nimbo component library. Now it is used only in Fizwick Labs.");
}

// The core is read when the call is made, not when the library is constructed, so the library
// should have its core before components are asked for. The other getters follow the same pattern.
std::shared_ptr<ILives> GameComponentLibrary::livesWindow() {
    return std::make_shared<MobileLives>(coreRef(), utilityName());
}

std::shared_ptr<ILoadingBarMobile> GameComponentLibrary::loadingBarMobile() {
    return std::make_shared<LoadingBarMobile>(coreRef(), utilityName());
}

std::shared_ptr<IMobileWinLoseScreen> GameComponentLibrary::mobileWinLoseScreen() {
    return std::make_shared<MobileWinLoseScreen>(coreRef(), utilityName());
}

std::shared_ptr<IMobileBoosterPurchase> GameComponentLibrary::mobileBoosterPurchase() {
    return std::make_shared<MobileBoosterPurchase>(coreRef(), utilityName());
}

std::shared_ptr<ISoundButton> GameComponentLibrary::soundButton() {
    return std::make_shared<SoundButton>(coreRef(), utilityName());
}

} // namespace utilities::gameComponentLibrary
