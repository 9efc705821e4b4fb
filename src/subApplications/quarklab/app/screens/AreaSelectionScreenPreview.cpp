/*
 * Opens the preview of one level, fills in its texts, stars, best score and boosters, and starts
 * the game from it. onLevelSelected finds the skin and loads a new preview component over it; the
 * component's READY event leads to onPreviewReady, which fills the skin and listens for Play, and
 * onPlay uses a life and starts the game. The skin is shared by all levels, so whatever one level
 * wrote has to be reset or overwritten for the next. Late events and answers are checked against
 * the screen's life and, where they belong to one preview, against the preview on display.
 */
#include "subApplications/quarklab/app/screens/AreaSelectionScreen.hpp"

#include <algorithm>

#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/display/Sprite.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "services/styleService/interfaces/ITextStyler.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/PlayerInfo.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/events/LevelPreviewEvent.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentLibrary.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboButton.hpp"

namespace quarklab {

namespace gcl = utilities::gameComponentLibrary;
using gcl::events::LevelPreviewEvent;
using Json = rt::json::Value;

using areaScreen::firstData;

namespace {

template <class T>
std::shared_ptr<rt::DisplayObject> view(const std::shared_ptr<T>& component) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(component);
}

// Null for a null skin, a missing child or a child that is no text field, so callers test the
// result and simply skip what a skin lacks. The skin keeps ownership of the field.
rt::TextField* field(rt::Sprite* skin, const char* name) {
    return skin ? dynamic_cast<rt::TextField*>(skin->getChildByName(name)) : nullptr;
}

// The best-score texts each preview skin came with, read before any level
// wrote into it. The skin is one object for every level (and may outlive a
// screen), so each opening puts these back first.
void restoreSkinTexts(const std::shared_ptr<rt::Sprite>& skin) {
    // The skin is held weakly so that this record does not keep it alive. The names are string
    // literals, so plain pointers to them stay valid.
    struct Kept {
        std::weak_ptr<rt::Sprite> skin;
        std::vector<std::pair<const char*, std::string>> texts;
    };
    static std::vector<Kept> kept;
    // Entries of skins that are gone are dropped first, so the list does not grow with each skin
    // ever used.
    std::erase_if(kept, [](const Kept& k) { return k.skin.expired(); });
    auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.skin.lock() == skin; });
    // At the first call for a skin its texts are recorded and there is nothing to put back. This
    // works only as long as nothing writes name_txt or hs_txt before that call.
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

} // namespace

// ---- the level preview

void AreaSelectionScreen::onLevelSelected(double levelId, double areaId) {
    if (!ctx_.library) return;
    // onLevelSelectClose tests this flag to decide whether a preview has to be destroyed.
    levelPreviewActive = true;
    play("buttonSFX");
    // onPreviewReady and showBestScore read the level from DataModel, so it has to be set before
    // the preview loads.
    DataModel::setCurrentLevelId(static_cast<int>(levelId));
    // A display asset is the skin itself; a symbol library entry gives one
    // instance of its class "levelPreview", used by every later preview.
    if (!_levelPreviewHolder && ctx_.assets) {
        // A child named level_txt is what tells a usable skin from anything else; without it, or
        // without an asset at all, the lookup by class follows.
        auto asset = ctx_.assets->getAsset("levelPreview").as<rt::Sprite>();
        if (asset && asset->getChildByName("level_txt"))
            _levelPreviewHolder = asset;
        else
            _levelPreviewHolder = ctx_.assets->getAsset("levelPreview", std::string("levelPreview")).as<rt::Sprite>();
        if (_levelPreviewHolder) _levelPreviewHolder->setName("levelPreview");
    }
    if (!_levelPreviewHolder) {
        trace("the preview art levelPreview is missing; no preview");
        return;
    }
    // The previous component is destroyed before a new one takes over the same skin.
    if (_levelPreview) _levelPreview->destroy();
    _levelPreview = ctx_.library->levelPreview();
    const auto alive = life_.watch();
    auto preview = _levelPreview;
    // Listeners are added before loadScreen, because a READY sent from within that call would
    // otherwise be missed.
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
    // The area id goes first here, the reverse of this method's own parameters. Both are doubles,
    // so a swap would go unnoticed.
    _levelPreview->loadScreen(_levelPreviewHolder, areaId, levelId);
}

