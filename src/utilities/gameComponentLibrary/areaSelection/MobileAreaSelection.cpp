/*
 * Runs the area screen: it collects area records, lays them out as a strip of cards behind a mask,
 * scrolls the strip one column per arrow tap and opens the level screen of a tapped area. Calls
 * need an order: setAsset, then loadScreen for the background and arrows, then loadAreasToSelector
 * once per area, where the call with last set triggers layout. Later loadAreasToSelector calls
 * refresh records instead of adding them. Choices leave as AreaSelectionEvent objects, and
 * buildLevelObj calls fill a record and finally show its levels.
 */
#include "utilities/gameComponentLibrary/areaSelection/MobileAreaSelection.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/data/Xml.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/areaSelection/MobileLevelSelection.hpp"
#include "utilities/gameComponentLibrary/events/AreaSelectionEvent.hpp"
#include "utilities/gameComponentLibrary/events/MobileBoosterPurchaseEvent.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"

namespace utilities::gameComponentLibrary::areaSelection {

using events::AreaSelectionEvent;
using nimboComponentLibrary::events::NimboButtonEvent;

namespace {
rt::Point screenSize() {
    const auto& device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    return device ? device->screenResolution() : rt::Point{768, 1280};
}

// The picture mirrored left to right into a new transparent bitmap.
std::shared_ptr<rt::Bitmap> mirrored(const std::shared_ptr<rt::DisplayObject>& picture) {
    // Only a bitmap with pixel data can be mirrored; anything else gives null, which inSprite
    // turns into an empty sprite.
    auto* bitmap = dynamic_cast<rt::Bitmap*>(picture.get());
    if (!bitmap || !bitmap->bitmapData()) return nullptr;
    const auto& source = bitmap->bitmapData();
    auto copy = rt::BitmapData::create(source->width(), source->height(), true, 0);
    // Column x goes to width - 1 - x: in a picture 10 wide, column 0 lands on 9 and column 9 on 0.
    for (int y = 0; y < source->height(); ++y)
        for (int x = 0; x < source->width(); ++x)
            copy->setPixel32(source->width() - 1 - x, y, source->getPixel32(x, y));
    auto out = std::make_shared<rt::Bitmap>(copy, bitmap->smoothing());
    out->setScaleX(bitmap->scaleX());
    out->setScaleY(bitmap->scaleY());
    return out;
}

// Returns a sprite even for a null picture, so callers can name and place it without a null check.
std::shared_ptr<rt::Sprite> inSprite(const std::shared_ptr<rt::DisplayObject>& picture) {
    auto sprite = std::make_shared<rt::Sprite>();
    if (picture) sprite->addChild(picture);
    return sprite;
}
} // namespace

MobileAreaSelection::MobileAreaSelection(core::ICore* core, std::string utilityName)
    : UtilityObjectBase(core, std::move(utilityName)) {
    if (const auto& transport = ServiceUtilityAccessor::TRANSPORT_HTTP_SERVICE)
        serviceObject_ = transport->amfServiceObject();
}

// The frame and card listeners are bound to this object, so they come off before it goes.
MobileAreaSelection::~MobileAreaSelection() {
    if (splashScreenBackground_)
        splashScreenBackground_->removeEventListener("enterFrame", rt::Callback(this, &MobileAreaSelection::frame));
    for (auto& area : arrOfAreas_)
        if (area.areaClip())
            area.areaClip()->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::cardTapped));
}

void MobileAreaSelection::send(const char* type, double areaId, double levelId, bool withLevel) {
    AreaSelectionEvent event(coreRef(), utilityName(), type, this, uniqueIdentifier(), viewID());
    event.setAreaIDSelected(areaId);
    if (withLevel) event.setLevelIDSelected(levelId);
    dispatchEvent(event);
}

