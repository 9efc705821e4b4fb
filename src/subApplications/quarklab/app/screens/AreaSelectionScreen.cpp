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

// The `data` list of a reply's first element; null when there is none.
const Json* firstData(const Json& reply) {
    if (!reply.is_array() || reply.empty() || !reply[0].is_object()) return nullptr;
    auto it = reply[0].find("data");
    if (it == reply[0].end() || !it->is_array()) return nullptr;
    return &*it;
}

std::shared_ptr<AreaInfo> definition(int areaId) {
    for (const auto& a : References::gameInfo.areas)
        if (a && a->id == areaId) return a;
    return nullptr;
}

template <class T>
std::shared_ptr<rt::DisplayObject> view(const std::shared_ptr<T>& component) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(component);
}

rt::TextField* field(rt::Sprite* skin, const char* name) {
    return skin ? dynamic_cast<rt::TextField*>(skin->getChildByName(name)) : nullptr;
}

// The best-score texts each preview skin came with, read before any level
// wrote into it. The skin is one object for every level (and may outlive a
// screen), so each opening puts these back first.
void restoreSkinTexts(const std::shared_ptr<rt::Sprite>& skin) {
    struct Kept {
        std::weak_ptr<rt::Sprite> skin;
        std::vector<std::pair<const char*, std::string>> texts;
    };
    static std::vector<Kept> kept;
    std::erase_if(kept, [](const Kept& k) { return k.skin.expired(); });
    auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.skin.lock() == skin; });
    if (it == kept.end()) {
        Kept k{skin, {}};
        for (const char* name : {"name_txt", "hs_txt"})
            if (auto* f = field(skin.get(), name)) k.texts.emplace_back(name, f->text());
        kept.push_back(std::move(k));
        return;
    }
    for (const auto& [name, text] : it->texts)
        if (auto* f = field(skin.get(), name)) f->setText(text);
}

// The counts the preview's boosters read, from the player's data.
class BoosterCounts : public gcl::IBoosterCounts {
public:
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

std::string levelPicturePath(const std::string& preview) {
    const auto slash = preview.rfind('/');
    return "subApplications/Quarklab/sharedAssets/levelData" +
           (slash == std::string::npos ? "/" + preview : preview.substr(slash));
}

Json levelFriendsReply(const Json& levels, const Json* rows, const std::string& ownAccount) {
    Json copy = levels.is_array() ? levels : Json::array();
    auto named = [](const Json& entry) {
        return !rt::readMemberText(entry, "friendUserName").value_or("").empty();
    };
    if (rows)
        for (const auto& row : *rows) {
            if (!row.is_object()) continue;
            if (!ownAccount.empty() && rt::readMemberText(row, "account").value_or("") == ownAccount) continue;
            const auto record = rt::json::parse(rt::readMemberText(row, "data").value_or(""));
            if (!record.ok() || !record.value().is_object()) continue;
            const int levelId = rt::readMemberInt(record.value(), "levelId").value_or(0);
            // Entry levelId is the level after the one the record names; a
            // record naming no level of this area marks nothing.
            if (levelId < 1 || levelId >= static_cast<int>(copy.size())) continue;
            auto& entry = copy[static_cast<std::size_t>(levelId)];
            if (!entry.is_object() || named(entry)) continue;
            entry["friendPetClassId"] = row.value("account", Json());
            entry["friendUserName"] = record.value().value("name", Json(""));
        }
    for (std::size_t i = 0; i < copy.size() && i < 12; ++i) {
        auto& entry = copy[i];
        if (!entry.is_object() || named(entry)) continue;
        entry["friendPetClassId"] = 0;
        entry["friendUserName"] = "";
    }
    return copy;
}

} // namespace areaScreen

// ---- the running game's context

AreaScreenContext makeAreaScreenContext() {
    using Accessor = ServiceUtilityAccessor;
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
    c.ownAccount = []() -> std::string {
        auto* sync = AppReferences::sdk ? AppReferences::sdk->getSyncManager() : nullptr;
        const auto* agent = sync ? sync->getfbAgent() : nullptr;
        if (!agent || !agent->myFBProfile().is_object()) return {};
        return rt::readMemberText(agent->myFBProfile(), "id").value_or("");
    };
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
    c.friendsReplyTimeoutMs = Config::integer("FriendsReplyTimeoutMs", c.friendsReplyTimeoutMs);
    return c;
}

