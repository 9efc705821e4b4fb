/*
 * Drives the window shown before a level, using art that successive previews share. setAsset()
 * supplies the texts and the booster holder class, loadScreen() fits and wires the art, and
 * loadLevelPreview() and loadBooster() then fill it as files arrive. Clicks on a Booster come back
 * through the invoke methods, which keep the lists of chosen ids or ask for a purchase, and
 * playClicked() sends the booster list out. Because the art outlives a preview, destroy() and the
 * destructor must put back what was moved and detach listeners.
 */
#include "utilities/gameComponentLibrary/LevelPreview.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/Report.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/data/Xml.hpp"
#include "runtime/display/ChildLookup.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/events/AssetLoaderEvent.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/localizationService/interfaces/ILocalizationObject.hpp"
#include "services/styleService/interfaces/TextStyling.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/events/LevelPreviewEvent.hpp"
#include "utilities/gameComponentLibrary/events/MobileBoosterPurchaseEvent.hpp"

namespace utilities::gameComponentLibrary {

using services::styleService::interfaces::styleTextField;

using events::LevelPreviewEvent;
using services::assetLoaderService::events::AssetLoaderEvent;

namespace {
void style(rt::TextField* f) { styleTextField(ServiceUtilityAccessor::STYLE_SERVICE, f); }

// The first clip inside a display object, itself included.
std::shared_ptr<rt::MovieClip> firstClip(const std::shared_ptr<rt::DisplayObject>& o) {
    // Searches depth first, testing an object before its children; a null object gives null.
    if (auto clip = std::dynamic_pointer_cast<rt::MovieClip>(o)) return clip;
    if (auto* c = o ? o->asContainer() : nullptr)
        for (const auto& child : c->children())
            if (auto clip = firstClip(child)) return clip;
    return nullptr;
}

void handCursor(rt::DisplayObject* o) {
    if (auto* s = dynamic_cast<rt::Sprite*>(o)) {
        s->setButtonMode(true);
        s->setUseHandCursor(true);
        // With mouse children off, the sprite itself is the target of clicks on its inner art.
        s->setMouseChildren(false);
    }
}
} // namespace

// --- Booster ---------------------------------------------------------------

Booster::Booster(LevelPreview* preview, double, std::string itemId, std::shared_ptr<rt::Sprite> holder,
                 std::shared_ptr<services::assetLoaderService::interfaces::IFileLoaderObject> fileLoader,
                 std::shared_ptr<interfaces::IBoosterCounts> playerData, bool isBonus)
    : preview_(preview), itemId_(std::move(itemId)), holder_(std::move(holder)), fileLoader_(std::move(fileLoader)),
      playerData_(std::move(playerData)), isBonus_(isBonus) {
    if (holder_) {
        // The loader's display object goes into the holder before the file has loaded, so the
        // picture appears there by itself once it arrives.
        if (auto* iconHolder = rt::childNamed<rt::DisplayObjectContainer>(holder_.get(), "boostIcon_holder"))
            if (fileLoader_ && fileLoader_->loadedFileLoader()) iconHolder->addChild(fileLoader_->loadedFileLoader());
        addChild(holder_);
        // The count badge and the bonus marker exclude each other: an ordinary booster shows the
        // first, a bonus the second.
        if (auto* count = rt::childNamed(holder_.get(), "boostImg_mc")) count->setVisible(!isBonus_);
        if (auto* bonus = rt::childNamed(holder_.get(), "bonusMarker")) bonus->setVisible(isBonus_);
    }
    setMouseChildren(false);
    addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &Booster::boosterClick));
}

// loadBooster() registers this listener with a raw pointer to the icon, and the shared file loader
// may live longer than the icon.
Booster::~Booster() {
    if (fileLoader_)
        fileLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &Booster::updateText));
}

// Read afresh on each call, so no quantity is stored here. A bonus uses the current level's bonus
// count, whatever its item id; without player data the count is 0.
double Booster::getQty() const {
    if (!playerData_) return 0;
    return isBonus_ ? playerData_->getCurrentLevelBonus() : playerData_->getConsumable(itemId_);
}

// 0 means that no icon clip has been found yet; clip frames count from 1.
int Booster::frame() const { return icon_ ? icon_->currentFrame() : 0; }

