/*
 * Builds the area map and keeps it fed with pictures, player data and events, reaching the running
 * game through the hooks of an AreaScreenContext. executeAreaSection creates the components in
 * order and wires their listeners; the area selection's READY puts the background on the root
 * sprite, and the booster purchase's READY asks for the player's data, which leads to
 * getUserAreasSuccess. Listeners hold a raw this together with a watch on life_, so they must test
 * the watch before touching a member. cleanup ends that life before it destroys the components.
 * The areaScreen functions work on JSON and paths alone and need no screen.
 */
#include "subApplications/quarklab/app/screens/AreaSelectionScreen.hpp"

#include <algorithm>
#include <cmath>

#include "SDK2/Managers/FriendsManager.hpp"
#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/display/Bitmap.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/loop/Timer.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/IStyleService.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppReferences.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/ServiceUtilityAccessor.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/LevelInfo.hpp"
#include "subApplications/quarklab/data/PlayerInfo.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/events/AreaSelectionEvent.hpp"
#include "utilities/gameComponentLibrary/events/LevelPreviewEvent.hpp"
#include "utilities/gameComponentLibrary/events/LivesWindowEvent.hpp"
#include "utilities/gameComponentLibrary/events/MobileBoosterPurchaseEvent.hpp"
#include "utilities/gameComponentLibrary/events/SoundButtonEvent.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentLibrary.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/nimboComponentLibrary/events/NimboButtonEvent.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboButton.hpp"

namespace quarklab {

namespace gcl = utilities::gameComponentLibrary;
using gcl::events::AreaSelectionEvent;
using gcl::events::LevelPreviewEvent;
using gcl::events::LivesWindowEvent;
using gcl::events::MobileBoosterPurchaseEvent;
using gcl::events::SoundButtonEvent;
using utilities::nimboComponentLibrary::events::NimboButtonEvent;
using Json = rt::json::Value;

namespace {

// Component interfaces are not display objects by type, so position and size are read through this
// cast. The result is null for a null component or one that is not a display object, and callers
// need a fallback.
template <class T>
std::shared_ptr<rt::DisplayObject> view(const std::shared_ptr<T>& component) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(component);
}

// The counts the preview's boosters read, from the player's data.
class BoosterCounts : public gcl::IBoosterCounts {
public:
    // Shares ownership of the player's data, so the counts stay readable as long as the preview
    // holds this object. With no player each count is 0.
    explicit BoosterCounts(std::shared_ptr<IPlayerProgress> player) : player_(std::move(player)) {}
    double getConsumable(const std::string& item) override { return player_ ? player_->getConsumable(item) : 0; }
    double getCurrentLevelBonus() override { return player_ ? player_->getCurrentLevelBonus() : 0; }

private:
    std::shared_ptr<IPlayerProgress> player_;
};

} // namespace

// ---- paths and the friends' markers