void installAreaSelectionScreen(ScreenMakers& makers, std::function<AreaScreenContext()> context) {
    if (!makers.areaSelection)
        makers.areaSelection = [context] { return std::make_shared<AreaSelectionScreen>(context()); };
}

// ---- the screen

AreaSelectionScreen::AreaSelectionScreen(AreaScreenContext context)
    : ctx_(std::move(context)), root_(std::make_shared<rt::Sprite>()),
      counts_(std::make_shared<BoosterCounts>(ctx_.player)) {
    root_->setName("areaSelectionScreen");
}

AreaSelectionScreen::~AreaSelectionScreen() { cleanup(); }

std::shared_ptr<rt::DisplayObject> AreaSelectionScreen::display() { return root_; }

std::shared_ptr<rt::DisplayObject> AreaSelectionScreen::scaled(const std::string& name) const {
    return ctx_.assets ? ctx_.assets->getScaledAsset(name, std::nullopt, true, true).as<rt::DisplayObject>() : nullptr;
}

void AreaSelectionScreen::style(rt::TextField& f) const {
    if (ctx_.styleText) ctx_.styleText(f);
}

bool AreaSelectionScreen::authenticated() const { return ctx_.isAuthenticated && ctx_.isAuthenticated(); }

void AreaSelectionScreen::track(const std::string& path) const {
    if (ctx_.sendStatistics) ctx_.sendStatistics(path);
}

void AreaSelectionScreen::play(const std::string& soundId) const {
    if (ctx_.playSound) ctx_.playSound(soundId);
}