void Booster::updateText(rt::Event&) {
    // A picture or a clip shows as loaded; a symbol library icon file shows
    // its symbol named after the file, or, in a bonus slot, its symbol
    // "bonus" when it has one (the friends' bonus has a picture of its own).
    if (isBonus_ && fileLoader_ && !icon_)
        if (auto bonus = fileLoader_->getAsset("bonus").as<rt::MovieClip>()) {
            icon_ = bonus;
            if (auto* iconHolder = rt::childNamed<rt::DisplayObjectContainer>(holder_.get(), "boostIcon_holder"))
                iconHolder->addChild(icon_);
        }
    // A clip found here already sits in the loaded content that the constructor put in the holder,
    // so it is not added again as the library symbols are.
    if (!icon_) icon_ = fileLoader_ ? firstClip(fileLoader_->loadedFileLoader()) : nullptr;
    if (!icon_ && fileLoader_) {
        // The file name without folder and extension is the symbol name: "icons/bomb.swf" asks for
        // "bomb".
        const std::string stem = std::filesystem::path(fileLoader_->fullFileName()).stem().string();
        icon_ = fileLoader_->getAsset(stem).as<rt::MovieClip>();
        if (icon_)
            if (auto* iconHolder = rt::childNamed<rt::DisplayObjectContainer>(holder_.get(), "boostIcon_holder"))
                iconHolder->addChild(icon_);
    }
    // Frame 2 is the unselected state and frame 1 the selected one; activateThisBooster() reads
    // the state back from the frame.
    if (icon_) icon_->gotoAndStop(2);
    updateQty();
}

// The two kinds keep their number in different places: a bonus in qty_txt inside bonusMarker, a
// booster in num_txt inside boostImg_mc.
void Booster::updateQty() {
    rt::TextField* field = rt::childNamed<rt::TextField>(
        rt::childNamed(holder_.get(), isBonus_ ? "bonusMarker" : "boostImg_mc"), isBonus_ ? "qty_txt" : "num_txt");
    if (!field) return;
    field->setText(rt::numberToString(getQty()));
    style(field);
}

// Toggles the choice, with the icon's frame as its state. With a count of 1 at frame 2, a click
// goes to frame 1 and lists the id; the next click goes back to frame 2 and takes it off. With a
// count of 0 at frame 2, a booster asks for a purchase and a bonus does nothing.
void Booster::activateThisBooster() {
    // An icon whose file has not loaded has no frames yet: the click is ignored.
    if (!icon_ || !preview_) return;
    const double count = getQty();
    if (count >= 1 && icon_->currentFrame() == 2) {
        icon_->gotoAndStop(1);
        isBonus_ ? preview_->invokeBonusUse(itemId_, true) : preview_->invokeBoosterUse(itemId_, true);
    } else if (icon_->currentFrame() == 1) {
        // Deselecting does not look at the count, so a choice can be undone even if the count has
        // dropped to 0 meanwhile.
        icon_->gotoAndStop(2);
        isBonus_ ? preview_->invokeBonusUse(itemId_, false) : preview_->invokeBoosterUse(itemId_, false);
    } else if (!isBonus_) {
        preview_->invokeBoosterBuy(itemId_);
    }
    if (auto* field = rt::childNamed<rt::TextField>(rt::childNamed(holder_.get(), "boostImg_mc"), "num_txt"))
        field->setText(rt::numberToString(count));
}

void Booster::removeFromParent() {
    if (parent()) parent()->removeChild(this);
}

// --- LevelPreview ----------------------------------------------------------

LevelPreview::LevelPreview(core::ICore* core, std::string utilityName)
    : UtilityObjectBase(core, std::move(utilityName)) {}

LevelPreview::~LevelPreview() {
    // The slot pointers in slotHomes_ are raw and belong to the art, so they are used while
    // preview_ still holds it. After destroy() the list is empty and this changes nothing.
    if (preview_) restoreSlots();
    // Icons point back to this preview and may live on elsewhere; an icon without a preview
    // ignores clicks.
    for (const auto& icon : icons_) icon->detachPreview();
    if (pictureLoader_)
        pictureLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED,
                                            rt::Callback(this, &LevelPreview::previewLoaded));
    if (hub_)
        hub_->removeEventListener(events::MobileBoosterPurchaseEvent::UPDATEPOINTS,
                                  rt::Callback(this, &LevelPreview::pointsUpdated));
}

rt::DisplayObject* LevelPreview::part(const char* name) const { return rt::childNamed(preview_.get(), name); }

// Empty texts and a null list mean "not given": the matching event field is then left unset.
void LevelPreview::send(const char* type, const std::shared_ptr<std::vector<std::string>>& boosters,
                        const std::string& itemId, const std::string& transaction) {
    LevelPreviewEvent event(coreRef(), utilityName(), type, this, uniqueIdentifier(), viewID());
    if (boosters) event.setArrayBooster(boosters);
    if (!itemId.empty()) event.setItemID(itemId);
    if (!transaction.empty()) event.setTransactionType(transaction);
    dispatchEvent(event);
}

