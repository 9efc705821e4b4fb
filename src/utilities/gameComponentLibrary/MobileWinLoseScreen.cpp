/*
 * Shows a win or a lose popup from loaded art, fits it to the screen and turns its button clicks
 * into events. loadScreen() comes first, since it stores the holder and the asset; showWinScreen()
 * or showLoseScreen() then puts the chosen art in shown_, which the star, condition and score list
 * methods fill in place. Art can be reused between shows, so leftovers of an earlier fill are
 * hidden or emptied before new content goes in. Parts are found by name, and those the art lacks
 * are skipped.
 */
#include "utilities/gameComponentLibrary/MobileWinLoseScreen.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/data/NumberText.hpp"
#include "runtime/display/ChildLookup.hpp"
#include "runtime/display/MouseEvent.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/text/TextField.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/TextStyling.hpp"
#include "utilities/gameComponentLibrary/FacebookProfileImageLoader.hpp"
#include "utilities/gameComponentLibrary/ServiceUtilityAccessor.hpp"
#include "utilities/gameComponentLibrary/events/MobileWinLoseScreenEvent.hpp"

namespace utilities::gameComponentLibrary {

using services::styleService::interfaces::styleTextField;

using events::MobileWinLoseScreenEvent;

namespace {
// Passes null through, so lookups can be chained without a test at each step.
rt::DisplayObjectContainer* containerOf(rt::DisplayObject* o) { return o ? o->asContainer() : nullptr; }

void style(rt::TextField* f) { styleTextField(ServiceUtilityAccessor::STYLE_SERVICE, f); }
} // namespace

// The constructor writes into entries that already exist in the popup's art. The asset and the
// last two numbers are unnamed and have no effect here.
TopScoreList::TopScoreList(const interfaces::IMobileWinLoseScreen::Rows& rows,
                           const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>&,
                           rt::DisplayObjectContainer* winArt, int limit, double, double) {
    if (!winArt) return;
    if (rt::DisplayObject* panel = winArt->getChildByName("hsBG_mc")) {
        // The second label appears from the fifth row on: 4 rows hide it, 5 show it.
        if (rt::DisplayObject* second = rt::childNamed(panel, "rankLabel2")) second->setVisible(rows.size() > 4);
        panel->setVisible(!rows.empty());
    }
    // The entries sit inside the panel in the shipped art; older art puts
    // them on the popup itself.
    auto entry = [winArt](int i) -> rt::DisplayObject* {
        const std::string name = "TopScoreEntry" + std::to_string(i);
        if (rt::DisplayObject* e = winArt->getChildByName(name)) return e;
        return rt::childNamed(winArt->getChildByName("hsBG_mc"), name);
    };
    // All eight entries are hidden first, so a list shorter than the previous one leaves no old
    // rows on show.
    for (int i = 0; i < 8; ++i)
        if (rt::DisplayObject* e = entry(i)) e->setVisible(false);
    // With a limit of 8, 3 rows fill 3 entries and 12 rows fill 8.
    const int count = std::min<int>(static_cast<int>(rows.size()), limit);
    for (int i = 0; i < count; ++i) {
        rt::DisplayObject* e = entry(i);
        const auto& row = rows[static_cast<std::size_t>(i)];
        // A null row leaves its entry hidden and the rows after it keep their own places; nothing
        // moves up to close the gap.
        if (!e || !row) continue;
        e->setVisible(true);
        rt::TextField* name = rt::childNamed<rt::TextField>(e, "name_txt");
        rt::TextField* score = rt::childNamed<rt::TextField>(e, "score_txt");
        rt::TextField* rank = rt::childNamed<rt::TextField>(e, "rank_txt");
        if (name) name->setText(row->name());
        if (score) score->setText(rt::numberToString(row->score()));
        if (rank) rank->setText(std::to_string(row->rank()));
        // A shared art keeps an earlier fill's picture: the holder is emptied first.
        if (auto* holder = containerOf(rt::childNamed(rt::childNamed(e, "petHolder_mc"), "holder_mc"))) {
            holder->removeChildren();
            if (!row->imageId().empty())
                holder->addChild(std::make_shared<FacebookProfileImageLoader>(row->imageId(), rt::Point{30, 30}));
        }
        style(name);
        style(score);
        style(rank);
    }
}

MobileWinLoseScreen::MobileWinLoseScreen(core::ICore* core, std::string utilityName)
    : UtilityObjectBase(core, std::move(utilityName)) {}

MobileWinLoseScreen::~MobileWinLoseScreen() {
    // The callbacks are bound to this object, while the art is shared and may outlive it, so they
    // are taken off here even if destroy() was not called.
    unwire("ButtonBuy", &MobileWinLoseScreen::buyClicked);
    unwire("ButtonTry", &MobileWinLoseScreen::tryAgainClicked);
    unwire("ButtonKeepPlaying", &MobileWinLoseScreen::keepPlayingClicked);
}

void MobileWinLoseScreen::send(const char* type, bool withItem) {
    MobileWinLoseScreenEvent event(coreRef(), utilityName(), type, this, uniqueIdentifier(), viewID());
    if (withItem) {
        event.setItemID(itemId_);
        event.setTransactionType("Extend");
    }
    dispatchEvent(event);
}

void MobileWinLoseScreen::loadScreen(
    const std::shared_ptr<rt::Sprite>& holder,
    const std::shared_ptr<services::assetLoaderService::interfaces::IAssetLoaderObject>& asset) {
    holder_ = holder;
    asset_ = asset;
    send(MobileWinLoseScreenEvent::windowReady);
}

// expectedChild tells the two kinds of asset apart: a sprite that contains that child is the popup
// itself, anything else is treated as a library to make an instance from. A failed instance is
// stored as null, so the next call tries again.
std::shared_ptr<rt::Sprite> MobileWinLoseScreen::art(const std::string& name, const char* expectedChild) {
    if (!asset_) return nullptr;
    // A display asset is the art itself; a symbol library entry gives one
    // instance of its class of that name, kept for every later show.
    auto asset = asset_->getAsset(name).as<rt::Sprite>();
    if (asset && asset->getChildByName(expectedChild)) return asset;
    auto& kept = instances_[name];
    if (!kept) kept = asset_->getAsset(name, name).as<rt::Sprite>();
    return kept;
}

void MobileWinLoseScreen::wire(const char* name, void (MobileWinLoseScreen::*handler)(rt::Event&)) {
    auto* button = rt::childNamed<rt::Sprite>(shown_.get(), name);
    if (!button) return;
    button->setButtonMode(true);
    button->setUseHandCursor(true);
    // With its children out of mouse handling, a click on an inner part counts as a click on the
    // button itself.
    button->setMouseChildren(false);
    button->addEventListener(rt::MouseEvent::CLICK, rt::Callback(this, handler));
}

// Searches every kept instance as well as shown_, because the win art may still carry listeners
// while the lose art is showing, and a direct display asset is never put in instances_.
void MobileWinLoseScreen::unwire(const char* name, void (MobileWinLoseScreen::*handler)(rt::Event&)) {
    for (const auto& [key, art] : instances_)
        if (auto* button = rt::childNamed(art.get(), name))
            button->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, handler));
    if (auto* button = rt::childNamed(shown_.get(), name))
        button->removeEventListener(rt::MouseEvent::CLICK, rt::Callback(this, handler));
}