void AreaSelectionScreen::executeAreaSection(std::function<void()> closeGame) {
    closeGame_ = std::move(closeGame);
    const auto alive = life_.watch();
    const double sw = ctx_.screenWidth, sh = ctx_.screenHeight;

    // The first area's background, scaled to cover the screen from its
    // top-left corner and cut at the screen's edges.
    _bgHolder = std::make_shared<rt::Sprite>();
    _bgHolder->setName("areaScreen");
    auto picture = ctx_.assets ? ctx_.assets->getAsset("areaBg_1").as<rt::Bitmap>() : nullptr;
    const int bw = std::max(1, static_cast<int>(std::ceil(sw))), bh = std::max(1, static_cast<int>(std::ceil(sh)));
    auto pixels = rt::BitmapData::create(bw, bh, false, 0xFF0B1A4A);
    if (picture && picture->bitmapData() && picture->bitmapData()->width() > 0) {
        const auto& source = *picture->bitmapData();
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
        root_->addChild(_bgHolder);
        return;
    }
    _worldSelection = ctx_.library->areaSelection();
    _worldSelection->setPadding(2);
    _worldSelection->setAsset(ctx_.assets);
    auto cord = std::make_shared<Json>(References::configInfo.value("AreaSelectScreenCoordinateData", Json()));
    _worldSelection->setAssetCord(cord);
    _worldSelection->addEventListener(AreaSelectionEvent::READY, rt::Callback::fromFunction([this, alive](rt::Event&) {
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
                                                 ctx_.player->notifyWhenAvailable([this, alive](const Json& r) {
                                                     if (alive) getUserAreasSuccess(r);
                                                 });
                                             }));
    _mobileBoosterPurchase->addEventListener(MobileBoosterPurchaseEvent::PURCHASESUCCESS,
                                             rt::Callback::fromFunction([this, alive](rt::Event&) {
                                                 if (alive) onPurchaseSuccess(Json{{"error", nullptr}});
                                             }));
    _mobileBoosterPurchase->addEventListener(MobileBoosterPurchaseEvent::PURCHASEFAIL,
                                             rt::Callback::fromFunction([alive](rt::Event&) {
                                                 if (alive) GameManager::pause(false);
                                             }));
    _worldSelection->setMobileBoosterPurchase(_mobileBoosterPurchase);

    auto backView = view(back);
    _soundButtonArea = makeSoundButton(_bgHolder, backView ? backView->x() : sw, backView ? backView->y() : 0,
                                       "soundButtonArea");

    _totalStarsImage = std::make_shared<rt::Sprite>();
    _totalStarsImage->setName("totalStars");
    if (auto badge = scaled("starsCounter")) {
        _totalStarsImage->addChild(badge);
        const double w = badge->width(), h = badge->height();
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
    _bgHolder->addChild(_totalStarsImage);

    fitLogo();
    _mobileBoosterPurchase->loadBoosterPurchase(_bgHolder);
}

void AreaSelectionScreen::fitLogo() {
    // The title stays between the lives window (top left) and the sound
    // toggle (top right).
    auto* logo = _bgHolder ? _bgHolder->getChildByName("areaSelectLogo") : nullptr;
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
    const double cardsTop = card ? (ctx_.screenHeight - 2 * card->height()) / 2 : 0;
    if (cardsTop - topRow >= logo->height() + 2 * LIVES_MARGIN) {
        logo->setX((ctx_.screenWidth - logo->width()) / 2);
        logo->setY(topRow + (cardsTop - topRow - logo->height()) / 2);
        return;
    }
    const double room = 2 * std::min(ctx_.screenWidth / 2 - left, right - ctx_.screenWidth / 2);
    if (room > 0 && logo->width() > room) {
        const double s = room / logo->width();
        logo->setScaleX(logo->scaleX() * s);
        logo->setScaleY(logo->scaleY() * s);
    }
    logo->setX((ctx_.screenWidth - logo->width()) / 2);
}

// ---- listing the areas

void AreaSelectionScreen::getUserAreasSuccess(const Json&) {
    if (!_worldSelection || !ctx_.player) return;
    const auto alive = life_.watch();
    const auto friends = ctx_.friendIds ? ctx_.friendIds() : std::vector<std::string>{};
    if (!friends.empty() && ctx_.checkForRequestItems) {
        try {
            ctx_.checkForRequestItems([this, alive](const Json& reply) {
                if (alive) onFriendsItems(reply);
            });
        } catch (const std::exception& e) {
            trace(std::string("the friends' items could not be asked for: ") + e.what());
        }
    }
    _timeToNextLife = std::to_string(ctx_.player->timeToNextLife());
    ctx_.player->notifyWhenAvailable([](const Json& list) { DataModel::getPlayerInfo().initInventory(list); });
    DataModel::setTotalStars();
    ctx_.player->showLivesWin();
    ctx_.player->evalShowUnlockArea();

    const int total = ctx_.player->getTotalStars();
    const auto areas = ctx_.player->areas();
    const auto last = static_cast<int>(References::gameInfo.areas.size()) - 1;
    int row = 0;
    for (const auto& area : areas) {
        if (!area) continue;
        const auto def = definition(area->area_id);
        if (!def) {
            ++row;
            continue;
        }
        int maxStars = 0;
        for (const auto& level : def->levels)
            if (level) maxStars += static_cast<int>(level->targets.size());
        const int left = def->unlock > total ? def->unlock - total : 0;
        _worldSelection->loadAreasToSelector(
            area->area_id, !(area->status > 0), area->totStar(), maxStars, left, 6, -18, def->iconName,
            area->purchaseToUnlock > 0,
            [this, alive](rt::Event&) {
                if (alive) onUnlockTapped();
            },
            row == last);
        ++row;
    }
    if (_soundButtonArea) _soundButtonArea->refresh(ctx_.player->getConsumable("mute") == 1);
    if (ctx_.show) ctx_.show();
}

void AreaSelectionScreen::onFriendsItems(const Json& reply) {
    if (ctx_.player && ctx_.onPlayerLocalData) {
        auto hook = ctx_.onPlayerLocalData;
        ctx_.player->notifyWhenAvailable([hook](const Json&) { hook(); });
    }
    const Json* rows = firstData(reply);
    const int n = rows ? static_cast<int>(rows->size()) : 0;
    if (n <= 0 || !ctx_.player) return;
    // The server keeps listing the items it has delivered: only those past
    // the count already credited are new, and they are credited once.
    const int before = ctx_.player->friendItemsCredited();
    const int fresh = n - std::min(before, n);
    if (n < before) ctx_.player->setFriendItemsCredited(n);
    auto areas = ctx_.player->areas();
    std::sort(areas.begin(), areas.end(), [](const auto& a, const auto& b) {
        return (a ? a->area_id : 0) < (b ? b->area_id : 0);
    });
    // The scan stops at the first locked level; the items go to the open
    // level before it, never to a locked one: in a locked area that is the
    // last open level of the areas before.
    bool credited = fresh <= 0;
    std::shared_ptr<PlayerAreaLevelObject> lastOpen;
    for (const auto& area : areas) {
        if (!area || credited) break;
        if (const auto first = area->getLevelData(1); first && first->status != 0) lastOpen = first;
        for (int id = 2; id <= 12 && !credited; ++id) {
            const auto level = area->getLevelData(id);
            if (!level) continue;
            if (level->status != 0) {
                lastOpen = level;
                continue;
            }
            if (lastOpen) {
                lastOpen->bonus += fresh;
                ctx_.player->setFriendItemsCredited(n);
            }
            credited = true;
        }
    }
    ctx_.player->savePlayerData();
}

void AreaSelectionScreen::onUnlockTapped() {
    if (!ctx_.player) return;
    const auto alive = life_.watch();
    ctx_.player->buyConsumable(
        "unlock area",
        [this, alive](const Json&) {
            if (!alive || !ctx_.player) return;
            const int opened = ctx_.player->forceUnlockArea();
            if (_worldSelection && opened > 0) _worldSelection->doUnlock(opened);
            ctx_.player->savePlayerData();
        },
        {});
}

// ---- lives and stars

void AreaSelectionScreen::executeLivesWindow() {
    if (!ctx_.library || !_worldSelection) return;
    const auto alive = life_.watch();
    auto holder = std::make_shared<rt::Sprite>();
    holder->setName("livesWindow");
    if (auto picture = scaled("livesCounter")) holder->addChild(picture);
    holder->setX(LIVES_MARGIN);
    holder->setY(LIVES_MARGIN);
    if (_liveWindow) _liveWindow->destroy();
    if (_liveWindowHolder && _liveWindowHolder->parent()) _liveWindowHolder->parent()->removeChild(_liveWindowHolder.get());
    _liveWindowHolder = holder;
    _liveWindow = ctx_.library->livesWindow();
    if (ctx_.player) ctx_.player->setLivesWindow(_liveWindow);
    _liveWindow->addEventListener(LivesWindowEvent::READY, rt::Callback::fromFunction([this, alive, holder](rt::Event&) {
                                      if (alive && _worldSelection) _worldSelection->addLivesWindow(holder, true);
                                  }));
    _liveWindow->loadScreen(holder, _timeToNextLife, Config::integer("LivesMax", 5),
                            ctx_.player ? ctx_.player->lives() : 0);
}

void AreaSelectionScreen::changeStar(int stars) {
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
    const bool muted = ctx_.player && ctx_.player->getConsumable("mute") == 1;
    button->loadScreen(holder, off, on, muted);
    holder->setX(backX - (on ? on->width() : 0) - 3);
    holder->setY(backY);
    parent->addChild(holder);
    const auto alive = life_.watch();
    button->addEventListener(SoundButtonEvent::TOGGLE, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                 if (!alive || !ctx_.player) return;
                                 const int stored = ctx_.player->getConsumable("mute");
                                 ctx_.player->setConsumable("mute", stored == 0 ? 1 : 0, true);
                                 if (ctx_.stopAllSounds) ctx_.stopAllSounds();
                             }));
    return button;
}

