/*
 * Shows the levels of one area as up to twelve icons over the area's picture, with a name, a star
 * badge and a back button. The area screen holds the object and reuses it: the constructor only
 * stores references, reInit rebuilds the display through build, and destroy empties and hides it.
 * setAreaName and changeStar write to fields that build makes, so they must follow reInit. A tap
 * on an open level goes to the owner's executeLevel, while the back button ends in destroy, which
 * returns control to the area screen.
 */
#include "utilities/gameComponentLibrary/areaSelection/MobileLevelSelection.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/display/MouseEvent.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/areaSelection/MobileAreaSelection.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"

namespace utilities::gameComponentLibrary::areaSelection {

using nimboComponentLibrary::events::NimboButtonEvent;

namespace {
rt::Point screenSize() {
    const auto& device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    return device ? device->screenResolution() : rt::Point{768, 1280};
}
} // namespace

MobileLevelSelection::MobileLevelSelection(MobileAreaSelection* owner, Area* area,
                                           std::shared_ptr<rt::Sprite> parentStage, AssetGroup asset,
                                           interfaces::LevelFriendsInfo friends)
    : parentRef_(owner), currentArea_(area), parentStageRef_(std::move(parentStage)), assetObj_(std::move(asset)),
      arrayOfFriend_(std::move(friends)) {}

MobileLevelSelection::~MobileLevelSelection() { discard(); }

// Takes down what build made so that build can start afresh, and also serves the destructor. The
// parent checks matter because a part may not be on this sprite, such as a button still waiting
// for READY.
void MobileLevelSelection::discard() {
    for (const auto& icon : arrayOfLevelAssets_)
        icon->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileLevelSelection::iconTapped));
    arrayOfLevelAssets_.clear();
    if (levelItemHolder_ && levelItemHolder_->parent() == this) removeChild(levelItemHolder_.get());
    levelItemHolder_.reset();
    if (bgHolderLS_ && bgHolderLS_->parent() == this) removeChild(bgHolderLS_.get());
    bgHolderLS_.reset();
    if (menuButtonLS_) {
        menuButtonLS_->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &MobileLevelSelection::backReady));
        menuButtonLS_->removeEventListener(NimboButtonEvent::MOUSE_UP,
                                           rt::Callback(this, &MobileLevelSelection::backReleased));
        if (auto* b = dynamic_cast<rt::DisplayObject*>(menuButtonLS_.get()); b && b->parent() == this) removeChild(b);
        menuButtonLS_.reset();
    }
}

// A null owner keeps the previous stage reference, and a null area leaves the screen empty, as
// when the area screen clears an idle level screen in its own destroy.
void MobileLevelSelection::reInit(MobileAreaSelection* owner, Area* area, interfaces::LevelFriendsInfo friends,
                                  AssetGroup asset) {
    parentRef_ = owner;
    currentArea_ = area;
    arrayOfFriend_ = std::move(friends);
    assetObj_ = std::move(asset);
    if (owner) parentStageRef_ = owner->background();
    build();
}