void MobileAreaSelection::setAsset(const AssetGroup& asset) {
    assetObj_ = asset;
    // A missing asset group counts as empty text. Empty and unparsable text both end as an empty
    // fields document, so value() below has something to hand over.
    const std::string text = assetObj_ ? assetObj_->getAsset("transText").text() : "";
    auto parsed = rt::xml::parse(text.empty() ? std::string("<fields/>") : text);
    if (!parsed) parsed = rt::xml::parse("<fields/>");
    auto document = std::make_shared<const rt::xml::Document>(std::move(parsed).value());
    if (const auto& l10n = ServiceUtilityAccessor::LOCALIZATION_SERVICE)
        localizationObj_ = l10n->getLocalizationObjectByXMLReference(document, -1);
}

// The pointer leads into arrOfAreas_, so it must not be kept across an insertion. Null means an
// unknown id, on which the callers leave the records alone.
Area* MobileAreaSelection::record(double areaId) {
    for (auto& area : arrOfAreas_)
        if (area.ID() == areaId) return &area;
    return nullptr;
}

// Must follow setAsset, because the pictures come from assetObj_. A null background ends it early,
// with no arrows and no READY event.
void MobileAreaSelection::loadScreen(const std::shared_ptr<rt::Sprite>& background) {
    splashScreenBackground_ = background;
    if (!background) return;
    // Measured before anything is added, so arrows and button are placed against the bare
    // background: width 768 and a button 96 wide give x 672.
    const double bw = background->width(), bh = background->height();
    if (const auto& library = ServiceUtilityAccessor::NIMBO_COMPONENT_LIBRARY) {
        menuButton_ = library->nimboButton();
        menuButton_->setLoadedAsset(inSprite(scaledPicture(assetObj_, "backButton")));
        // Listeners are registered ahead of addButton, so a READY sent during that call is still
        // heard.
        menuButton_->addEventListener(NimboButtonEvent::READY, rt::Callback(this, &MobileAreaSelection::menuReady));
        menuButton_->addEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &MobileAreaSelection::menuReleased));
        menuButton_->addButton();
        if (auto* b = dynamic_cast<rt::DisplayObject*>(menuButton_.get())) b->setX(bw - b->width());
    }
    auto right = scaledPicture(assetObj_, "scrollArrow");
    rightScrollArrow_ = inSprite(right);
    rightScrollArrow_->setName("scrollForwardButton");
    leftScrollArrow_ = inSprite(mirrored(right));
    leftScrollArrow_->setName("scrollBackButton");
    // Both arrows start hidden: layout reveals the right one when there are more than four areas,
    // and the first forward step reveals the left.
    for (const auto& arrow : {leftScrollArrow_, rightScrollArrow_}) {
        arrow->setVisible(false);
        arrow->setButtonMode(true);
        arrow->setY((bh - arrow->height()) / 2);
        background->addChild(arrow);
    }
    rightScrollArrow_->setX(bw - rightScrollArrow_->width());
    rightScrollArrow_->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::forwardTapped));
    leftScrollArrow_->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::backTapped));
    if ((logo_ = scaledPicture(assetObj_, "AreaSelectLogo"))) {
        logo_->setName("areaSelectLogo");
        logo_->setX((screenSize().x - logo_->width()) / 2);
        background->addChild(logo_);
    }
    send(AreaSelectionEvent::READY, selectedArea_);
}

void MobileAreaSelection::menuReady(rt::Event&) {
    menuButton_->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &MobileAreaSelection::menuReady));
    if (splashScreenBackground_) splashScreenBackground_->addChild(std::dynamic_pointer_cast<rt::DisplayObject>(menuButton_));
}