void AreaSelectionScreen::destroySoundButton(std::shared_ptr<gcl::ISoundButton>& button) {
    if (!button) return;
    auto holder = button->buttonHolder();
    if (holder && holder->parent()) holder->parent()->removeChild(holder.get());
    button->destroy();
    button.reset();
}

// ---- an area's levels

Json AreaSelectionScreen::ownLevels(int areaId) const {
    Json levels = Json::array();
    if (!ctx_.player) return levels;
    for (const auto& l : ctx_.player->getAreaLevelData(areaId)) {
        if (!l) continue;
        levels.push_back({{"level", l->level}, {"star", l->star}, {"status", l->status}, {"bonus", l->bonus},
                          {"area_id", l->area_id}, {"score", l->score}});
    }
    return levels;
}

void AreaSelectionScreen::onAreaSelected(double areaId) {
    if (_loadingLevel) return;
    _loadingLevel = true;
    play("buttonSFX");
    DataModel::setCurrentAreaId(static_cast<int>(areaId));
    getUserAreaLevelsSuccess(static_cast<int>(areaId));
}

void AreaSelectionScreen::getUserAreaLevelsSuccess(int areaId) {
    if (!authenticated() || !ctx_.listGameData) {
        getUserAreaLevelsSuccessNext(areaId, Json{{"result", {{"levels", ownLevels(areaId)}}}});
        return;
    }
    const auto alive = life_.watch();
    const unsigned request = ++friendsRequest_;
    // A request that is never answered ends like an error answer.
    friendsWait_ = std::make_unique<rt::Timer>(std::max(1, ctx_.friendsReplyTimeoutMs), 1, ctx_.loop);
    friendsWait_->addEventListener(rt::TimerEvent::TIMER_COMPLETE,
                                   rt::Callback::fromFunction([this, alive, request, areaId](rt::Event&) {
                                       if (!alive || request != friendsRequest_) return;
                                       trace("the friends' progress did not come; the level list opens without it");
                                       loadedAreaFriendScore(areaId, Json{{"error", "timed out"}});
                                   }));
    friendsWait_->start();
    ctx_.listGameData(
        "UserLevel",
        [this, alive, request, areaId](const Json& reply) {
            if (alive && request == friendsRequest_) loadedAreaFriendScore(areaId, reply);
        },
        true, 0, 100, false, areaId);
}

