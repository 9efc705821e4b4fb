/*
 * Fills the list of areas and, once an area is chosen, the list of its levels, from the player's
 * progress and the static area definitions. Choosing an area raises a loading flag and, for a
 * logged-in player, asks for the friends' progress first. An answer, an error or a timeout then
 * leads to getUserAreaLevelsSuccessNext, which builds the level entries and lowers the flag.
 * Friends' items are credited while the area list is being built, and closing a level list leads
 * back to the area list. Callbacks that use the screen test a watch on life_ first, since they can
 * arrive late.
 */
#include "subApplications/quarklab/app/screens/AreaSelectionScreen.hpp"

#include <algorithm>
#include <cmath>

#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/data/LenientNumber.hpp"
#include "runtime/data/NumberText.hpp"
#include "runtime/display/MovieClip.hpp"
#include "runtime/loop/Timer.hpp"
#include "runtime/media/BitmapData.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/text/TextFormat.hpp"
#include "services/assetLoaderService/interfaces/IAssetLoaderObject.hpp"
#include "subApplications/quarklab/app/AppTrace.hpp"
#include "subApplications/quarklab/app/PlayerProgress.hpp"
#include "subApplications/quarklab/app/ScreenHandler.hpp"
#include "subApplications/quarklab/app/screens/ScreenFacts.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/data/PlayerInfo.hpp"
#include "subApplications/quarklab/managers/GameManager.hpp"
#include "subApplications/quarklab/managers/SoundManager.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentLibrary.hpp"
#include "utilities/mobileLayoutUtility/interfaces/IMobileLayoutUtility.hpp"
#include "utilities/nimboComponentLibrary/interfaces/INimboButton.hpp"