namespace areaScreen {

std::string boosterIconPath(const std::string& itemName) {
    return "subApplications/Quarklab/sharedAssets/boosterIcons/" + itemName + "/icon.skin";
}

// Keeps the file name alone, from the last slash on: "a/b/pic.png" and "pic.png" both end in
// "levelData/pic.png". Folders named in the level data are dropped.
std::string levelPicturePath(const std::string& preview) {
    const auto slash = preview.rfind('/');
    return "subApplications/Quarklab/sharedAssets/levelData" +
           (slash == std::string::npos ? "/" + preview : preview.substr(slash));
}

// Works on a copy, so the caller's level records stay unmarked. A null rows pointer still gives a
// full reply with the default markers, and levels that are not an array give an empty one.
Json levelFriendsReply(const Json& levels, const Json* rows, const std::string& ownAccount) {
    Json copy = levels.is_array() ? levels : Json::array();
    auto named = [](const Json& entry) {
        return !rt::readMemberText(entry, "friendUserName").value_or("").empty();
    };
    if (rows)
        for (const auto& row : *rows) {
            if (!row.is_object()) continue;
            // An empty ownAccount switches this test off, so without a known account the player's
            // own row can mark a level like a friend's.
            if (!ownAccount.empty() && rt::readMemberText(row, "account").value_or("") == ownAccount) continue;
            // The record is JSON text inside the row, so it needs a parse of its own; a row whose
            // text does not parse to an object is passed over without stopping the loop.
            const auto record = rt::json::parse(rt::readMemberText(row, "data").value_or(""));
            if (!record.ok() || !record.value().is_object()) continue;
            const int levelId = rt::readMemberInt(record.value(), "levelId").value_or(0);
            // Entry levelId is the level after the one the record names; a
            // record naming no level of this area marks nothing.
            if (levelId < 1 || levelId >= static_cast<int>(copy.size())) continue;
            // The list counts from 0 and levels from 1, so the level number is already the index
            // of the next level: levelId 3 marks copy[3], the fourth record. With 12 records,
            // levelId 12 has no next entry and was skipped above.
            auto& entry = copy[static_cast<std::size_t>(levelId)];
            // The first row to name a friend keeps the entry, so the order of the rows decides
            // between friends on the same level. An entry that came with a name in the level data
            // is kept too.
            if (!entry.is_object() || named(entry)) continue;
            // The account is copied as the JSON value it is, not as text, so a numeric id stays a
            // number.
            entry["friendPetClassId"] = row.value("account", Json());
            entry["friendUserName"] = record.value().value("name", Json(""));
        }
    // Gives the unmarked entries among the first 12 explicit "no friend" values, so both members
    // exist there. Entries past the twelfth are left as they came.
    for (std::size_t i = 0; i < copy.size() && i < 12; ++i) {
        auto& entry = copy[i];
        if (!entry.is_object() || named(entry)) continue;
        entry["friendPetClassId"] = 0;
        entry["friendUserName"] = "";
    }
    return copy;
}

// The `data` list of a reply's first element; null when there is none.
const Json* firstData(const Json& reply) {
    // The returned pointer refers into reply, so it is valid only while that value lives
    // unchanged. Each step of the shape is tested first, and a reply of another shape gives null
    // instead of a failed access.
    if (!reply.is_array() || reply.empty() || !reply[0].is_object()) return nullptr;
    auto it = reply[0].find("data");
    if (it == reply[0].end() || !it->is_array()) return nullptr;
    return &*it;
}

} // namespace areaScreen

// ---- the running game's context

AreaScreenContext makeAreaScreenContext() {
    using Accessor = ServiceUtilityAccessor;
    // Two kinds of binding are mixed here. The library, assets, player, style and layout are taken
    // once, now; the SDK hooks look up AppReferences::sdk at each call, so an SDK that appears or
    // goes away later is noticed.
    AreaScreenContext c;
    const ScreenFacts screen = currentScreen();
    c.screenWidth = screen.width;
    c.screenHeight = screen.height;
    c.device = screen.device;
    c.library = AppReferences::gameCompLib;
    c.assets = AppReferences::assetObject;
    c.player = AppReferences::playerLocalData;
    c.isAuthenticated = [] { return AppReferences::sdk && AppReferences::sdk->isFacebookAuthenticated(); };
    c.friendIds = [] {
        return AppReferences::sdk ? AppReferences::sdk->getFriendManagerObj()->getFLID() : std::vector<std::string>{};
    };
    // Gives an empty text while the SDK, the sync manager, the agent or the profile is absent.
    // levelFriendsReply reads that as an unknown account and filters no row.
    c.ownAccount = []() -> std::string {
        auto* sync = AppReferences::sdk ? AppReferences::sdk->getSyncManager() : nullptr;
        const auto* agent = sync ? sync->getfbAgent() : nullptr;
        if (!agent || !agent->myFBProfile().is_object()) return {};
        return rt::readMemberText(agent->myFBProfile(), "id").value_or("");
    };
    // Without an SDK the reply is dropped uncalled, so a caller must not depend on an answer
    // coming.
    c.listGameData = [](const std::string& key, AreaScreenContext::Reply reply, bool friends, int bottom, int top,
                        bool each, double metric) {
        if (AppReferences::sdk)
            AppReferences::sdk->getSyncManager()->ListGameData(key, std::move(reply), friends, bottom, top, each,
                                                               nullptr, metric);
    };
    c.checkForRequestItems = [](AreaScreenContext::Reply reply) {
        if (AppReferences::sdk) AppReferences::sdk->getSyncManager()->checkForRequestItems(std::move(reply));
    };
    c.playSound = [](const std::string& id) { SoundManager::playSound(id); };
    c.stopAllSounds = [] { SoundManager::stopAllSounds(); };
    c.sendStatistics = [](const std::string& path) { References::sendStatistics(path); };
    // The hook is set only when the service exists now; otherwise it stays empty and style()
    // leaves the field as it is. The styler itself is asked for at each call.
    if (auto style = Accessor::STYLE_SERVICE)
        c.styleText = [style](rt::TextField& f) {
            if (auto styler = style->textStyler()) styler->formatTextField(&f);
        };
    if (auto layout = Accessor::MOBILE_LAYOUT_UTILITY)
        c.scaleText = [layout](rt::TextField& f, int size) { layout->scaleText(f, {768, 1280}, size); };
    c.show = [] { ScreenHandler::addAreaSelectionScreen(); };
    c.backToTitle = [] { ScreenHandler::reopenSplashScreen(); };
    c.startGame = [] { ScreenHandler::createGameScreen(); };
    c.onPlayerLocalData = [] { ScreenHandler::onPlayerLocalData(); };
    // The value already in the context is handed over as the fallback, so the default lives in one
    // place, the struct.
    c.friendsReplyTimeoutMs = Config::integer("FriendsReplyTimeoutMs", c.friendsReplyTimeoutMs);
    return c;
}