// Works in two phases split by finish_. Until the call with last set, each call appends a record.
// After that, a call only updates the record with the same id, and an unknown id changes no
// record.
void MobileAreaSelection::loadAreasToSelector(double areaId, bool locked, double starsCurrent, double starsMax,
                                              double starsLeft, double numAcross, double padding,
                                              const std::string& name, bool showUnlockButton,
                                              UnlockHandler unlockHandler, bool last) {
    // Replaced on every call, so a tap on the unlock button runs the latest handler, and a call
    // without one clears it.
    unlockFunc_ = std::move(unlockHandler);
    if (!finish_) {
        if (!locked) lastAreaIDUnlock_ = areaId;
        arrOfAreas_.emplace_back(areaId, locked, starsCurrent, starsMax, starsLeft, numAcross, name, padding,
                                 showUnlockButton);
    } else if (Area* area = record(areaId)) {
        area->setIsLocked(locked);
        area->setStarsCurrent(starsCurrent);
        area->setStarsLeft(starsLeft);
        area->setUnlockButton(showUnlockButton);
        if (auto card = area->areaClip()) card->setStarsText(area->isLocked() ? area->getStarsLeft() : area->stars());
        // One unlock button exists at a time. If this card is not built yet, addUnlockButton does
        // nothing and buildCard adds the button later from the flag stored above.
        if (showUnlockButton && unlockButtonID_ == -1) {
            addUnlockButton(*area);
        } else if (!showUnlockButton && unlockButtonID_ == areaId) {
            removeUnlockButton();
        }
        // Undoes the switch-off made by cardTapped, so a refresh of a known area lets cards answer
        // again.
        setCardsAnswering(true);
        // With 3 as the last unlocked id, a refresh reporting area 4 open runs doUnlock(4), while
        // one for area 2 skips it. This relies on ids rising in unlocking order.
        if (!locked && areaId > lastAreaIDUnlock_) {
            lastAreaIDUnlock_ = areaId;
            doUnlock(areaId);
        }
    }
    if (last && !finish_) {
        finish_ = true;
        layout();
    }
}

// Each page of four fills two columns, row by row: positions 0 to 3 give columns 0, 1, 0, 1 and
// positions 4 to 7 give 2, 3, 2, 3.
int MobileAreaSelection::columnOf(std::size_t p) const { return static_cast<int>(2 * (p / 4) + p % 2); }

// The last record need not be in the last column: with seven areas, position 6 is in column 2 but
// position 5 is in column 3. An empty list gives 0.
int MobileAreaSelection::lastColumn() const {
    int last = 0;
    for (std::size_t p = 0; p < arrOfAreas_.size(); ++p) last = std::max(last, columnOf(p));
    return last;
}

void MobileAreaSelection::layout() {
    const std::size_t n = arrOfAreas_.size();
    areaImages_ = std::make_shared<rt::Sprite>();
    areaImages_->setName("areaImages");
    // Four cards fill the window, and the fifth is the top card of the next column, ready for the
    // first step. Cards come before the mask because building the first one sets cardWidth_ and
    // cardHeight_.
    for (std::size_t p = 0; p < std::min<std::size_t>(n, 5); ++p) buildCard(p);
    areaImagesMask_ = std::make_shared<rt::Sprite>();
    areaImagesMask_->setName("areaImagesMask");
    areaImagesMask_->graphics().beginFill(0xFFFFFF);
    areaImagesMask_->graphics().drawRect(0, 0, 2 * cardWidth_, 2 * cardHeight_);
    areaImagesMask_->graphics().endFill();
    if (splashScreenBackground_) {
        // Strip and window start at the same point, so columns 0 and 1 show first. Width 768 with
        // cards of 300 gives x 84.
        areaImagesMask_->setX((splashScreenBackground_->width() - 2 * cardWidth_) / 2);
        areaImagesMask_->setY((splashScreenBackground_->height() - 2 * cardHeight_) / 2);
        areaImages_->setX(areaImagesMask_->x());
        areaImages_->setY(areaImagesMask_->y());
        splashScreenBackground_->addChild(areaImagesMask_);
        splashScreenBackground_->addChild(areaImages_);
        areaImages_->setMask(areaImagesMask_);
        // The arrows stay above the strip.
        splashScreenBackground_->setChildIndex(leftScrollArrow_.get(), splashScreenBackground_->numChildren() - 1);
        splashScreenBackground_->setChildIndex(rightScrollArrow_.get(), splashScreenBackground_->numChildren() - 1);
    }
    clipsCreated_ = std::min<std::size_t>(n, 5);
    if (n > 4) rightScrollArrow_->setVisible(true);
}