namespace quarklab {

namespace gcl = utilities::gameComponentLibrary;
using Json = rt::json::Value;

using areaScreen::firstData;

namespace {

// Null when the static data has no area with this id, which the area list treats as an area to
// skip. Null entries in the table are stepped over.
std::shared_ptr<AreaInfo> definition(int areaId) {
    for (const auto& a : References::gameInfo.areas)
        if (a && a->id == areaId) return a;
    return nullptr;
}

// Reaches the display object behind a component interface. The result is null for a null component
// and for one that is no display object, so callers have to test it.
template <class T>
std::shared_ptr<rt::DisplayObject> view(const std::shared_ptr<T>& component) {
    return std::dynamic_pointer_cast<rt::DisplayObject>(component);
}

} // namespace

// ---- listing the areas

void AreaSelectionScreen::getUserAreasSuccess(const Json&) {
    // The reply is not read: the list is built from ctx_.player and the static definitions, so
    // without a player or a selector there is nothing to do.
    if (!_worldSelection || !ctx_.player) return;
    // Callbacks that capture this hold a raw pointer, so they test the watch before using it; an
    // answer that comes after the screen is gone is dropped.
    const auto alive = life_.watch();
    const auto friends = ctx_.friendIds ? ctx_.friendIds() : std::vector<std::string>{};
    if (!friends.empty() && ctx_.checkForRequestItems) {
        // A failed request is traced and goes no further, so the area list still opens without the
        // friends' items.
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
    // Compared with row below to flag the last area. With 5 definitions last is 4, so the fifth
    // area counted gets the flag; an empty table gives -1, which row never equals.
    const auto last = static_cast<int>(References::gameInfo.areas.size()) - 1;
    int row = 0;
    for (const auto& area : areas) {
        if (!area) continue;
        const auto def = definition(area->area_id);
        if (!def) {
            // An area without a definition adds no entry but still uses up a row number, so the
            // areas after it keep their position relative to last.
            ++row;
            continue;
        }
        int maxStars = 0;
        // Each score target is worth one star, so 12 levels with 3 targets each give a maximum of
        // 36.
        for (const auto& level : def->levels)
            if (level) maxStars += static_cast<int>(level->targets.size());
        // Stars still lacking, never below 0: an unlock value of 30 with 22 stars gives 8, with 35
        // stars it gives 0.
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
    // The mute state is kept like a consumable: a count of 1 is passed on as true, any other count
    // as false.
    if (_soundButtonArea) _soundButtonArea->refresh(ctx_.player->getConsumable("mute") == 1);
    if (ctx_.show) ctx_.show();
}

// Credits newly listed items as bonus on a single level. Only the number of rows matters here;
// what the rows hold is not looked at.
void AreaSelectionScreen::onFriendsItems(const Json& reply) {
    if (ctx_.player && ctx_.onPlayerLocalData) {
        // Copied so that the callback captures neither this nor the context and needs no life
        // test.
        auto hook = ctx_.onPlayerLocalData;
        ctx_.player->notifyWhenAvailable([hook](const Json&) { hook(); });
    }
    const Json* rows = firstData(reply);
    // A reply without rows counts as 0 and ends the method: the stored count stays as it is and
    // nothing is saved.
    const int n = rows ? static_cast<int>(rows->size()) : 0;
    if (n <= 0 || !ctx_.player) return;
    // The server keeps listing the items it has delivered: only those past
    // the count already credited are new, and they are credited once.
    const int before = ctx_.player->friendItemsCredited();
    // With 5 listed and 3 credited, 2 are new. With 2 listed and 3 credited, min keeps the result
    // at 0 instead of -1, and the next line lowers the stored count to 2, so that a third item
    // later counts as new.
    const int fresh = n - std::min(before, n);
    if (n < before) ctx_.player->setFriendItemsCredited(n);
    // The sort needs a copy of the list, which leaves the player's own order alone. Ascending ids
    // matter because lastOpen is carried over from one area to the next.
    auto areas = ctx_.player->areas();
    std::sort(areas.begin(), areas.end(),
              [](const auto& a, const auto& b) { return (a ? a->area_id : 0) < (b ? b->area_id : 0); });
    // The scan stops at the first locked level; the items go to the open
    // level before it, never to a locked one: in a locked area that is the
    // last open level of the areas before.
    bool credited = fresh <= 0;
    std::shared_ptr<PlayerAreaLevelObject> lastOpen;
    for (const auto& area : areas) {
        // When nothing is new, credited starts out true, so the loop ends on its first pass and
        // only the save below is left to do.
        if (!area || credited) break;
        // A locked level 1 does not stop the scan; it only leaves lastOpen as it was. If area 1 is
        // fully open and area 2 fully locked, level 2 of area 2 ends the scan and the bonus goes
        // to level 12 of area 1.
        if (const auto first = area->getLevelData(1); first && first->status != 0) lastOpen = first;
        for (int id = 2; id <= 12 && !credited; ++id) {
            const auto level = area->getLevelData(id);
            if (!level) continue;
            if (level->status != 0) {
                lastOpen = level;
                continue;
            }
            // The stored count moves only together with the bonus. If no open level came before,
            // the items still count as new at the next listing.
            if (lastOpen) {
                lastOpen->bonus += fresh;
                ctx_.player->setFriendItemsCredited(n);
            }
            credited = true;
        }
    }
    ctx_.player->savePlayerData();
}

// The area is opened only in the purchase's success callback, and the progress is saved after
// that, so the save includes the opened area.
void AreaSelectionScreen::onUnlockTapped() {
    if (!ctx_.player) return;
    const auto alive = life_.watch();
    ctx_.player->buyConsumable("unlock area",
                               [this, alive](const Json&) {
                                   if (!alive || !ctx_.player) return;
                                   const int opened = ctx_.player->forceUnlockArea();
                                   // Only a result above 0 is passed to the selector as an area to
                                   // unlock.
                                   if (_worldSelection && opened > 0) _worldSelection->doUnlock(opened);
                                   ctx_.player->savePlayerData();
                               },
                               {});
}

// ---- an area's levels

Json AreaSelectionScreen::ownLevels(int areaId) const {
    // Without a player the result is an empty array, not null, so it can be wrapped and iterated
    // like a filled one.
    Json levels = Json::array();
    if (!ctx_.player) return levels;
    for (const auto& l : ctx_.player->getAreaLevelData(areaId)) {
        if (!l) continue;
        levels.push_back({{"level", l->level},
                          {"star", l->star},
                          {"status", l->status},
                          {"bonus", l->bonus},
                          {"area_id", l->area_id},
                          {"score", l->score}});
    }
    return levels;
}

// A second tap while a list is still loading is ignored; getUserAreaLevelsSuccessNext lowers the
// flag when the list is built.
void AreaSelectionScreen::onAreaSelected(double areaId) {
    if (_loadingLevel) return;
    _loadingLevel = true;
    play("buttonSFX");
    // Set before loading because the preview and clearLevels take the current area from DataModel,
    // not from a parameter.
    DataModel::setCurrentAreaId(static_cast<int>(areaId));
    getUserAreaLevelsSuccess(static_cast<int>(areaId));
}

void AreaSelectionScreen::getUserAreaLevelsSuccess(int areaId) {
    // Without a login or a way to ask, the own records are wrapped in the same shape as a friends'
    // reply, so one method builds the list in both cases.
    if (!authenticated() || !ctx_.listGameData) {
        getUserAreaLevelsSuccessNext(areaId, Json{{"result", {{"levels", ownLevels(areaId)}}}});
        return;
    }
    const auto alive = life_.watch();
    // Ties answer and timeout to this request. If it is number 7, the first of the two to arrive
    // raises the counter to 8 through stopFriendsWait, and the other no longer matches and is
    // dropped.
    const unsigned request = ++friendsRequest_;
    // A request that is never answered ends like an error answer.
    friendsWait_ = std::make_unique<rt::Timer>(std::max(1, ctx_.friendsReplyTimeoutMs), 1, ctx_.loop);
    friendsWait_->addEventListener(rt::TimerEvent::TIMER_COMPLETE,
                                   rt::Callback::fromFunction([this, alive, request, areaId](rt::Event&) {
                                       if (!alive || request != friendsRequest_) return;
                                       trace("the friends' progress did not come; the level list opens without it");
                                       loadedAreaFriendScore(areaId, Json{{"error", "timed out"}});
                                   }));
    // Started before the request goes out, so that an answer given within the call itself can
    // still stop it. The delay is at least 1 ms, even if the context gives 0 or less.
    friendsWait_->start();
    ctx_.listGameData(
        "UserLevel",
        [this, alive, request, areaId](const Json& reply) {
            if (alive && request == friendsRequest_) loadedAreaFriendScore(areaId, reply);
        },
        true, 0, 100, false, areaId);
}

// Raising the counter makes an answer still under way stale; stopping the timer alone would not do
// that.
void AreaSelectionScreen::stopFriendsWait() {
    ++friendsRequest_;
    if (friendsWait_) friendsWait_->stop();
}

void AreaSelectionScreen::loadedAreaFriendScore(int areaId, const Json& reply) {
    // Comes first so that the timer cannot open the list a second time.
    stopFriendsWait();
    const Json own = ownLevels(areaId);
    if (!sdk::answerOf(reply).ok()) {
        getUserAreaLevelsSuccessNext(areaId, Json{{"result", {{"levels", own}}}});
        return;
    }
    getUserAreaLevelsSuccessNext(
        areaId, Json{{"result",
                      {{"levels", areaScreen::levelFriendsReply(
                                      own, firstData(reply), ctx_.ownAccount ? ctx_.ownAccount() : std::string())}}}});
}

// The reply supplies only the friend details; status and stars come from the player's records.
void AreaSelectionScreen::getUserAreaLevelsSuccessNext(int areaId, const Json& reply) {
    if (!_worldSelection) return;
    // A reply without a result reads as an empty list, so the levels are still built, just without
    // friend details.
    const Json& levels =
        reply.is_object() && reply.contains("result") ? reply["result"].value("levels", Json::array()) : Json::array();
    gcl::interfaces::LevelFriendsInfo info;
    if (levels.is_array())
        for (const auto& entry : levels) {
            gcl::interfaces::LevelFriendInfo one;
            if (entry.is_object()) {
                one.friendPetClassId = rt::toNumber(rt::readMemberText(entry, "friendPetClassId").value_or("0"));
                // Text that is no finite number becomes 0, the same value a missing member gets.
                if (!std::isfinite(one.friendPetClassId)) one.friendPetClassId = 0;
                one.friendUserName = rt::readMemberText(entry, "friendUserName").value_or("");
                one.bonus = rt::readMemberInt(entry, "bonus").value_or(0);
            }
            // Added even for an entry that is no object, with default values, so that positions in
            // info match positions in the reply.
            info.push_back(one);
        }
    _worldSelection->setLevelFriendsInfo(info);
    const auto records =
        ctx_.player ? ctx_.player->getAreaLevelData(areaId) : std::vector<std::shared_ptr<PlayerAreaLevelObject>>{};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        if (!r) continue;
        // A status of 0 or less is passed as locked. The last argument marks the end of the list:
        // with 12 records it is true at i = 11.
        _worldSelection->buildLevelObj(r->area_id, !(r->status > 0), r->star, i + 1 == records.size());
    }
    DataModel::setTotalStarsLS();
    _worldSelection->addLivesWindow(nullptr, false);
    if (ctx_.player)
        ctx_.player->notifyWhenAvailable([](const Json& list) { DataModel::getPlayerInfo().initInventory(list); });
    // Removed before a new one is made; otherwise each opened list would add another button.
    destroySoundButton(_soundButtonLevel);
    if (auto bg = _worldSelection->getLevelSelectBG()) {
        auto button = _worldSelection->getLevelSelectMenuButton();
        if (button && button->instance()) button->instance()->setName("levelSelectBackButton");
        auto back = view(button);
        // Placed from the back button's position or, when that has no display object, from the
        // right edge at the top.
        _soundButtonLevel =
            makeSoundButton(bg, back ? back->x() : ctx_.screenWidth, back ? back->y() : 0, "soundButtonLevel");
    }
    // From here on onAreaSelected accepts another choice.
    _loadingLevel = false;
}

void AreaSelectionScreen::clearLevels() {
    if (_worldSelection) _worldSelection->clearLevelArrayById(DataModel::currentAreaId());
}

// Closes a preview still open, then builds the area list again once the player's data is
// available, so that stars and locks are read afresh.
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

} // namespace quarklab