// A maker that is already set wins, which lets a caller put in its own before this runs. The
// context function is run once per screen made, so each screen gets the references current at that
// moment.
void installAreaSelectionScreen(ScreenMakers& makers, std::function<AreaScreenContext()> context) {
    if (!makers.areaSelection)
        makers.areaSelection = [context] { return std::make_shared<AreaSelectionScreen>(context()); };
}

// ---- the screen

AreaSelectionScreen::AreaSelectionScreen(AreaScreenContext context)
    : ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()),
      counts_(std::make_shared<BoosterCounts>(ctx_.player)) {
    // counts_ is built from ctx_.player, not from the parameter, which has been moved from by
    // then. This relies on ctx_ being declared before counts_, since members are initialised in
    // declaration order.
    root_->setName("areaSelectionScreen");
}

// Covers a screen dropped without an explicit cleanup. After an earlier one the component pointers
// are null, so they are not destroyed twice.
AreaSelectionScreen::~AreaSelectionScreen() { cleanup(); }

std::shared_ptr<rt::DisplayObject> AreaSelectionScreen::display() { return root_; }

// Null without an asset object, so callers test the result before they place or measure it.
std::shared_ptr<rt::DisplayObject> AreaSelectionScreen::scaled(const std::string& name) const {
    return ctx_.assets ? ctx_.assets->getScaledAsset(name, std::nullopt, true, true).as<rt::DisplayObject>() : nullptr;
}

// The hooks of the context may be empty, for example in tests that fill in a few of them, so this
// and the small helpers below test before calling.
void AreaSelectionScreen::style(rt::TextField& f) const {
    if (ctx_.styleText) ctx_.styleText(f);
}

// A missing hook counts as not signed in.
bool AreaSelectionScreen::authenticated() const { return ctx_.isAuthenticated && ctx_.isAuthenticated(); }

void AreaSelectionScreen::track(const std::string& path) const {
    if (ctx_.sendStatistics) ctx_.sendStatistics(path);
}

void AreaSelectionScreen::play(const std::string& soundId) const {
    if (ctx_.playSound) ctx_.playSound(soundId);
}

