/*
 * Keeps the card strip, the area records and the level screen together in one object. Four members
 * steer it: finish_ separates loading from refreshing, blockClicker_ covers a running scroll step,
 * scrollOffset_ names the leftmost column in view, and inLoadScreen_ tells whether the level
 * screen is open. Input comes through the interface methods and through display events handled by
 * private methods; results leave as events through send.
 */
#pragma once
// The area selection screen (see interfaces/IGameComponentInterfaces.hpp):
// area cards four to a page, two by two, moved a column at a time by two
// arrows at 15 px per display frame, and the level screen of the tapped
// area on top. Forward scrolling stops once the last column is in view, and
// every card in view is built by the end of each step.

#include <memory>
#include <string>
#include <vector>

#include "services/transportService/interfaces/ITransportHTTPService.hpp"
#include "utilities/gameComponentLibrary/areaSelection/AreaRecords.hpp"
#include "utilities/gameComponentLibrary/areaSelection/Items.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"
#include "utilityBase/UtilityObjectBase.hpp"

namespace rt {
class Bitmap;
}

namespace utilities::gameComponentLibrary::areaSelection {

class MobileLevelSelection;

class MobileAreaSelection final : public utilityBase::UtilityObjectBase, public interfaces::IAreaSelection {
public:
    // A scroll step whose length is not a multiple of this ends on a shorter move.
    static constexpr double kStepPerFrame = 15;

    MobileAreaSelection(core::ICore* core, std::string utilityName);
    ~MobileAreaSelection() override;

    void clearLevelArrayById(double areaId) override;
    std::shared_ptr<nimboComponentLibrary::interfaces::INimboButton> returnMenuButton() const override {
        return menuButton_;
    }
    void loadScreen(const std::shared_ptr<rt::Sprite>& background) override;
    void setAsset(const AssetGroup& asset) override;
    void setAssetCord(std::shared_ptr<void> cord) override { cordObj_ = std::move(cord); }
    std::shared_ptr<void> assetCord() const override { return cordObj_; }
    // Read when a scroll step starts, so a new value leaves a running step alone.
    void setPadding(double pad) override { offSetPad_ = pad; }
    void buildLevelObj(double areaId, bool locked, double stars, bool last = false) override;
    std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> getLAPI() const override {
        return localizationObj_;
    }
    void executeLevel(double levelNumber) override;
    void unlockArea(rt::Event& hubEvent) override;
    void setMobileBoosterPurchase(const std::shared_ptr<interfaces::IMobileBoosterPurchase>& hub) override {
        hub_ = hub;
    }
    // The list reaches the level screen at the next buildLevelObj call with last set; a screen
    // already open keeps its own.
    void setLevelFriendsInfo(const interfaces::LevelFriendsInfo& info) override { levelFriendsInfo_ = info; }
    void changeStarsLD(double stars) override;
    void dispatchLevelDestroy() override;
    std::shared_ptr<interfaces::IMobileBoosterPurchase> getMBObj() const override { return hub_; }
    void doUnlock(double areaId) override;
    void loadAreasToSelector(double areaId, bool locked, double starsCurrent, double starsMax, double starsLeft,
                             double numAcross, double padding, const std::string& name, bool showUnlockButton = false,
                             UnlockHandler unlockHandler = {}, bool last = false) override;
    void addLivesWindow(const std::shared_ptr<rt::Sprite>& window = nullptr, bool inArea = true) override;
    void destroy() override;
    std::shared_ptr<rt::Sprite> getLevelSelectBG() const override;
    std::shared_ptr<nimboComponentLibrary::interfaces::INimboButton> getLevelSelectMenuButton() const override;

    std::shared_ptr<rt::Sprite> background() const { return splashScreenBackground_; }
    const std::vector<Area>& areas() const { return arrOfAreas_; }
    // Null until the last area has been loaded, and again after destroy.
    rt::Sprite* strip() const { return areaImages_.get(); }
    rt::Sprite* window() const { return areaImagesMask_.get(); }
    rt::DisplayObject* leftArrow() const { return leftScrollArrow_.get(); }
    rt::DisplayObject* rightArrow() const { return rightScrollArrow_.get(); }
    rt::DisplayObject* unlockButton() const { return unlockButtonRef_.get(); }
    MobileLevelSelection* levelSelection() const { return levelSelection_.get(); }
    bool scrolling() const { return blockClicker_; }

private:
    Area* record(double areaId);
    void layout();
    void buildCard(std::size_t p);
    int columnOf(std::size_t p) const;
    int lastColumn() const;
    void buildCardsInView();
    void forwardTapped(rt::Event&);
    void backTapped(rt::Event&);
    void startStep();
    void frame(rt::Event&);
    void cardTapped(rt::Event& event);
    void setCardsAnswering(bool on);
    void addUnlockButton(Area& area);
    void removeUnlockButton();
    void unlockTapped(rt::Event& event);
    void menuReady(rt::Event&);
    void menuReleased(rt::Event&) {}
    void send(const char* type, double areaId, double levelId = 0, bool withLevel = false);

    std::shared_ptr<rt::Sprite> splashScreenBackground_;
    AssetGroup assetObj_;
    std::shared_ptr<services::localizationService::interfaces::ILocalizationObject> localizationObj_;
    std::shared_ptr<nimboComponentLibrary::interfaces::INimboButton> menuButton_;
    std::shared_ptr<rt::Sprite> leftScrollArrow_, rightScrollArrow_;
    std::shared_ptr<rt::DisplayObject> logo_;
    std::shared_ptr<rt::Sprite> areaImages_, areaImagesMask_;
    // Grows only until finish_ is set. The level screen keeps a pointer to an element, so records
    // must not be added while it is open.
    std::vector<Area> arrOfAreas_;
    double offSetPad_ = 0;
    // Leftmost column in view, from 0 to lastColumn() - 1 when there is something to scroll.
    int scrollOffset_ = 0;
    std::string scrollDirect_;
    double finalPos_ = 0;
    // Next position to build in list order, not the number of cards built: with seven areas it is
    // 6 after the first forward step, when all seven exist.
    std::size_t clipsCreated_ = 0;
    bool blockClicker_ = false;
    bool finish_ = false;
    // Set during loading and by doUnlock; a refresh counts as a new unlocking only for ids above
    // it.
    double lastAreaIDUnlock_ = 0;
    // -1 while no card carries the unlock button.
    double unlockButtonID_ = -1;
    std::shared_ptr<rt::Sprite> unlockButtonRef_;
    UnlockHandler unlockFunc_;
    // 0 until a card is tapped; closing the level screen does not clear it.
    double selectedArea_ = 0;
    std::string areaName_;
    interfaces::LevelFriendsInfo levelFriendsInfo_;
    // True from the last buildLevelObj call until dispatchLevelDestroy. levelSelection_ is kept
    // for reuse, so a non-null pointer alone does not mean the level screen is showing.
    bool inLoadScreen_ = false;
    std::shared_ptr<MobileLevelSelection> levelSelection_;
    std::shared_ptr<rt::Sprite> livesHolder_;
    std::shared_ptr<void> cordObj_;
    std::shared_ptr<interfaces::IMobileBoosterPurchase> hub_;
    std::shared_ptr<services::transportHTTPService::interfaces::ITransportAMFServiceObject> serviceObject_;
    // Size of the first card built, with 0 for not measured yet. Card placement, mask and scroll
    // step depend on it.
    double cardWidth_ = 0, cardHeight_ = 0;
};

} // namespace utilities::gameComponentLibrary::areaSelection