void LevelPreview::setAsset(const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) {
    asset_ = asset;
    const std::string text = asset_ ? asset_->getAsset("transText").text() : "";
    // Missing, empty or unparsable text ends up as an empty fields document, so the localization
    // service gets a valid document in each case.
    auto parsed = rt::xml::parse(text.empty() ? std::string("<fields/>") : text);
    auto document = parsed ? std::make_shared<const rt::xml::Document>(std::move(parsed).value())
                           : std::make_shared<const rt::xml::Document>(std::move(rt::xml::parse("<fields/>")).value());
    if (const auto& l10n = ServiceUtilityAccessor::LOCALIZATION_SERVICE)
        localization_ = l10n->getLocalizationObjectByXMLReference(document, -1);
}

void LevelPreview::loadScreen(const std::shared_ptr<rt::Sprite>& preview, double areaId, double levelId) {
    preview_ = preview;
    if (!preview_) return;
    // Fit: scaled to the screen (also up), centred across, y kept.
    preview_->setScaleX(1);
    // The shared art may still carry the scale of an earlier preview, which would falsify the
    // width and height measured below. The blocker is reset as well because it is part of those
    // bounds.
    preview_->setScaleY(1);
    if (auto* blocker = part("blocker_mc")) {
        blocker->setScaleX(1);
        blocker->setScaleY(1);
    }
    if (const auto& device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE) {
        const rt::Point screen = device->screenResolution();
        const double w = preview_->width(), h = preview_->height();
        if (w > 0 && h > 0) {
            // The smaller ratio makes the whole art fit. A 400 by 300 art on a 1000 by 600 screen
            // gets min(2.5, 2) = 2, becomes 800 wide and is placed at x = (1000 - 800) / 2 = 100.
            const double s = std::min(screen.x / w, screen.y / h);
            preview_->setScaleX(s);
            preview_->setScaleY(s);
            preview_->setX(std::trunc((screen.x - preview_->width()) / 2));
        }
    }
    areaId_ = areaId;
    levelId_ = levelId;
    if (auto* info = dynamic_cast<rt::TextField*>(part("levelInfo_txt"))) {
        style(info);
        // Area 2 and level 15 read "2-15".
        info->setText(rt::numberToString(areaId_) + "-" + rt::numberToString(levelId_));
    }
    struct Label {
        const char* field;
        const char* key;
    };
    for (const Label& l : {Label{"level_txt", "level"}, Label{"goal_txt", "goal"}, Label{"target_txt", "target"},
                           Label{"top_txt", "top"}, Label{"booster_txt", "booster"}})
        if (auto* f = dynamic_cast<rt::TextField*>(part(l.field)); f && localization_)
            localization_->setL10nField(*f, l.key);
    if (auto* play = part("play_btn")) {
        handCursor(play);
        play->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &LevelPreview::playClicked));
    }
    // Listeners run inside this call, when the art is scaled and the ids are set but the close
    // button is not wired yet.
    send(LevelPreviewEvent::READY);
    if (!preview_) return;  // destroyed by a READY listener
    if (auto* close = part("close_btn")) {
        handCursor(close);
        close->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &LevelPreview::closeClicked));
    }
    style(dynamic_cast<rt::TextField*>(part("vessaCoins")));
    // Removed from the shared art for good, so a later preview on the same art may not find them;
    // hence the null test.
    for (const char* name : {"buyPointsButton", "vessaCoins"})
        if (auto* o = part(name)) preview_->removeChild(o);
    if (auto* blocker = part("blocker_mc")) blocker->setAlpha(0);
}

void LevelPreview::setDescriptionTxt(const std::string& text) {
    if (auto* f = dynamic_cast<rt::TextField*>(part("description_txt"))) {
        style(f);
        f->setText(text);
    }
}

void LevelPreview::loadLevelPreview(const std::string& path) {
    base::Report::TRACE_INFO(*this, "[LevelPreview] (loadLevelPreview)", path);
    const auto& assets = ServiceUtilityAccessor::ASSET_LOADER_SERVICE;
    if (!assets) return;
    // A replaced loader is detached first, so that its late completion does not trigger
    // previewLoaded() for the new picture.
    if (pictureLoader_)
        pictureLoader_->removeEventListener(AssetLoaderEvent::ALS_FILE_LOADED,
                                            rt::Callback(this, &LevelPreview::previewLoaded));
    pictureLoader_ = assets->createFileLoaderObject(path);
    // The listener goes on before loadFile(), so a file that completes at once is still noticed.
    pictureLoader_->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(this, &LevelPreview::previewLoaded));
    pictureLoader_->loadFile();
}