// The order matters: the background comes first because the components load into it, the sound
// toggle and stars counter come before fitLogo, which measures them, and the booster purchase
// loads last because its READY starts the flow of player data.
void AreaSelectionScreen::executeAreaSection(std::function<void()> closeGame) {
    closeGame_ = std::move(closeGame);
    // Each listener copies this watch. A component or a data reply can outlive the screen, and the
    // test on the watch keeps it from using a dead this.
    const auto alive = life_.watch();
    const double sw = ctx_.screenWidth, sh = ctx_.screenHeight;

    // The first area's background, scaled to cover the screen from its
    // top-left corner and cut at the screen's edges.
    _bgHolder = std::make_shared<rt::Sprite>();
    _bgHolder->setName("areaScreen");
    auto picture = ctx_.assets ? ctx_.assets->getAsset("areaBg_1").as<rt::Bitmap>() : nullptr;
    // Sizes are rounded up so that a fractional screen leaves no bare edge, and held to at least 1
    // so that a screen of size 0 still gives a valid bitmap.
    const int bw = std::max(1, static_cast<int>(std::ceil(sw))), bh = std::max(1, static_cast<int>(std::ceil(sh)));
    auto pixels = rt::BitmapData::create(bw, bh, false, 0xFF0B1A4A);
    if (picture && picture->bitmapData() && picture->bitmapData()->width() > 0) {
        const auto& source = *picture->bitmapData();
        // The larger ratio covers both sides. On a 768 x 1280 screen a 1000 x 1000 picture gets
        // max(0.768, 1.28) = 1.28 and becomes 1280 x 1280, of which the right 512 pixels fall
        // outside the bitmap.
        const double s = std::max(sw / source.width(), sh / source.height());
        pixels->draw(source, rt::Matrix::scaling(s, s), nullptr, true);
    } else {
        trace("the picture areaBg_1 is missing; the area screen has a plain background");
    }
    auto background = std::make_shared<rt::Bitmap>(pixels, true);
    background->setName("background");
    _bgHolder->addChild(background);

    if (!ctx_.library) {
        trace("no game component library: the area screen stays empty");
        // No READY will come without a component, so the background is attached here directly.
        // executeLivesWindow and makeSoundButton test for the library as well and do nothing.
        root_->addChild(_bgHolder);
        return;
    }
    _worldSelection = ctx_.library->areaSelection();
    _worldSelection->setPadding(2);
    _worldSelection->setAsset(ctx_.assets);
    // The selection gets its own copy of the coordinates; a configuration without them gives it a
    // null value, not a null pointer.
    auto cord = std::make_shared<Json>(References::configInfo.value("AreaSelectScreenCoordinateData", Json()));
    _worldSelection->setAssetCord(cord);
    _worldSelection->addEventListener(AreaSelectionEvent::READY, rt::Callback::fromFunction([this, alive](rt::Event&) {
        // The background joins the root only now, so nothing of the half-built screen shows while
        // the selection loads.
        if (!alive) return;
        // The close event of the area selection is never raised; nothing answers it.
        root_->addChild(_bgHolder);
    }));
    _worldSelection->addEventListener(AreaSelectionEvent::AREA_SELECTED,
                                      rt::Callback::fromFunction([this, alive](rt::Event& e) {
                                          if (auto* ev = dynamic_cast<AreaSelectionEvent*>(&e); alive && ev)
                                              onAreaSelected(ev->getAreaIDSelected());
                                      }));
    _worldSelection->addEventListener(AreaSelectionEvent::LEVEL_SELECTED,
                                      rt::Callback::fromFunction([this, alive](rt::Event& e) {
                                          if (auto* ev = dynamic_cast<AreaSelectionEvent*>(&e); alive && ev)
                                              onLevelSelected(ev->getLevelIDSelected(), ev->getAreaIDSelected());
                                      }));
    _worldSelection->addEventListener(AreaSelectionEvent::LEVELSELECT_CLOSE,
                                      rt::Callback::fromFunction([this, alive](rt::Event&) {
                                          if (alive) onLevelSelectClose();
                                      }));
    // The listeners are added before this call, so a component that raises READY while loading is
    // still heard.
    _worldSelection->loadScreen(_bgHolder);

    auto back = _worldSelection->returnMenuButton();
    if (back) {
        // The name goes on the part that takes the press.
        if (auto face = back->instance()) face->setName("backToTitleButton");
        back->addEventListener(NimboButtonEvent::MOUSE_UP, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                   if (alive && ctx_.backToTitle) ctx_.backToTitle();
                               }));
    }

    _mobileBoosterPurchase = ctx_.library->mobileBoosterPurchase();
    _mobileBoosterPurchase->addEventListener(MobileBoosterPurchaseEvent::READY,
                                             rt::Callback::fromFunction([this, alive](rt::Event&) {
                                                 if (!alive || !ctx_.player) return;
                                                 // The data may arrive long after READY, so the inner
                                                 // callback tests the watch again; the outer test
                                                 // says nothing about that later moment.
                                                 ctx_.player->notifyWhenAvailable([this, alive](const Json& r) {
                                                     if (alive) getUserAreasSuccess(r);
                                                 });
                                             }));
    _mobileBoosterPurchase->addEventListener(MobileBoosterPurchaseEvent::PURCHASESUCCESS,
                                             rt::Callback::fromFunction([this, alive](rt::Event&) {
                                                 // The event brings no result record, so one with a
                                                 // null error is made for the shared success path.
                                                 if (alive) onPurchaseSuccess(Json{{"error", nullptr}});
                                             }));
    _mobileBoosterPurchase->addEventListener(MobileBoosterPurchaseEvent::PURCHASEFAIL,
                                             rt::Callback::fromFunction([alive](rt::Event&) {
                                                 // A failed purchase changes nothing on this screen;
                                                 // it just lets the game run on.
                                                 if (alive) GameManager::pause(false);
                                             }));
    _worldSelection->setMobileBoosterPurchase(_mobileBoosterPurchase);

    auto backView = view(back);
    // Without a visible back button the toggle is placed against the screen's right edge, at the
    // top.
    _soundButtonArea = makeSoundButton(_bgHolder, backView ? backView->x() : sw, backView ? backView->y() : 0,
                                       "soundButtonArea");

    _totalStarsImage = std::make_shared<rt::Sprite>();
    _totalStarsImage->setName("totalStars");
    if (auto badge = scaled("starsCounter")) {
        _totalStarsImage->addChild(badge);
        const double w = badge->width(), h = badge->height();
        // Measured before the badge joins the background, so the badge cannot widen it. On a
        // background 768 wide, a 120 x 50 badge goes to x 648, y 50; its text field is 42 x 30 at
        // (60, 12.5) inside it.
        _totalStarsImage->setX(_bgHolder->width() - w);
        _totalStarsImage->setY(h);
        _totalStarsField = std::make_shared<rt::TextField>();
        _totalStarsField->setName("totalStarsText");
        _totalStarsField->setSelectable(false);
        _totalStarsField->setMouseEnabled(false);
        style(*_totalStarsField);
        if (ctx_.scaleText) ctx_.scaleText(*_totalStarsField, 28);
        _totalStarsField->setWidth(0.35 * w);
        _totalStarsField->setHeight(0.6 * h);
        _totalStarsField->setX(w / 2);
        _totalStarsField->setY(h / 4);
        // Starts from the format that styling and scaling left, so both must run before this. The
        // size is capped at half the badge height: with a height of 50, a size of 28 becomes 25. A
        // format without a size stays without one.
        rt::TextFormat format = _totalStarsField->defaultTextFormat();
        format.align = rt::TextAlign::Right;
        format.color = 0xFFFFFF;
        // Three digits fit the badge at every screen size.
        if (const double most = 0.5 * h; format.size && *format.size > most) format.size = most;
        _totalStarsField->setDefaultTextFormat(format);
        _totalStarsImage->addChild(_totalStarsField);
    } else {
        trace("the picture starsCounter is missing; no stars counter");
    }
    // Added even when the badge picture is missing, so fitLogo can measure it in either case.
    _bgHolder->addChild(_totalStarsImage);

    fitLogo();
    // Comes last because READY can ask for the player's data at once, and the widgets that show it
    // must exist by then.
    _mobileBoosterPurchase->loadBoosterPurchase(_bgHolder);
}