// Fills the skin for the current level. The order matters where texts are concerned: the
// best-score fields are restored first and only then written for this level.
void AreaSelectionScreen::onPreviewReady() {
    auto preview = _levelPreview;
    auto* skin = _levelPreviewHolder.get();
    if (!preview || !skin) return;
    play("levelStart");
    const auto alive = life_.watch();
    // The listener is stored in the preview itself, so a shared pointer in it would form a cycle
    // and keep the preview alive.
    std::weak_ptr<gcl::ILevelPreview> weak = preview;
    preview->addEventListener(LevelPreviewEvent::PLAY_BUTTON_CLICKED,
                              rt::Callback::fromFunction([this, alive, weak](rt::Event& e) {
                                  auto* ev = dynamic_cast<LevelPreviewEvent*>(&e);
                                  // Only the preview on display answers.
                                  if (!alive || !ev || weak.lock() != _levelPreview) return;
                                  onPlay(ev->getArrayBooster());
                              }));
    if (_mobileBoosterPurchase) _mobileBoosterPurchase->setLevelPreviewRef(preview);

    // Pairs a text field of the skin with the key of its wording in the LevelPreviewDetails
    // section.
    struct Label {
        const char* field;
        const char* key;
    };
    for (const Label& l :
         {Label{"level_txt", "LabelLevel"}, Label{"goal_txt", "LabelGoal"}, Label{"target_txt", "LabelTarget"},
          Label{"top_txt", "LabelTopScore"}, Label{"booster_txt", "LabelBooster"}}) {
        auto* f = field(skin, l.field);
        if (!f) continue;
        style(*f);
        f->setText(Config::text("LevelPreviewDetails", l.key, ""));
        if (std::string(l.field) == "booster_txt") f->setAutoSize(rt::AutoSize::Left);
    }
    const auto level = DataModel::currentLevelInfo();
    // A level with two targets leaves the third field empty, and without level data all three are
    // emptied, so no target of the level shown before remains.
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
    // The player's record of the current level. It stays null without a player or a match, and
    // then neither stars nor a friends' bonus are shown.
    std::shared_ptr<PlayerAreaLevelObject> record;
    if (ctx_.player)
        for (const auto& l : ctx_.player->getAreaLevelData(DataModel::currentAreaId()))
            if (l && l->level == DataModel::currentLevelId()) record = l;
    auto* stars = skin->getChildByName("stars_mc");
    // Visibility is set in both cases because the skin is reused: a level without stars has to
    // hide those of the level before.
    if (record && record->star > 0) {
        preview->setStars(record->star);
        if (stars) stars->setVisible(true);
    } else if (stars) {
        stars->setVisible(false);
    }
    // With a login the best score is asked for, and the texts restored above stay until
    // showBestScore replaces them. Otherwise the own score is shown if it is above 0, without a
    // name.
    if (authenticated() && ctx_.listGameData) {
        // Area 2, level 7 gives the key A2_L7.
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
    // Put on display only after its texts are set, so the wording of the level before does not
    // flash up.
    root_->addChild(_levelPreviewHolder);

    // The boosters of the level's profile, then the friends' bonus.
    preview->removeBoostersArray();
    if (level) {
        for (const auto& item : DataModel::preGameProfile(level->preGameBoosts))
            preview->loadBooster(areaScreen::boosterIconPath(item), item,
                                 ctx_.player ? ctx_.player->getConsumable(item) : 0, counts_, false);
        // The amount comes from the level's record, where onFriendsItems adds it, and not from the
        // player's consumables. The last argument is true only for this bonus.
        if (record && record->bonus > 0) {
            // A level with moves above 0 gets the extra-move bonus, others the extra-time one. The
            // configured text serves both as the item's name and as the source of its icon path.
            const std::string bonus = level->moves > 0 ? Config::text("FriendRequestDetails", "bonusMove", "")
                                                       : Config::text("FriendRequestDetails", "bonusTime", "");
            preview->loadBooster(areaScreen::boosterIconPath(bonus), bonus, record->bonus, counts_, true);
        }
    }
    // Centred after the boosters are loaded, since they can change the size. A preview 600 wide on
    // a screen of 1000 gets x = 200; one of 1100 gets -50 and overlaps both edges equally.
    _levelPreviewHolder->setX((ctx_.screenWidth - _levelPreviewHolder->width()) / 2);
    _levelPreviewHolder->setY((ctx_.screenHeight - _levelPreviewHolder->height()) / 2);
}

// Takes the best score from the answer if its first row is usable and from the player's own record
// otherwise.
void AreaSelectionScreen::showBestScore(const Json* reply) {
    auto* skin = _levelPreviewHolder.get();
    if (!skin || !reply) return;
    int own = 0;
    if (ctx_.player)
        for (const auto& l : ctx_.player->getAreaLevelData(DataModel::currentAreaId()))
            if (l && l->level == DataModel::currentLevelId()) own = l->score;
    auto* name = field(skin, "name_txt");
    auto* score = field(skin, "hs_txt");
    // The own score is shown with an empty name, so that no other player's name stands beside it.
    // Without a record the score is 0.
    auto showOwn = [&] {
        if (name) name->setText("");
        if (score) score->setText(std::to_string(own));
    };
    // An error is treated differently from an empty answer: after an error a player without a
    // score keeps the skin's own texts, while an empty list shows 0.
    if (!sdk::answerOf(*reply).ok()) {
        if (own > 0) showOwn();
        return;
    }
    const Json* rows = firstData(*reply);
    if (!rows || rows->empty() || !(*rows)[0].is_object()) return showOwn();
    const auto& row = (*rows)[0];
    // The row's data member is JSON held as text and needs a parse of its own. It supplies only
    // the name; the score is the row's metric. Data that is missing or does not parse to an object
    // leads to the own score.
    const auto record = rt::json::parse(rt::readMemberText(row, "data").value_or(""));
    if (!record.ok() || !record.value().is_object()) return showOwn();
    if (name) name->setText(rt::readMemberText(record.value(), "name").value_or(""));
    if (score) score->setText(rt::readMemberText(row, "metric").value_or("0"));
}

// Buys any consumable by its id; onPlay uses it for lives as well.
void AreaSelectionScreen::onBoosterPurchase(const std::string& itemId) {
    if (!ctx_.player) return;
    const auto alive = life_.watch();
    ctx_.player->buyConsumable(
        itemId,
        [this, alive](const Json& result) {
            if (alive) onPurchaseSuccess(result);
        },
        [alive](const Json&) {
            // This callback only lifts the pause; booster counts are refreshed by the other one
            // alone.
            if (alive) GameManager::pause(false);
        });
}

void AreaSelectionScreen::onPurchaseSuccess(const Json& result) {
    // An answer that is not ok changes no counts and is not tracked.
    if (!sdk::answerOf(result).ok()) return;
    if (_levelPreview) _levelPreview->updateBoosters();
    const std::string item = result.is_object() ? rt::readMemberText(result, "getItemID").value_or("") : "";
    const std::string id = std::to_string(Config::integer("ApplicationViewId", 0));
    const std::string where =
        "area_" + std::to_string(DataModel::currentAreaId()) + "/level_" + std::to_string(DataModel::currentLevelId());
    // Each purchase is tracked under two paths, one led by the item and one by the place. For area
    // 2, level 7 they end in boostPurchased/item/area_2/level_7 and
    // area_2/level_7/boostPurchased/item.
    track("/" + id + "/boostPurchased/" + item + "/" + where);
    track("/" + id + "/" + where + "/boostPurchased/" + item);
}

void AreaSelectionScreen::onPlay(const std::shared_ptr<std::vector<std::string>>& boosters) {
    // A missing player counts as having no lives; onBoosterPurchase then returns at once and Play
    // has no effect.
    const int lives = ctx_.player ? ctx_.player->lives() : 0;
    if (lives <= 0) {
        // No life is used: the player presses Play again after buying.
        onBoosterPurchase("Lives");
        return;
    }
    // Keeps a second press of Play from using another life while the game loads. The flag is
    // raised only after the lives test, so a press refused for lack of lives does not block the
    // next one.
    if (ScreenHandler::_gameLoading) return;
    ScreenHandler::_gameLoading = true;
    auto& info = DataModel::getPlayerInfo();
    auto preview = _levelPreview;
    // Bonuses and boosters are both copied before the preview is destroyed, as the lists may
    // belong to it.
    const auto bonuses = preview ? preview->getBonusesToBeUsed() : nullptr;
    info.preGameBonuses = bonuses ? *bonuses : PlayerInfo::Names{};
    const PlayerInfo::Names chosen = boosters ? *boosters : PlayerInfo::Names{};
    if (preview) preview->destroy();
    track("/" + std::to_string(Config::integer("ApplicationViewId", 0)) + "/levelStarted/area_" +
          std::to_string(DataModel::currentAreaId()) + "/level_" + std::to_string(DataModel::currentLevelId()));
    // No chosen booster is stored as an empty optional rather than an empty list, unlike
    // preGameBonuses, which is always a list.
    info.preGameBoosts = chosen.empty() ? std::nullopt : std::optional<PlayerInfo::Names>(chosen);
    // The game starts without waiting for this answer. The callback captures nothing, so it can
    // run after the screen is gone.
    if (ctx_.player) ctx_.player->consume([](const Json&) { ScreenHandler::refreshLivesWindow(); }, "Lives");
    if (ctx_.startGame) ctx_.startGame();
}

} // namespace quarklab
