#pragma once
// The components that the game component library hands out, as callers
// hold them. Every component answers through its own event class on the
// bus, under its own unique identifier.

#include <memory>
#include <string>
#include <vector>

#include "contracts/InterfaceName.hpp"
#include "utilityBase/IUtilityObjectBase.hpp"

namespace rt {
class Bitmap;
class Event;
class Sprite;
} // namespace rt
namespace services::assetLoaderService::interfaces {
class IAssetLoaderObject;
}

namespace utilities::gameComponentLibrary::interfaces {

// The lives counter over the caller's picture. Outside the interface the
// window offers countdown(secondsLeft, lives, maxLives).
class ILives : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ILives);

    // READY before it returns.
    virtual void loadScreen(const std::shared_ptr<rt::Sprite>& livesScreen, const std::string& secondsLeft,
                            double maxLives, double lives) = 0;
    virtual std::shared_ptr<rt::Sprite> livesWindow() const = 0;
    virtual void destroy() = 0;
};

// A two-picture sound toggle; each click flips it and sends TOGGLE.
class ISoundButton : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ISoundButton);

    virtual std::shared_ptr<rt::Sprite> buttonHolder() const = 0;
    virtual void destroy() = 0;
    virtual void loadScreen(const std::shared_ptr<rt::Sprite>& buttonHolder, const std::shared_ptr<rt::Bitmap>& offImage,
                            const std::shared_ptr<rt::Bitmap>& onImage, bool isOff = false) = 0;
    virtual void refresh(bool isOff) = 0;
};

// The "loading" logo of the caller's asset group under the general
// library's standard loading bar.
class ILoadingBarMobile : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ILoadingBarMobile);

    virtual void setAsset(const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) = 0;
    virtual void toggleLoadingBar() = 0;
    // READY before it returns.
    virtual void executeLoadingBar() = 0;
    virtual void setXY(double xCord, double yCord) = 0;
    virtual void updatePercentage(double inPercent) = 0;
    virtual void destroy() = 0;
};

// The level preview as the purchase hub refers to it.
class ILevelPreview : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ILevelPreview);
};

// The booster purchase event hub: ready signal, two flags, purchase outcomes.
class IMobileBoosterPurchase : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IMobileBoosterPurchase);

    virtual void oneClick(rt::Event& event) = 0;
    // READY before it returns.
    virtual void loadBoosterPurchase(const std::shared_ptr<rt::Sprite>& parentScreen) = 0;
    virtual void purchaseSuccess() = 0;
    virtual void invokeBuy(const std::string& boosterName, const std::string& title, const std::string& message,
                           double value, const std::shared_ptr<void>& data) = 0;
    virtual void setLevelPreviewRef(const std::shared_ptr<ILevelPreview>& preview) = 0;
    virtual void makeAMFUseBooster(const std::vector<std::string>& boosterIds) = 0;
    virtual void disablePurchasing() = 0;
    virtual void enablePurchasing() = 0;
    virtual void toggleInGame() = 0;
    virtual void destroy() = 0;
};

} // namespace utilities::gameComponentLibrary::interfaces