// Tries two places: centred in the gap between the top row and the cards, at full size, or else
// centred in the top row, shrunk to the room between its neighbours.
void AreaSelectionScreen::fitLogo() {
    // The title stays between the lives window (top left) and the sound
    // toggle (top right).
    auto* logo = _bgHolder ? _bgHolder->getChildByName("areaSelectLogo") : nullptr;
    // The picture is measured, not the lives window, because executeLivesWindow is a separate call
    // and may not have run yet.
    auto lives = scaled("livesCounter");
    const double left = LIVES_MARGIN + (lives ? lives->width() : 0) + LIVES_MARGIN;
    const auto sound = _soundButtonArea ? _soundButtonArea->buttonHolder() : nullptr;
    const double right = sound ? sound->x() - LIVES_MARGIN : ctx_.screenWidth;
    if (!logo || logo->width() <= 0) return;
    // Below the top row when it fits above the cards, which the area
    // selection centres on the screen.
    const double topRow = std::max(LIVES_MARGIN + (lives ? lives->height() : 0),
                                   _totalStarsImage ? _totalStarsImage->y() + _totalStarsImage->height() : 0);
    auto card = scaled("areaImage_1");
    // Assumes two rows of cards centred on the screen: with a height of 1280 and cards of 400 they
    // begin at 240. Without a card picture this is 0, which rules out the first place.
    const double cardsTop = card ? (ctx_.screenHeight - 2 * card->height()) / 2 : 0;
    if (cardsTop - topRow >= logo->height() + 2 * LIVES_MARGIN) {
        logo->setX((ctx_.screenWidth - logo->width()) / 2);
        // With a top row ending at 90, cards at 240 and a logo 100 high, the gap of 150 meets the
        // needed 116, and the logo goes to 90 + 25 = 115.
        logo->setY(topRow + (cardsTop - topRow - logo->height()) / 2);
        return;
    }
    // The logo stays centred, so the narrower side sets the room for both. On a 768 wide screen
    // with left 166 and right 629 the sides are 218 and 245, so the room is 436, and a logo 500
    // wide is scaled by 0.872.
    const double room = 2 * std::min(ctx_.screenWidth / 2 - left, right - ctx_.screenWidth / 2);
    if (room > 0 && logo->width() > room) {
        const double s = room / logo->width();
        logo->setScaleX(logo->scaleX() * s);
        logo->setScaleY(logo->scaleY() * s);
    }
    // The width is read again because the scaling above has changed it. The height position is
    // left as the selection set it.
    logo->setX((ctx_.screenWidth - logo->width()) / 2);
}