// Builds the card for position p once. The early return matters because frame and buildCardsInView
// can both reach the same position.
void MobileAreaSelection::buildCard(std::size_t p) {
    Area& area = arrOfAreas_[p];
    if (area.areaClip()) return;
    auto card = std::make_shared<AreaSelectionItem>(assetObj_, area.worldTxt(), static_cast<int>(area.ID()),
                                                    area.isLocked());
    if (cardWidth_ == 0) {
        cardWidth_ = card->width();
        cardHeight_ = card->height();
    }
    const int column = columnOf(p);
    const int row = (p % 4 < 2) ? 0 : 1;
    card->setName("areaCard_" + std::to_string(static_cast<int>(area.ID())));
    card->setX(column * cardWidth_);
    card->setY(row * cardHeight_);
    // The record must hold the card before addUnlockButton runs, since that method fetches it from
    // there.
    area.setAreaClip(card);
    areaImages_->addChild(card);
    if (!area.isLocked()) {
        card->setButtonMode(true);
        card->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::cardTapped));
    }
    if (area.unlockButton()) addUnlockButton(area);
    card->setStarsText(area.isLocked() ? area.getStarsLeft() : area.stars());
}

// Columns scrollOffset_ and scrollOffset_ + 1 are in view. After one step with seven areas the
// limit is column 2, so position 6 is needed although position 5, in column 3, precedes it in the
// list.
void MobileAreaSelection::buildCardsInView() {
    const int lastInView = scrollOffset_ + 1;
    for (std::size_t p = 0; p < arrOfAreas_.size(); ++p)
        if (columnOf(p) <= lastInView) buildCard(p);
}

// Taps are dropped while the strip moves, so one step ends before finalPos_ is set for another.
void MobileAreaSelection::forwardTapped(rt::Event&) {
    if (blockClicker_ || !rightScrollArrow_->visible()) return;
    // With seven areas the last column is 3: the first tap gives offset 1 and keeps the arrow, the
    // second gives 2 and hides it.
    ++scrollOffset_;
    leftScrollArrow_->setVisible(true);
    // The step that brings the last column into view hides the arrow.
    if (scrollOffset_ + 1 >= lastColumn()) rightScrollArrow_->setVisible(false);
    scrollDirect_ = "fwd";
    startStep();
}

void MobileAreaSelection::backTapped(rt::Event&) {
    if (blockClicker_ || !leftScrollArrow_->visible() || scrollOffset_ <= 0) return;
    --scrollOffset_;
    if (scrollOffset_ == 0) leftScrollArrow_->setVisible(false);
    rightScrollArrow_->setVisible(true);
    scrollDirect_ = "bck";
    startStep();
}

void MobileAreaSelection::startStep() {
    const double step = cardWidth_ + offSetPad_;
    finalPos_ = areaImages_->x() + (scrollDirect_ == "fwd" ? -step : step);
    blockClicker_ = true;
    splashScreenBackground_->addEventListener("enterFrame", rt::Callback(this, &MobileAreaSelection::frame));
}

// Moves kStepPerFrame per frame and clamps the last move to the target. A step of 200 takes 14
// frames: 13 cover 195, and the fourteenth would make 210 and is cut to 200.
void MobileAreaSelection::frame(rt::Event&) {
    if (!areaImages_) return;
    const bool forward = scrollDirect_ == "fwd";
    double x = areaImages_->x() + (forward ? -kStepPerFrame : kStepPerFrame);
    const bool done = forward ? x <= finalPos_ : x >= finalPos_;
    if (done) x = finalPos_;
    areaImages_->setX(x);
    if (!done) return;
    splashScreenBackground_->removeEventListener("enterFrame", rt::Callback(this, &MobileAreaSelection::frame));
    blockClicker_ = false;
    // A backward step builds nothing, because the columns it returns to were built earlier.
    if (forward) {
        // One further card in list order, and every card now in view.
        if (clipsCreated_ < arrOfAreas_.size()) buildCard(clipsCreated_++);
        buildCardsInView();
    }
}