void LevelPreview::previewLoaded(rt::Event&) {
    auto* holder = dynamic_cast<rt::DisplayObjectContainer*>(part("previewHolder_mc"));
    rt::DisplayObject* backdrop = part("previewImageBackdrop_mc");
    if (!holder || !pictureLoader_) return;
    // The shared art keeps an earlier preview's picture: it goes first.
    holder->removeChildren();
    if (auto picture = pictureLoader_->loadedFileLoader()) holder->addChild(picture);
    // Undoes the alpha of 0 that destroy() leaves on the shared holder.
    holder->setAlpha(1);
    if (backdrop && holder->width() > 0) {
        // The picture takes 80 percent of the backdrop's width, keeps its proportions through the
        // equal scales and is centred. A backdrop 500 wide at x 100 gives a width of 400 and x =
        // 100 + (500 - 400) / 2 = 150. A holder of zero width cannot be scaled to a size, so it is
        // left alone.
        holder->setWidth(0.8 * backdrop->width());
        holder->setScaleY(holder->scaleX());
        holder->setX(backdrop->x() + (backdrop->width() - holder->width()) / 2);
        holder->setY(backdrop->y() + (backdrop->height() - holder->height()) / 2);
    }
}

// Slots are filled in order of the calls: the first icon goes to "boost1", the second to "boost2".
// The number advances even when the art has no such slot; the icon is then kept in icons_ but not
// displayed.
void LevelPreview::loadBooster(const std::string& iconPath, const std::string& itemId, double quantity,
                               const std::shared_ptr<interfaces::IBoosterCounts>& playerData, bool isBonus) {
    base::Report::TRACE_INFO(*this, "[LevelPreview] (loadBooster)", iconPath, quantity);
    const auto& assets = ServiceUtilityAccessor::ASSET_LOADER_SERVICE;
    auto loader = assets ? assets->createFileLoaderObject(iconPath) : nullptr;
    auto holderClass = asset_ ? asset_->getAssetClass("booster", "boosterHolder_mc") : nullptr;
    auto holder = holderClass ? std::dynamic_pointer_cast<rt::Sprite>(holderClass()) : nullptr;
    const int n = ++iconCount_;
    auto icon = std::make_shared<Booster>(this, quantity, itemId, holder, loader, playerData, isBonus);
    if (loader) {
        // The raw pointer is sound because the Booster takes this listener off in its destructor.
        loader->addEventListener(AssetLoaderEvent::ALS_FILE_LOADED, rt::Callback(icon.get(), &Booster::updateText));
        loader->loadFile();
    }
    icons_.push_back(icon);
    if (auto* slot = dynamic_cast<rt::DisplayObjectContainer*>(part(("boost" + std::to_string(n)).c_str()))) {
        handCursor(slot);
        // handCursor() has just switched mouse children off; they must be on again for clicks to
        // reach the Booster inside the slot.
        slot->setMouseChildren(true);
        slot->addChild(icon);
        icon->setScaleX(1.3);
        icon->setScaleY(1.3);
    }
    centreFilledSlots();
}

void LevelPreview::centreFilledSlots() {
    if (!preview_) return;
    // The original positions are recorded once, before a slot is moved. Later calls compute from
    // these, so shifts do not add up as icons arrive. The scan stops at the first missing number.
    if (slotHomes_.empty())
        for (int i = 1;; ++i) {
            rt::DisplayObject* slot = part(("boost" + std::to_string(i)).c_str());
            if (!slot) break;
            slotHomes_.emplace_back(slot, slot->x());
        }
    const int filled = std::min<int>(iconCount_, static_cast<int>(slotHomes_.size()));
    // The spacing divides by the number of slots less one, so at least two slots are needed.
    if (filled < 1 || slotHomes_.size() < 2) return;
    // The art spaces its slots evenly; a row of fewer icons keeps the
    // spacing and the centre of the whole row.
    const double first = slotHomes_.front().second, last = slotHomes_.back().second;
    const double pitch = (last - first) / double(slotHomes_.size() - 1);
    // With slots at 0, 100, 200, 300 and 400 and three icons, the pitch is 100 and the start 200 -
    // 100 = 100, giving 100, 200 and 300. Five icons give back the original row.
    const double start = (first + last) / 2 - pitch * (filled - 1) / 2;
    for (int i = 0; i < filled; ++i) slotHomes_[static_cast<std::size_t>(i)].first->setX(start + pitch * i);
}