// ---- lives and stars

void AreaSelectionScreen::executeLivesWindow() {
    // Needs executeAreaSection to have run with a library, since the window is shown through the
    // area selection.
    if (!ctx_.library || !_worldSelection) return;
    const auto alive = life_.watch();
    auto holder = std::make_shared<rt::Sprite>();
    holder->setName("livesWindow");
    if (auto picture = scaled("livesCounter")) holder->addChild(picture);
    holder->setX(LIVES_MARGIN);
    holder->setY(LIVES_MARGIN);
    // Can be called again: the old window and its holder go first, so two counters do not lie on
    // top of each other.
    if (_liveWindow) _liveWindow->destroy();
    if (_liveWindowHolder && _liveWindowHolder->parent()) _liveWindowHolder->parent()->removeChild(_liveWindowHolder.get());
    _liveWindowHolder = holder;
    _liveWindow = ctx_.library->livesWindow();
    // The player's data gets the new window before it loads, so it no longer points at the one
    // destroyed above.
    if (ctx_.player) ctx_.player->setLivesWindow(_liveWindow);
    // The listener keeps its own holder, not the member, so it adds the sprite this window was
    // loaded into even if the member has been replaced since.
    _liveWindow->addEventListener(LivesWindowEvent::READY, rt::Callback::fromFunction([this, alive, holder](rt::Event&) {
                                      if (alive && _worldSelection) _worldSelection->addLivesWindow(holder, true);
                                  }));
    _liveWindow->loadScreen(holder, _timeToNextLife, Config::integer("LivesMax", 5),
                            ctx_.player ? ctx_.player->lives() : 0);
}

void AreaSelectionScreen::changeStar(int stars) {
    // The field exists only when the badge picture was found; without it the count is dropped.
    if (_totalStarsField) _totalStarsField->setText(std::to_string(stars));
}

void AreaSelectionScreen::changeStarLS(int stars) {
    if (_worldSelection) _worldSelection->changeStarsLD(stars);
}

// ---- sound toggles