void MobileLevelSelection::build() {
    discard();
    if (!currentArea_) return;
    const rt::Point screen = screenSize();
    const std::string id = rt::numberToString(currentArea_->ID());

    bgHolderLS_ = std::make_shared<rt::Sprite>();
    bgHolderLS_->setName("bgHolderLS");
    // The area's background covers the screen, scaled uniformly from its
    // top-left corner and cut at the screen's edges.
    if (auto bg = coverPicture(assetObj_, "areaBg_" + id, screen)) bgHolderLS_->addChild(bg);
    // Stays 0 without an icon, so the name field then starts at the top edge.
    double iconBottom = 0;
    if (auto icon = scaledPicture(assetObj_, "areaIcon_" + id)) {
        icon->setX((screen.x - icon->width()) / 2);
        bgHolderLS_->addChild(icon);
        iconBottom = icon->height();
    }
    areaNameField_ = std::make_shared<rt::TextField>();
    areaNameField_->setSelectable(false);
    areaNameField_->setMouseEnabled(false);
    areaNameField_->setY(iconBottom);
    areaNameField_->setWidth(screen.x);
    areaNameField_->setHeight(50);
    bgHolderLS_->addChild(areaNameField_);
    // The badge hangs one of its own heights below the top edge. The number takes 35 percent of
    // its width, starting at the middle: a badge 200 wide has text from 100 to 170.
    if (auto badge = scaledPicture(assetObj_, "starsCounter")) {
        badge->setX(screen.x - badge->width());
        badge->setY(badge->height());
        bgHolderLS_->addChild(badge);
        starsText_ = std::make_shared<rt::TextField>();
        starsText_->setSelectable(false);
        starsText_->setMouseEnabled(false);
        starsText_->setX(badge->x() + badge->width() / 2);
        starsText_->setY(badge->y() + badge->height() / 4);
        starsText_->setWidth(0.35 * badge->width());
        starsText_->setHeight(badge->height() / 2);
        styleAndScale(*starsText_, 28);
        // The font size is capped at 45 percent of the badge height, so a badge 60 high allows at
        // most 27.
        rt::TextFormat format = starsText_->defaultTextFormat();
        // Three digits fit the badge at every screen size.
        if (const double most = 0.45 * badge->height(); format.size && *format.size > most) format.size = most;
        format.color = 0xFFFFFF;
        format.align = rt::TextAlign::Right;
        starsText_->setDefaultTextFormat(format);
        bgHolderLS_->addChild(starsText_);
    }
    addChild(bgHolderLS_);

    // Up to twelve icons: as many as the area has level records.
    levelItemHolder_ = std::make_shared<rt::Sprite>();
    levelItemHolder_->setName("levelItemHolder");
    const auto& levels = currentArea_->arrLevelObj();
    const int count = std::min<int>(12, static_cast<int>(levels.size()));
    for (int i = 0; i < count; ++i) {
        const Level& level = levels[static_cast<std::size_t>(i)];
        auto icon = std::make_shared<LevelSelectionItem>(assetObj_, i + 1, static_cast<int>(level.star()), level.lock());
        icon->setName("level_" + std::to_string(i + 1));
        const double w = icon->width(), h = icon->height();
        // Four to a row, with rows 1.5 icon heights apart and the first one row down. For icons of
        // 100 by 80, i = 5 gives x 100 and y 240.
        icon->setX((i % 4) * w);
        icon->setY((i / 4 + 1) * 1.5 * h);
        if (!level.lock()) {
            icon->setButtonMode(true);
            icon->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileLevelSelection::iconTapped));
        }
        // Friend entries match levels by position, entry 0 with level 1; levels beyond the end of
        // the list get none.
        if (static_cast<std::size_t>(i) < arrayOfFriend_.size()) {
            const auto& entry = arrayOfFriend_[static_cast<std::size_t>(i)];
            icon->setFriendIcon(entry.friendPetClassId, entry.friendUserName);
            icon->toggleGiftIcon(entry.bonus > 0);
        }
        levelItemHolder_->addChild(icon);
        arrayOfLevelAssets_.push_back(icon);
    }
    // Centred only now, because the holder's width comes from the icons added above. The holder is
    // new in each build, so the upward shift of 25 does not add up.
    levelItemHolder_->setX((screen.x - levelItemHolder_->width()) / 2);
    levelItemHolder_->setY(levelItemHolder_->y() - 25);
    addChild(levelItemHolder_);

    const auto& library = ServiceUtilityAccessor::NIMBO_COMPONENT_LIBRARY;
    if (library) {
        menuButtonLS_ = library->nimboButton();
        auto face = std::make_shared<rt::Sprite>();
        if (auto picture = scaledPicture(assetObj_, "backButton")) face->addChild(picture);
        menuButtonLS_->setLoadedAsset(face);
        // Both listeners precede addButton, so a READY sent inside that call is not missed.
        menuButtonLS_->addEventListener(NimboButtonEvent::READY, rt::Callback(this, &MobileLevelSelection::backReady));
        menuButtonLS_->addEventListener(NimboButtonEvent::MOUSE_UP,
                                        rt::Callback(this, &MobileLevelSelection::backReleased));
        menuButtonLS_->addButton();
    }
    setVisible(true);
}

// Adds the button once it is ready and places it by its width. The first READY also puts the whole
// screen on the stage; loaded_ keeps later rebuilds from adding it again, since destroy hides the
// screen but leaves it there.
void MobileLevelSelection::backReady(rt::Event&) {
    menuButtonLS_->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &MobileLevelSelection::backReady));
    auto button = std::dynamic_pointer_cast<rt::DisplayObject>(menuButtonLS_);
    addChild(button);
    button->setX(screenSize().x - button->width());
    if (!loaded_ && parentStageRef_) {
        loaded_ = true;
        parentStageRef_->addChild(std::static_pointer_cast<rt::Sprite>(handle()));
    }
}

void MobileLevelSelection::backReleased(rt::Event&) { destroy(false); }

void MobileLevelSelection::iconTapped(rt::Event& event) {
    auto* icon = dynamic_cast<LevelSelectionItem*>(event.currentTarget());
    if (icon && parentRef_) parentRef_->executeLevel(icon->levelNumber());
}

// The size comes from styleAndScale, so the format is read back afterwards and only alignment and
// colour are changed.
void MobileLevelSelection::setAreaName(const std::string& name) {
    areaName_ = name;
    if (!areaNameField_) return;
    styleAndScale(*areaNameField_, 24);
    rt::TextFormat format = areaNameField_->defaultTextFormat();
    format.align = rt::TextAlign::Center;
    format.color = 0xFFFFFF;  // white over the area's dark background
    areaNameField_->setDefaultTextFormat(format);
    areaNameField_->setText(name);
    areaNameField_->setTextFormat(format);
}

void MobileLevelSelection::changeStar(double stars) {
    if (starsText_) starsText_->setText(rt::numberToString(stars));
}

// The argument is ignored. keep holds the object while the owner reacts, since a listener could
// drop the last reference. The order of the owner calls matters: dispatchLevelDestroy marks the
// level screen closed, and only then does addLivesWindow put the lives window back on the area
// screen.
void MobileLevelSelection::destroy(bool) {
    auto keep = handle();
    for (const auto& icon : arrayOfLevelAssets_)
        icon->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileLevelSelection::iconTapped));
    arrayOfLevelAssets_.clear();
    if (levelItemHolder_ && levelItemHolder_->parent() == this) removeChild(levelItemHolder_.get());
    levelItemHolder_ = std::make_shared<rt::Sprite>();
    addChild(levelItemHolder_);
    if (currentArea_) currentArea_->destoryLevelInfo();
    setVisible(false);
    if (auto* owner = parentRef_) {
        owner->dispatchLevelDestroy();
        owner->addLivesWindow();
    }
    discard();
    parentRef_ = nullptr;
    currentArea_ = nullptr;
    assetObj_.reset();
    parentStageRef_.reset();
    areaNameField_.reset();
    starsText_.reset();
}

} // namespace utilities::gameComponentLibrary::areaSelection
