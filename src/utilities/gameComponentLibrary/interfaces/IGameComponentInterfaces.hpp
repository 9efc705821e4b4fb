#pragma once
// The components that the game component library hands out, as callers
// hold them. Every component answers through its own event class on the
// bus, under its own unique identifier.

#include <memory>
#include <string>
#include <vector>

#include <functional>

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
namespace services::localizationService::interfaces {
class ILocalizationObject;
}
namespace utilities::nimboComponentLibrary::interfaces {
class INimboButton;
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

// The lives window's clock, reached beside ILives: both texts follow the
// seconds left and the lives; the time hides at the maximum.
class ILivesCountdown {
public:
    DORVEL_INTERFACE(ILivesCountdown);
    virtual ~ILivesCountdown() = default;
    virtual void countdown(double secondsLeft, double lives, int maxLives) = 0;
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

// What the level preview's booster icons read of the game's player data.
class IBoosterCounts {
public:
    DORVEL_INTERFACE(IBoosterCounts);
    virtual ~IBoosterCounts() = default;

    virtual double getConsumable(const std::string& itemType) = 0;
    virtual double getCurrentLevelBonus() = 0;
};

class IMobileBoosterPurchase;

// The level preview popup with its booster and bonus icons.
class ILevelPreview : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(ILevelPreview);

    // READY inside the call, between wiring play and wiring close.
    virtual void loadScreen(const std::shared_ptr<rt::Sprite>& preview, double areaId, double levelId) = 0;
    virtual void setAsset(const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) = 0;
    // No button: the play control is the art's "play_btn".
    virtual std::shared_ptr<rt::Sprite> playButton() const = 0;
    virtual void setDescriptionTxt(const std::string& text) = 0;
    virtual void loadLevelPreview(const std::string& path) = 0;
    virtual void loadBooster(const std::string& iconPath, const std::string& itemId, double quantity,
                             const std::shared_ptr<IBoosterCounts>& playerData, bool isBonus = false) = 0;
    virtual void invokeBoosterBuy(const std::string& itemId) = 0;
    virtual void invokeBoosterUse(const std::string& itemId, bool use) = 0;
    virtual void setStars(int stars) = 0;
    virtual void updateBoosters() = 0;
    virtual std::shared_ptr<rt::Sprite> getPreviewScreen() const = 0;
    virtual void mobilePBObject(const std::shared_ptr<IMobileBoosterPurchase>& hub, double lives) = 0;
    virtual void removeBoostersArray() = 0;
    virtual std::shared_ptr<std::vector<std::string>> getBonusesToBeUsed() const = 0;
    virtual std::shared_ptr<std::vector<std::string>> getBoostersToBeUsed() const = 0;
    virtual void destroy() = 0;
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

// Per-level friend and gift data of a level screen: entry i is level i + 1.
struct LevelFriendInfo {
    double friendPetClassId = 0;  // 0: no friend
    std::string friendUserName;
    double bonus = 0;             // gifts waiting; above 0 shows the gift marker
};
using LevelFriendsInfo = std::vector<LevelFriendInfo>;

class IMobileBoosterPurchase;

// The area selection screen and, on top of it, the level screen of the
// area last tapped.
class IAreaSelection : public virtual utilityBase::IUtilityObjectBase {
public:
    DORVEL_INTERFACE(IAreaSelection);
    using UnlockHandler = std::function<void(rt::Event&)>;

    virtual void clearLevelArrayById(double areaId) = 0;
    virtual std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboButton> returnMenuButton() const = 0;
    // READY before it returns.
    virtual void loadScreen(const std::shared_ptr<rt::Sprite>& background) = 0;
    virtual void setAsset(const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) = 0;
    virtual void setAssetCord(std::shared_ptr<void> cord) = 0;
    virtual std::shared_ptr<void> assetCord() const = 0;
    virtual void setPadding(double pad) = 0;
    virtual void buildLevelObj(double areaId, bool locked, double stars, bool last = false) = 0;
    virtual std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> getLAPI() const = 0;
    virtual void executeLevel(double levelNumber) = 0;
    virtual void unlockArea(rt::Event& hubEvent) = 0;
    virtual void setMobileBoosterPurchase(const std::shared_ptr<IMobileBoosterPurchase>& hub) = 0;
    virtual void setLevelFriendsInfo(const LevelFriendsInfo& info) = 0;
    virtual void changeStarsLD(double stars) = 0;
    virtual void dispatchLevelDestroy() = 0;
    virtual std::shared_ptr<IMobileBoosterPurchase> getMBObj() const = 0;
    virtual void doUnlock(double areaId) = 0;
    virtual void loadAreasToSelector(double areaId, bool locked, double starsCurrent, double starsMax, double starsLeft,
                                     double numAcross, double padding, const std::string& name,
                                     bool showUnlockButton = false, UnlockHandler unlockHandler = {},
                                     bool last = false) = 0;
    virtual void addLivesWindow(const std::shared_ptr<rt::Sprite>& window = nullptr, bool inArea = true) = 0;
    virtual void destroy() = 0;
    virtual std::shared_ptr<rt::Sprite> getLevelSelectBG() const = 0;
    virtual std::shared_ptr<utilities::nimboComponentLibrary::interfaces::INimboButton> getLevelSelectMenuButton()
        const = 0;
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
