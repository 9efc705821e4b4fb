/*
 * Declares a sprite that keeps one area's level screen as shared display objects and hands them
 * out through getters. The constructor and reInit both take an owner, an area, friends data and an
 * asset group, so one object can serve a later showing with new inputs; only the constructor also
 * takes the parent stage. Display objects are held by shared pointer, while the owner and the area
 * are plain pointers with no hold on their lifetime.
 */
#pragma once
// The level screen of one area, over the area screen's background: the
// area's background, icon, title and star counter, up to twelve level icons
// four across, and a back button. Made once by the area screen and rebuilt
// for every showing.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Sprite.hpp"
#include "utilities/gameComponentLibrary/areaSelection/AreaRecords.hpp"
#include "utilities/gameComponentLibrary/areaSelection/Items.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"

namespace rt {
class TextField;
}

namespace utilities::gameComponentLibrary::areaSelection {

class MobileAreaSelection;

class MobileLevelSelection : public rt::Sprite {
public:
    MobileLevelSelection(MobileAreaSelection* owner, Area* area, std::shared_ptr<rt::Sprite> parentStage,
                         AssetGroup asset, interfaces::LevelFriendsInfo friends);
    ~MobileLevelSelection() override;

    void setAreaName(const std::string& name);
    // The friends data comes before the asset group here, the reverse of the constructor's order.
    void reInit(MobileAreaSelection* owner, Area* area, interfaces::LevelFriendsInfo friends, AssetGroup asset);
    void showLS() { setVisible(true); }
    std::shared_ptr<rt::Sprite> getLSBG() const { return bgHolderLS_; }
    std::shared_ptr<nimboComponentLibrary::interfaces::INimboButton> menuButton() const { return menuButtonLS_; }
    void changeStar(double stars);
    void destroy(bool flag = false);

    // Hands out the member vector itself, so a kept reference shows later changes, and iterators
    // into it end when the vector is refilled.
    const std::vector<std::shared_ptr<LevelSelectionItem>>& icons() const { return arrayOfLevelAssets_; }
    // Borrowed pointer, null while no field is set; unlike getLSBG and menuButton, it does not
    // keep the object alive.
    rt::TextField* title() const { return areaNameField_.get(); }
    rt::TextField* starsText() const { return starsText_.get(); }
    rt::Sprite* iconGroup() const { return levelItemHolder_.get(); }

    std::string className() const override { return "MobileLevelSelection"; }

private:
    void build();
    void discard();
    void iconTapped(rt::Event& event);
    void backReady(rt::Event&);
    void backReleased(rt::Event&);

    // Neither this pointer nor the area below is owned, so both objects must outlive their use
    // here.
    MobileAreaSelection* parentRef_ = nullptr;
    Area* currentArea_ = nullptr;
    std::shared_ptr<rt::Sprite> parentStageRef_;
    AssetGroup assetObj_;
    interfaces::LevelFriendsInfo arrayOfFriend_;
    bool loaded_ = false;
    std::shared_ptr<rt::Sprite> bgHolderLS_;
    std::shared_ptr<rt::Sprite> levelItemHolder_;
    std::vector<std::shared_ptr<LevelSelectionItem>> arrayOfLevelAssets_;
    std::shared_ptr<rt::TextField> areaNameField_, starsText_;
    std::shared_ptr<nimboComponentLibrary::interfaces::INimboButton> menuButtonLS_;
    std::string areaName_;
};

} // namespace utilities::gameComponentLibrary::areaSelection