void LevelPreview::restoreSlots() {
    for (const auto& [slot, x] : slotHomes_) slot->setX(x);
    // Clearing makes a second call harmless and lets centreFilledSlots() record the positions
    // anew.
    slotHomes_.clear();
}

void LevelPreview::invokeBoosterBuy(const std::string& itemId) {
    send(LevelPreviewEvent::BOOSTERPURCHASE, nullptr, itemId, "Booster");
}

// An id can be listed more than once; deselecting removes one occurrence, and an id that is not
// listed changes nothing.
void LevelPreview::invokeBoosterUse(const std::string& itemId, bool use) {
    if (use) {
        boosters_->push_back(itemId);
    } else if (auto it = std::find(boosters_->begin(), boosters_->end(), itemId); it != boosters_->end()) {
        boosters_->erase(it);
    }
}

// Bonuses have a list of their own, which playClicked() does not send.
void LevelPreview::invokeBonusUse(const std::string& itemId, bool use) {
    if (use) {
        bonuses_->push_back(itemId);
    } else if (auto it = std::find(bonuses_->begin(), bonuses_->end(), itemId); it != bonuses_->end()) {
        bonuses_->erase(it);
    }
}

void LevelPreview::setStars(int stars) {
    auto* clip = dynamic_cast<rt::MovieClip*>(part("stars_mc"));
    if (!clip) return;
    // No clip frame stands for zero stars, so the clip is hidden; 1 or more selects the frame of
    // that number.
    if (stars == 0) {
        clip->setVisible(false);
    } else {
        clip->setVisible(true);
        clip->gotoAndStop(stars);
    }
}

// Call this after the player's counts change: the icons read the new numbers from their player
// data themselves.
void LevelPreview::updateBoosters() {
    for (const auto& icon : icons_) icon->updateQty();
}

// Detaches from the old hub before taking the new one, so its updates no longer arrive here. A
// null hub just detaches. The lives value is a snapshot that playClicked() tests, so call again
// when it changes.
void LevelPreview::mobilePBObject(const std::shared_ptr<interfaces::IMobileBoosterPurchase>& hub, double lives) {
    if (hub_)
        hub_->removeEventListener(events::MobileBoosterPurchaseEvent::UPDATEPOINTS,
                                  rt::Callback(this, &LevelPreview::pointsUpdated));
    hub_ = hub;
    lives_ = lives;
    if (hub_)
        hub_->addEventListener(events::MobileBoosterPurchaseEvent::UPDATEPOINTS,
                               rt::Callback(this, &LevelPreview::pointsUpdated));
}

void LevelPreview::removeBoostersArray() {
    // The old vector is emptied in place and then replaced: a holder of the old pointer sees an
    // empty list and does not see later choices.
    boosters_->clear();
    boosters_ = std::make_shared<std::vector<std::string>>();
}

// The same event goes out with or without lives, but without them it carries no booster list and
// the hub is not toggled. The preview stays open; closing it is left to others.
void LevelPreview::playClicked(rt::Event&) {
    if (lives_ > 0) {
        if (hub_) hub_->toggleInGame();
        send(LevelPreviewEvent::PLAY_BUTTON_CLICKED, boosters_);
    } else {
        send(LevelPreviewEvent::PLAY_BUTTON_CLICKED);
    }
}

void LevelPreview::closeClicked(rt::Event&) { destroy(); }

void LevelPreview::destroy() {
    // Held until the end of the call, since removing children and listeners below could release
    // other references to this object.
    auto keep = handle();
    if (auto* holder = part("previewHolder_mc")) holder->setAlpha(0);
    // The slots belong to the shared art, so icons left in them would show up in the next preview.
    // icons_ still owns the icons after this.
    for (const auto& icon : icons_) icon->removeFromParent();
    // The art is shared by every preview: the next one finds its slots
    // where the art has them.
    restoreSlots();
    if (preview_) {
        if (auto* play = part("play_btn"))
            play->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &LevelPreview::playClicked));
        if (auto* close = part("close_btn"))
            close->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, &LevelPreview::closeClicked));
        // The art is taken off the screen, but preview_ keeps its reference to it.
        if (preview_->parent()) preview_->parent()->removeChild(preview_.get());
    }
    if (hub_)
        hub_->removeEventListener(events::MobileBoosterPurchaseEvent::UPDATEPOINTS,
                                  rt::Callback(this, &LevelPreview::pointsUpdated));
}

} // namespace utilities::gameComponentLibrary