void MobileAreaSelection::setCardsAnswering(bool on) {
    for (auto& area : arrOfAreas_) {
        auto card = area.areaClip();
        if (!card || area.isLocked()) continue;
        if (on) {
            card->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::cardTapped));
        } else {
            card->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::cardTapped));
        }
    }
}

// Taps go off at the first hit, so a second card cannot be chosen meanwhile. Number and name are
// kept for executeLevel, dispatchLevelDestroy and buildLevelObj.
void MobileAreaSelection::cardTapped(rt::Event& event) {
    auto* card = dynamic_cast<AreaSelectionItem*>(event.currentTarget());
    if (!card) return;
    setCardsAnswering(false);
    selectedArea_ = card->worldNumber();
    areaName_ = card->worldName();
    send(AreaSelectionEvent::AREA_SELECTED, selectedArea_);
}

void MobileAreaSelection::addUnlockButton(Area& area) {
    auto card = area.areaClip();
    if (!card || unlockButtonRef_) return;
    unlockButtonRef_ = inSprite(scaledPicture(assetObj_, "unlockNowButton"));
    unlockButtonRef_->setName("unlockNowButton");
    unlockButtonRef_->setButtonMode(true);
    unlockButtonRef_->setX((card->width() - unlockButtonRef_->width()) / 2);
    // Above the "Need N more" line, which stays readable.
    const double textTop = card->starsField() ? card->starsField()->y() : card->height();
    // A text line at y 150 and a button 40 high give y 108; without a stars field the card's
    // bottom edge is used.
    unlockButtonRef_->setY(textTop - unlockButtonRef_->height() - 2);
    unlockButtonRef_->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::unlockTapped));
    card->addChild(unlockButtonRef_);
    // Lets the button inside the card receive the tap itself; removeUnlockButton reverses it.
    card->setMouseChildren(true);
    unlockButtonID_ = area.ID();
}

void MobileAreaSelection::removeUnlockButton() {
    if (!unlockButtonRef_) return;
    unlockButtonRef_->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::unlockTapped));
    if (auto* parent = unlockButtonRef_->parent()) {
        parent->removeChild(unlockButtonRef_.get());
        if (auto* card = dynamic_cast<AreaSelectionItem*>(parent)) card->setMouseChildren(false);
    }
    unlockButtonRef_.reset();
    unlockButtonID_ = -1;
}

void MobileAreaSelection::unlockTapped(rt::Event& event) {
    event.stopPropagation();
    if (unlockFunc_) unlockFunc_(event);
}

// Serves both a refresh and a purchase event. A card not built yet needs nothing here, because
// buildCard reads the lock state from the record.
void MobileAreaSelection::doUnlock(double areaId) {
    for (auto& area : arrOfAreas_) {
        if (area.ID() != areaId) continue;
        removeUnlockButton();
        if (auto card = area.areaClip()) {
            card->setLocked(false);
            card->setButtonMode(true);
            card->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &MobileAreaSelection::cardTapped));
        }
        lastAreaIDUnlock_ = areaId;
        area.setIsLocked(false);
        area.flipUnlock();
    }
}

void MobileAreaSelection::unlockArea(rt::Event& hubEvent) {
    if (auto* event = dynamic_cast<events::MobileBoosterPurchaseEvent*>(&hubEvent)) doUnlock(event->getAreaID());
}

void MobileAreaSelection::clearLevelArrayById(double areaId) {
    if (Area* area = record(areaId)) area->destoryLevelInfo();
}