void AreaSelectionScreen::stopFriendsWait() {
    ++friendsRequest_;
    if (friendsWait_) friendsWait_->stop();
}

void AreaSelectionScreen::loadedAreaFriendScore(int areaId, const Json& reply) {
    stopFriendsWait();
    const Json own = ownLevels(areaId);
    if (!sdk::answerOf(reply).ok()) {
        getUserAreaLevelsSuccessNext(areaId, Json{{"result", {{"levels", own}}}});
        return;
    }
    getUserAreaLevelsSuccessNext(areaId,
                                 Json{{"result", {{"levels", areaScreen::levelFriendsReply(own, firstData(reply), ctx_.ownAccount ? ctx_.ownAccount() : std::string())}}}});
}

void AreaSelectionScreen::getUserAreaLevelsSuccessNext(int areaId, const Json& reply) {
    if (!_worldSelection) return;
    const Json& levels = reply.is_object() && reply.contains("result") ? reply["result"].value("levels", Json::array())
                                                                      : Json::array();
    gcl::interfaces::LevelFriendsInfo info;
    if (levels.is_array())
        for (const auto& entry : levels) {
            gcl::interfaces::LevelFriendInfo one;
            if (entry.is_object()) {
                one.friendPetClassId = rt::toNumber(rt::readMemberText(entry, "friendPetClassId").value_or("0"));
                if (!std::isfinite(one.friendPetClassId)) one.friendPetClassId = 0;
                one.friendUserName = rt::readMemberText(entry, "friendUserName").value_or("");
                one.bonus = rt::readMemberInt(entry, "bonus").value_or(0);
            }
            info.push_back(one);
        }
    _worldSelection->setLevelFriendsInfo(info);
    const auto records = ctx_.player ? ctx_.player->getAreaLevelData(areaId)
                                     : std::vector<std::shared_ptr<PlayerAreaLevelObject>>{};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (!r) continue;
        _worldSelection->buildLevelObj(r->area_id, !(r->status > 0), r->star, i + 1 == records.size());
    }
    DataModel::setTotalStarsLS();
    _worldSelection->addLivesWindow(nullptr, false);
    if (ctx_.player)
        ctx_.player->notifyWhenAvailable([](const Json& list) { DataModel::getPlayerInfo().initInventory(list); });
    destroySoundButton(_soundButtonLevel);
    if (auto bg = _worldSelection->getLevelSelectBG()) {
        auto button = _worldSelection->getLevelSelectMenuButton();
        if (button && button->instance()) button->instance()->setName("levelSelectBackButton");
        auto back = view(button);
        _soundButtonLevel = makeSoundButton(bg, back ? back->x() : ctx_.screenWidth, back ? back->y() : 0,
                                            "soundButtonLevel");
    }
    _loadingLevel = false;
}