// The fraction is cut off, so 2.7 goes to frame 2.
void MobileWinLoseScreen::setStars(double stars) {
    if (auto* clip = rt::childNamed<rt::MovieClip>(shown_.get(), "stars_mc"))
        clip->gotoAndStop(static_cast<int>(stars));
}

void MobileWinLoseScreen::fit() {
    if (!shown_) return;
    // The scale goes back to 1 before measuring; otherwise a second fit would measure art that had
    // already been shrunk.
    shown_->setScaleX(1);
    shown_->setScaleY(1);
    const auto& device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    // Without device data the popup stays at full size and keeps its position.
    if (!device) return;
    const rt::Point screen = device->screenResolution();
    const double w = shown_->width(), h = shown_->height();
    if (w <= 0 || h <= 0) return;
    // The tighter direction decides. An 800 by 1200 popup on a 400 by 900 screen gives 0.5 and
    // 0.75, so it is scaled by 0.5 to 400 by 600 and placed at x 0, y 150. Small art is never
    // enlarged.
    const double s = std::min(screen.x / w, screen.y / h);
    if (s < 1) {
        shown_->setScaleX(s);
        shown_->setScaleY(s);
    }
    // Centred on the screen: a tall screen keeps the popup in the middle.
    const rt::Point global{std::trunc((screen.x - shown_->width()) / 2), std::max(0.0, std::trunc((screen.y - shown_->height()) / 2))};
    // The centre is worked out in screen coordinates, but a child's position is relative to its
    // parent, so it is converted for the holder.
    const rt::Point local = holder_ ? holder_->globalToLocal(global) : global;
    shown_->setX(local.x);
    shown_->setY(local.y);
}