void MobileAreaSelection::buildLevelObj(double areaId, bool locked, double stars, bool last) {
    Area* area = record(areaId);
    if (!area) return;
    area->buildLevelObj(locked, stars);
    if (!last) return;
    inLoadScreen_ = true;
    // The constructor only stores its arguments, so reInit follows to build the display. Later
    // openings reuse the object.
    if (!levelSelection_) {
        levelSelection_ =
            std::make_shared<MobileLevelSelection>(this, area, splashScreenBackground_, assetObj_, levelFriendsInfo_);
        levelSelection_->reInit(this, area, levelFriendsInfo_, assetObj_);
    } else {
        levelSelection_->reInit(this, area, levelFriendsInfo_, assetObj_);
        levelSelection_->showLS();
    }
    // Comes after reInit, which makes a new name field for the area.
    levelSelection_->setAreaName(areaName_);
}

void MobileAreaSelection::executeLevel(double levelNumber) {
    send(AreaSelectionEvent::LEVEL_SELECTED, selectedArea_, levelNumber, true);
}

void MobileAreaSelection::changeStarsLD(double stars) {
    if (levelSelection_ && inLoadScreen_) levelSelection_->changeStar(stars);
}

// The flag drops before the event goes out, so listeners and the addLivesWindow call that follows
// find the area screen current.
void MobileAreaSelection::dispatchLevelDestroy() {
    inLoadScreen_ = false;
    send(AreaSelectionEvent::LEVELSELECT_CLOSE, selectedArea_);
}

// Passing null moves the window already held. An open level screen gets it whatever inArea says;
// with inArea false and no level screen open, it is only remembered.
void MobileAreaSelection::addLivesWindow(const std::shared_ptr<rt::Sprite>& window, bool inArea) {
    if (window) livesHolder_ = window;
    if (!livesHolder_) return;
    if (inArea && !inLoadScreen_) {
        if (splashScreenBackground_) splashScreenBackground_->addChild(livesHolder_);
    } else if (auto group = getLevelSelectBG()) {
        group->addChild(livesHolder_);
    }
}

std::shared_ptr<rt::Sprite> MobileAreaSelection::getLevelSelectBG() const {
    return levelSelection_ && inLoadScreen_ ? levelSelection_->getLSBG() : nullptr;
}

std::shared_ptr<nimboComponentLibrary::interfaces::INimboButton> MobileAreaSelection::getLevelSelectMenuButton() const {
    return levelSelection_ && inLoadScreen_ ? levelSelection_->menuButton() : nullptr;
}

void MobileAreaSelection::destroy() {
    // Holds the object until the method ends, even if a listener lets go of it meanwhile.
    auto keep = handle();
    if (splashScreenBackground_)
        splashScreenBackground_->removeEventListener("enterFrame", rt::Callback(this, &MobileAreaSelection::frame));
    blockClicker_ = false;
    // Runs before the records are cleared, since it finds the cards through them.
    setCardsAnswering(false);
    arrOfAreas_.clear();
    if (menuButton_) {
        menuButton_->removeEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback(this, &MobileAreaSelection::menuReleased));
        menuButton_->removeEventListener(NimboButtonEvent::READY, rt::Callback(this, &MobileAreaSelection::menuReady));
        if (auto* b = dynamic_cast<rt::DisplayObject*>(menuButton_.get()); b && b->parent()) b->parent()->removeChild(b);
    }
    if (splashScreenBackground_ && splashScreenBackground_->parent())
        splashScreenBackground_->parent()->removeChild(splashScreenBackground_.get());
    if (levelSelection_) {
        if (inLoadScreen_) {
            levelSelection_->destroy(false);
        } else {
            levelSelection_->reInit(nullptr, nullptr, {}, nullptr);
        }
    }
    removeUnlockButton();
    assetObj_.reset();
    localizationObj_.reset();
    hub_.reset();
    levelSelection_.reset();
    leftScrollArrow_.reset();
    rightScrollArrow_.reset();
    areaImages_.reset();
    areaImagesMask_.reset();
    logo_.reset();
    livesHolder_.reset();
    splashScreenBackground_.reset();
    serviceObject_.reset();
}

} // namespace utilities::gameComponentLibrary::areaSelection