void AreaSelectionScreen::clearLevels() {
    if (_worldSelection) _worldSelection->clearLevelArrayById(DataModel::currentAreaId());
}

void AreaSelectionScreen::onLevelSelectClose() {
    if (levelPreviewActive) {
        levelPreviewActive = false;
        if (_levelPreview) _levelPreview->destroy();
    }
    if (ctx_.player) {
        const auto alive = life_.watch();
        ctx_.player->notifyWhenAvailable([this, alive](const Json& r) {
            if (alive) getUserAreasSuccess(r);
        });
    }
    destroySoundButton(_soundButtonLevel);
}

// ---- the level preview

void AreaSelectionScreen::onLevelSelected(double levelId, double areaId) {
    if (!ctx_.library) return;
    levelPreviewActive = true;
    play("buttonSFX");
    DataModel::setCurrentLevelId(static_cast<int>(levelId));
    // A display asset is the skin itself; a symbol library entry gives one
    // instance of its class "levelPreview", used by every later preview.
    if (!_levelPreviewHolder && ctx_.assets) {
        auto asset = ctx_.assets->getAsset("levelPreview").as<rt::Sprite>();
        if (asset && asset->getChildByName("level_txt")) _levelPreviewHolder = asset;
        else _levelPreviewHolder = ctx_.assets->getAsset("levelPreview", std::string("levelPreview")).as<rt::Sprite>();
        if (_levelPreviewHolder) _levelPreviewHolder->setName("levelPreview");
    }
    if (!_levelPreviewHolder) {
        trace("the preview art levelPreview is missing; no preview");
        return;
    }
    if (_levelPreview) _levelPreview->destroy();
    _levelPreview = ctx_.library->levelPreview();
    const auto alive = life_.watch();
    auto preview = _levelPreview;
    _levelPreview->addEventListener(LevelPreviewEvent::READY, rt::Callback::fromFunction([this, alive](rt::Event&) {
                                        if (alive) onPreviewReady();
                                    }));
    _levelPreview->addEventListener(LevelPreviewEvent::BOOSTERPURCHASE,
                                    rt::Callback::fromFunction([this, alive](rt::Event& e) {
                                        if (auto* ev = dynamic_cast<LevelPreviewEvent*>(&e); alive && ev)
                                            onBoosterPurchase(ev->getItemID());
                                    }));
    _levelPreview->setAsset(ctx_.assets);
    _levelPreview->mobilePBObject(_mobileBoosterPurchase, DataModel::livesRemaining());
    _levelPreview->loadScreen(_levelPreviewHolder, areaId, levelId);
}