void MobileWinLoseScreen::showWinScreen() {
    shown_ = art("success", "ButtonKeepPlaying");
    wire("ButtonKeepPlaying", &MobileWinLoseScreen::keepPlayingClicked);
    // A win starts at frame 3 of the stars; a later setStars() call can change it.
    setStars(3);
    const auto field = [this](const char* name) { return rt::childNamed<rt::TextField>(shown_.get(), name); };
    for (const char* name : {"won_txt", "reward_txt", "best_txt", "rank_txt"}) style(field(name));
    // The score is styled here only when the art has all four of these fields.
    if (field("report_txt") && field("status_txt") && field("title_txt") && field("score_txt"))
        style(field("score_txt"));
    if (holder_ && shown_) holder_->addChild(shown_);
    fit();
    send(MobileWinLoseScreenEvent::winREADY);
}

void MobileWinLoseScreen::showLoseScreen(double itemId) {
    // Kept for the buy event, which goes out later when the player clicks.
    itemId_ = itemId;
    shown_ = art("failure", "ButtonTry");
    fit();
    // Both rows start hidden, since reused art may still show them from an earlier loss;
    // addFailCondition() reveals them one by one.
    for (const char* name : {"condition0", "condition1"})
        if (auto* row = rt::childNamed(shown_.get(), name)) row->setVisible(false);
    wire("ButtonBuy", &MobileWinLoseScreen::buyClicked);
    wire("ButtonTry", &MobileWinLoseScreen::tryAgainClicked);
    if (holder_ && shown_) holder_->addChild(shown_);
    // The game waits for the win screen's ready type after a loss too.
    send(MobileWinLoseScreenEvent::winREADY);
}

// Call this after showLoseScreen(), which selects the art and hides the rows. The first call fills
// "condition0", the second "condition1"; a call whose row is not in the art shows nothing.
void MobileWinLoseScreen::addFailCondition(bool pass, const std::string& text) {
    rt::DisplayObject* row = rt::childNamed(shown_.get(), "condition" + std::to_string(conditionRow_));
    if (row) {
        row->setVisible(true);
        // Frame 1 marks a condition that was met, frame 2 one that was not.
        if (auto* check = rt::childNamed<rt::MovieClip>(row, "check_mc")) check->gotoAndStop(pass ? 1 : 2);
        if (rt::TextField* f = rt::childNamed<rt::TextField>(row, "condition_txt")) {
            style(f);
            f->setText(text);
        }
    }
    // Counts even when no row was found, so each call keeps its own row number.
    ++conditionRow_;
}

void MobileWinLoseScreen::addTSPage(const Rows& rows, double x, double y) {
    // The list fills the art now in shown_, so a show method must have run; with no art the list's
    // constructor returns at once.
    auto* winArt = containerOf(shown_.get());
    // A -1 in either coordinate selects the constructor's default limit and position, so (-1, 40)
    // is treated like (-1, -1).
    list_ = (x != -1 && y != -1) ? std::make_shared<TopScoreList>(rows, asset_, winArt, 8, x, y)
                                 : std::make_shared<TopScoreList>(rows, asset_, winArt);
    if (holder_) holder_->addChild(list_);
}

void MobileWinLoseScreen::keepPlayingClicked(rt::Event&) {
    // Reset before the event is sent, so a listener that opens the next lose screen straight away
    // starts again at row 0.
    conditionRow_ = 0;
    send(MobileWinLoseScreenEvent::keepPlaying);
}

void MobileWinLoseScreen::buyClicked(rt::Event&) {
    conditionRow_ = 0;
    // The flag attaches the item id given to showLoseScreen() and the "Extend" transaction type.
    send(MobileWinLoseScreenEvent::buy, true);
}

void MobileWinLoseScreen::tryAgainClicked(rt::Event&) {
    conditionRow_ = 0;
    send(MobileWinLoseScreenEvent::tryAgain);
}

void MobileWinLoseScreen::destroy() {
    // The parent is checked because the art may have been moved or removed already. shown_ stays
    // set, as unwire() below still needs it to find the buttons.
    if (shown_ && holder_ && shown_->parent() == holder_.get()) holder_->removeChild(shown_.get());
    conditionRow_ = 0;
    unwire("ButtonBuy", &MobileWinLoseScreen::buyClicked);
    unwire("ButtonTry", &MobileWinLoseScreen::tryAgainClicked);
    unwire("ButtonKeepPlaying", &MobileWinLoseScreen::keepPlayingClicked);
}

} // namespace utilities::gameComponentLibrary
