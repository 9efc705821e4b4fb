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

// A top-score row as the result screen reads it.
class ITopScoreData {
public:
    DORVEL_INTERFACE(ITopScoreData);
    virtual ~ITopScoreData() = default;

    virtual std::string name() const = 0;
    virtual double score() const = 0;
    virtual int rank() const = 0;
    // Empty when the row has no picture.
    virtual std::string imageId() const = 0;
};

// The win or lose popup over the game's "success" and "failure" art.
class IMobileWinLoseScreen : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IMobileWinLoseScreen);
    using Rows = std::vector<std::shared_ptr<ITopScoreData>>;

    // windowReady before it returns.
    virtual void loadScreen(const std::shared_ptr<rt::Sprite>& holder,
                            const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) = 0;
    // The art shown; null before the first show.
    virtual std::shared_ptr<rt::Sprite> screenSprite() const = 0;
    virtual void setStars(double stars) = 0;
    virtual void addFailCondition(bool pass, const std::string& text) = 0;
    // No button: the buy control is the art's "ButtonBuy".
    virtual std::shared_ptr<rt::Sprite> buyButton() const = 0;
    // Both end with winREADY before they return.
    virtual void showWinScreen() = 0;
    virtual void showLoseScreen(double itemId) = 0;
    virtual void addTSPage(const Rows& rows, double x, double y) = 0;
    virtual void destroy() = 0;
    virtual void moveTSBoard(double x, double y) = 0;
};

} // namespace utilities::gameComponentLibrary::interfaces