void AreaSelectionScreen::onPreviewReady() {
    auto preview = _levelPreview;
    auto* skin = _levelPreviewHolder.get();
    if (!preview || !skin) return;
    play("levelStart");
    const auto alive = life_.watch();
    std::weak_ptr<gcl::ILevelPreview> weak = preview;
    preview->addEventListener(LevelPreviewEvent::PLAY_BUTTON_CLICKED,
                              rt::Callback::fromFunction([this, alive, weak](rt::Event& e) {
                                  auto* ev = dynamic_cast<LevelPreviewEvent*>(&e);
                                  // Only the preview on display answers.
                                  if (!alive || !ev || weak.lock() != _levelPreview) return;
                                  onPlay(ev->getArrayBooster());
                              }));
    if (_mobileBoosterPurchase) _mobileBoosterPurchase->setLevelPreviewRef(preview);

    struct Label {
        const char* field;
        const char* key;
    };
    for (const Label& l : {Label{"level_txt", "LabelLevel"}, Label{"goal_txt", "LabelGoal"},
                           Label{"target_txt", "LabelTarget"}, Label{"top_txt", "LabelTopScore"},
                           Label{"booster_txt", "LabelBooster"}}) {
        auto* f = field(skin, l.field);
        if (!f) continue;
        style(*f);
        f->setText(Config::text("LevelPreviewDetails", l.key, ""));
        if (std::string(l.field) == "booster_txt") f->setAutoSize(rt::AutoSize::Left);
    }
    const auto level = DataModel::currentLevelInfo();
    const char* targets[] = {"stars1_txt", "stars2_txt", "stars3_txt"};
    for (std::size_t i = 0; i < 3; ++i)
        if (auto* f = field(skin, targets[i])) {
            style(*f);
            f->setText(level && i < level->targets.size() ? rt::numberToString(level->targets[i]) : "");
        }
    if (level) {
        preview->loadLevelPreview(areaScreen::levelPicturePath(level->preview));
        preview->setDescriptionTxt(level->description);
    }

    // Stars and the best score, from the skin's own texts: the last level's
    // best must not show on this one.
    restoreSkinTexts(_levelPreviewHolder);
    std::shared_ptr<PlayerAreaLevelObject> record;
    if (ctx_.player)
        for (const auto& l : ctx_.player->getAreaLevelData(DataModel::currentAreaId()))
            if (l && l->level == DataModel::currentLevelId()) record = l;
    auto* stars = skin->getChildByName("stars_mc");
    if (record && record->star > 0) {
        preview->setStars(record->star);
        if (stars) stars->setVisible(true);
    } else if (stars) {
        stars->setVisible(false);
    }
    if (authenticated() && ctx_.listGameData) {
        const std::string key =
            "A" + std::to_string(DataModel::currentAreaId()) + "_L" + std::to_string(DataModel::currentLevelId());
        ctx_.listGameData(
            key,
            [this, alive, weak](const Json& reply) {
                if (alive && weak.lock() == _levelPreview) showBestScore(&reply);
            },
            true, 0, 1, true, -1);
    } else if (record && record->score > 0) {
        if (auto* n = field(skin, "name_txt")) n->setText("");
        if (auto* s = field(skin, "hs_txt")) s->setText(std::to_string(record->score));
    }
    for (const char* name : {"name_txt", "hs_txt"})
        if (auto* f = field(skin, name)) style(*f);
    root_->addChild(_levelPreviewHolder);

    // The boosters of the level's profile, then the friends' bonus.
    preview->removeBoostersArray();
    if (level) {
        for (const auto& item : DataModel::preGameProfile(level->preGameBoosts))
            preview->loadBooster(areaScreen::boosterIconPath(item), item,
                                 ctx_.player ? ctx_.player->getConsumable(item) : 0, counts_, false);
        if (record && record->bonus > 0) {
            const std::string bonus = level->moves > 0 ? Config::text("FriendRequestDetails", "bonusMove", "")
                                                       : Config::text("FriendRequestDetails", "bonusTime", "");
            preview->loadBooster(areaScreen::boosterIconPath(bonus), bonus, record->bonus, counts_, true);
        }
    }
    _levelPreviewHolder->setX((ctx_.screenWidth - _levelPreviewHolder->width()) / 2);
    _levelPreviewHolder->setY((ctx_.screenHeight - _levelPreviewHolder->height()) / 2);
}

void AreaSelectionScreen::showBestScore(const Json* reply) {
    auto* skin = _levelPreviewHolder.get();
    if (!skin || !reply) return;
    int own = 0;
    if (ctx_.player)
        for (const auto& l : ctx_.player->getAreaLevelData(DataModel::currentAreaId()))
            if (l && l->level == DataModel::currentLevelId()) own = l->score;
    auto* name = field(skin, "name_txt");
    auto* score = field(skin, "hs_txt");
    auto showOwn = [&] {
        if (name) name->setText("");
        if (score) score->setText(std::to_string(own));
    };
    if (!sdk::answerOf(*reply).ok()) {
        if (own > 0) showOwn();
        return;
    }
    const Json* rows = firstData(*reply);
    if (!rows || rows->empty() || !(*rows)[0].is_object()) return showOwn();
    const auto& row = (*rows)[0];
    const auto record = rt::json::parse(rt::readMemberText(row, "data").value_or(""));
    if (!record.ok() || !record.value().is_object()) return showOwn();
    if (name) name->setText(rt::readMemberText(record.value(), "name").value_or(""));
    if (score) score->setText(rt::readMemberText(row, "metric").value_or("0"));
}