std::shared_ptr<gcl::ISoundButton> AreaSelectionScreen::makeSoundButton(const std::shared_ptr<rt::Sprite>& parent,
                                                                        double backX, double backY,
                                                                        const std::string& name) {
    if (!ctx_.library || !parent) return nullptr;
    // The pictures set the button's look and its place; if one is missing the button is still
    // made, and a missing "on" picture counts as width 0.
    auto on = ctx_.assets ? ctx_.assets->getScaledAsset("soundOnButton", std::nullopt, true, true).as<rt::Bitmap>()
                          : nullptr;
    auto off = ctx_.assets ? ctx_.assets->getScaledAsset("soundOffButton", std::nullopt, true, true).as<rt::Bitmap>()
                           : nullptr;
    // Pictures of the asset object are shared: the button gets its own.
    if (on) on = std::make_shared<rt::Bitmap>(on->bitmapData(), true);
    if (off) off = std::make_shared<rt::Bitmap>(off->bitmapData(), true);
    auto button = ctx_.library->soundButton();
    auto holder = std::make_shared<rt::Sprite>();
    holder->setName(name);
    // The mute setting is kept as a consumable of the player, with 1 for muted; with no player the
    // button starts unmuted.
    const bool muted = ctx_.player && ctx_.player->getConsumable("mute") == 1;
    button->loadScreen(holder, off, on, muted);
    // The position given is that of the neighbour on the right, and the toggle ends 3 before it:
    // with backX 700 and a picture 60 wide it starts at 637.
    holder->setX(backX - (on ? on->width() : 0) - 3);
    holder->setY(backY);
    parent->addChild(holder);
    const auto alive = life_.watch();
    button->addEventListener(SoundButtonEvent::TOGGLE, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                 if (!alive || !ctx_.player) return;
                                 const int stored = ctx_.player->getConsumable("mute");
                                 // The new state comes from the stored value, not from the button:
                                 // 0 becomes 1 and anything else becomes 0. Sounds already playing
                                 // are stopped in both directions.
                                 ctx_.player->setConsumable("mute", stored == 0 ? 1 : 0, true);
                                 if (ctx_.stopAllSounds) ctx_.stopAllSounds();
                             }));
    return button;
}

// Takes the member by reference so that it is empty afterwards, which makes a second call
// harmless.
void AreaSelectionScreen::destroySoundButton(std::shared_ptr<gcl::ISoundButton>& button) {
    if (!button) return;
    // The holder is fetched while the button is still intact, then leaves the display before the
    // button is destroyed.
    auto holder = button->buttonHolder();
    if (holder && holder->parent()) holder->parent()->removeChild(holder.get());
    button->destroy();
    button.reset();
}

// ---- the end

void AreaSelectionScreen::cleanup() {
    // Must come first: the destroy calls below may raise events, and late replies may still
    // arrive; with the life ended their listeners do nothing.
    life_.end();
    stopFriendsWait();
    friendsWait_.reset();
    if (_mobileBoosterPurchase) _mobileBoosterPurchase->destroy();
    if (_levelPreview) _levelPreview->destroy();
    if (_liveWindow) _liveWindow->destroy();
    // Done only when this screen made a window, so a window registered by another owner is not
    // cleared. The player's data must not keep pointing at a destroyed one.
    if (ctx_.player && _liveWindow) ctx_.player->setLivesWindow(nullptr);
    if (_worldSelection) _worldSelection->destroy();
    destroySoundButton(_soundButtonArea);
    destroySoundButton(_soundButtonLevel);
    // The sprites leave their parents while the members still own them, so the root keeps no
    // picture of this screen.
    for (const auto& holder : {_bgHolder, _levelPreviewHolder, _liveWindowHolder})
        if (holder && holder->parent()) holder->parent()->removeChild(holder.get());
    // Emptied members turn the null tests elsewhere into no-ops, so changeStar or
    // executeLivesWindow can still be called after this. The root sprite stays, and display() goes
    // on returning it.
    _mobileBoosterPurchase.reset();
    _levelPreview.reset();
    _liveWindow.reset();
    _worldSelection.reset();
    _bgHolder.reset();
    _levelPreviewHolder.reset();
    _liveWindowHolder.reset();
    _totalStarsImage.reset();
    _totalStarsField.reset();
    // The flags go back to their starting values, so a screen cleaned up in the middle of a load
    // does not report that load as still running.
    levelPreviewActive = false;
    _loadingLevel = false;
}

} // namespace quarklab