void AreaSelectionScreen::onBoosterPurchase(const std::string& itemId) {
    if (!ctx_.player) return;
    const auto alive = life_.watch();
    ctx_.player->buyConsumable(
        itemId,
        [this, alive](const Json& result) {
            if (alive) onPurchaseSuccess(result);
        },
        [alive](const Json&) {
            if (alive) GameManager::pause(false);
        });
}

void AreaSelectionScreen::onPurchaseSuccess(const Json& result) {
    if (!sdk::answerOf(result).ok()) return;
    if (_levelPreview) _levelPreview->updateBoosters();
    const std::string item = result.is_object() ? rt::readMemberText(result, "getItemID").value_or("") : "";
    const std::string id = std::to_string(Config::integer("ApplicationViewId", 0));
    const std::string where =
        "area_" + std::to_string(DataModel::currentAreaId()) + "/level_" + std::to_string(DataModel::currentLevelId());
    track("/" + id + "/boostPurchased/" + item + "/" + where);
    track("/" + id + "/" + where + "/boostPurchased/" + item);
}

void AreaSelectionScreen::onPlay(const std::shared_ptr<std::vector<std::string>>& boosters) {
    const int lives = ctx_.player ? ctx_.player->lives() : 0;
    if (lives <= 0) {
        // No life is used: the player presses Play again after buying.
        onBoosterPurchase("Lives");
        return;
    }
    if (ScreenHandler::_gameLoading) return;
    ScreenHandler::_gameLoading = true;
    auto& info = DataModel::getPlayerInfo();
    auto preview = _levelPreview;
    const auto bonuses = preview ? preview->getBonusesToBeUsed() : nullptr;
    info.preGameBonuses = bonuses ? *bonuses : PlayerInfo::Names{};
    const PlayerInfo::Names chosen = boosters ? *boosters : PlayerInfo::Names{};
    if (preview) preview->destroy();
    track("/" + std::to_string(Config::integer("ApplicationViewId", 0)) + "/levelStarted/area_" +
          std::to_string(DataModel::currentAreaId()) + "/level_" + std::to_string(DataModel::currentLevelId()));
    info.preGameBoosts = chosen.empty() ? std::nullopt : std::optional<PlayerInfo::Names>(chosen);
    if (ctx_.player)
        ctx_.player->consume([](const Json&) { ScreenHandler::refreshLivesWindow(); }, "Lives");
    if (ctx_.startGame) ctx_.startGame();
}

// ---- the end

void AreaSelectionScreen::cleanup() {
    life_.end();
    stopFriendsWait();
    friendsWait_.reset();
    if (_mobileBoosterPurchase) _mobileBoosterPurchase->destroy();
    if (_levelPreview) _levelPreview->destroy();
    if (_liveWindow) _liveWindow->destroy();
    if (ctx_.player && _liveWindow) ctx_.player->setLivesWindow(nullptr);
    if (_worldSelection) _worldSelection->destroy();
    destroySoundButton(_soundButtonArea);
    destroySoundButton(_soundButtonLevel);
    for (const auto& holder : {_bgHolder, _levelPreviewHolder, _liveWindowHolder})
        if (holder && holder->parent()) holder->parent()->removeChild(holder.get());
    _mobileBoosterPurchase.reset();
    _levelPreview.reset();
    _liveWindow.reset();
    _worldSelection.reset();
    _bgHolder.reset();
    _levelPreviewHolder.reset();
    _liveWindowHolder.reset();
    _totalStarsImage.reset();
    _totalStarsField.reset();
    levelPreviewActive = false;
    _loadingLevel = false;
}

} // namespace quarklab
