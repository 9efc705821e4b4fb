/*
 * Loads, merges and saves a player's progress, and applies the rules that open levels and areas. A
 * load moves state_ from 0 to 3: the local row is read first, then the server copy is listed and
 * merged with it, then the inventory hook runs, and at last the queued callbacks are called.
 * Answers arrive through callbacks that hold a life watch and, during a load, the generation they
 * belong to, so late ones are dropped. Saves build their text from the fields in memory, not from
 * the text last read, so a change must be in the fields before savePlayerData is called. The
 * saveFlags_ bits carry what a load or a failed write settled on to the saves that follow.
 */
#include "subApplications/quarklab/player/PlayerLocalData.hpp"

#include <algorithm>
#include <exception>

#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "base/Report.hpp"
#include "services/localStorageService/interfaces/ILocalStorageService.hpp"
#include "services/systemDialogueService/interfaces/ISystemDialogueService.hpp"
#include "subApplications/quarklab/data/AreaInfo.hpp"
#include "subApplications/quarklab/data/DataModel.hpp"
#include "subApplications/quarklab/player/PlayerStorage.hpp"
#include "subApplications/quarklab/utils/References.hpp"

namespace quarklab {

using base::Report;
using services::localStorageService::interfaces::ILocalStorageService;
using services::localStorageService::interfaces::ISQLResultProxy;
using services::systemDialogueService::interfaces::ISystemDialogueService;
using services::systemDialogueService::interfaces::PopupParameters;

namespace {

// Names both the local row and the server record, so a different value would make existing
// progress look like that of a new player.
constexpr const char* kProgressKey = "0";
constexpr const char* kInventoryKey = "inventory";

} // namespace

PlayerLocalData::PlayerLocalData(std::string deviceKind, Services services)
    : deviceKind_(std::move(deviceKind)), services_(std::move(services)) {}

// With a lives hook set, nothing is flushed here, and the inventory side has to call
// flushPendingLocalSave itself before either object goes.
PlayerLocalData::~PlayerLocalData() {
    // A save that failed is tried once more on the way out (with an
    // inventory, that one does it while both are there).
    if (!inventory_.lives) flushPendingLocalSave();
}

// ---- social login --------------------------------------------------------------

bool PlayerLocalData::socialLoggedIn() const {
    return services_.sdk && services_.sdk->isFacebookAuthenticated();
}

// Gives a null value rather than an empty object when there is no SDK, sync manager, agent or
// profile, so callers test is_object() before they read "id" or "name".
PlayerLocalData::Json PlayerLocalData::profile() const {
    if (!services_.sdk || !services_.sdk->getSyncManager()) return nullptr;
    const auto* agent = services_.sdk->getSyncManager()->getfbAgent();
    if (!agent || !agent->myFBProfile().is_object()) return nullptr;
    return agent->myFBProfile();
}

// ---- waiting callbacks ------------------------------------------------------------

void PlayerLocalData::runCallback(const Callback& callback) {
    if (!callback) return;
    try {
        callback(Json::array());
    } catch (const std::exception&) {
        // The callback may have done part of its work before it threw, so it must bear being run
        // twice.
        callback(Json::array());  // a second failure reaches the caller
    }
}

void PlayerLocalData::notifyWhenAvailable(Callback callback) {
    if (state_ == 3) {
        runCallback(callback);
        return;
    }
    // Queue before starting: without a device or a sync manager the whole load can finish inside
    // startLoad, and a callback added afterwards would miss the run of the queue. In states 1 and
    // 2 a load is already under way and the callback just waits for it.
    queue_.push_back(std::move(callback));
    if (state_ == 0) startLoad();
}

// The fields in memory stay as they are until the next load replaces them. Raising the generation
// here already cuts off answers still on their way, before any new load begins.
void PlayerLocalData::resetState() {
    state_ = 0;
    ++generation_;
}

// ---- loading -----------------------------------------------------------------------

void PlayerLocalData::startLoad() {
    state_ = 1;
    // Each load gets its own number. For example, a first load runs as 1, resetState makes it 2
    // and the next load runs as 3, so a listing answer that captured 1 is ignored. Only the two
    // held flags are cleared below; InventoryRead and LocalPending carry over from earlier loads.
    const auto generation = ++generation_;
    set(SaveFlag::ServerHeld, false);
    set(SaveFlag::LocalHeld, false);
    // Off a device there is no local row, and the empty text stands for "no local copy" in the
    // steps that follow.
    if (!services_.isDevice) {
        listServerCopy("");
        return;
    }
    auto& storage = services_.storage;
    if (!storage) {
        onLocalFailure("no local database");
        return;
    }
    auto life = life_.watch();
    const auto& q = storage->playerDataQueries();
    storage->executeSQLStatement(
        q.selectPlayerData(), ILocalStorageService::Parameters{{"userId", std::int64_t{0}}, {"key", kProgressKey}},
        [this, life, generation](std::shared_ptr<const ISQLResultProxy> result) {
            if (!life || generation != generation_) return;
            // An empty result is a new player, while a failed read goes to the error handler
            // below. The two must stay apart: the first leads to inserted rows, the second to a
            // load that writes no local row.
            if (result && result->data() && !result->data()->empty()) {
                onLocalRow(playerStorage::columnText(result->data()->front(), "playerData"));
                return;
            }
            // No row yet: the two rows of a new player.
            auto& st = services_.storage;
            const auto& q = st->playerDataQueries();
            st->executeSQLStatement(
                q.insertPlayerData(),
                ILocalStorageService::Parameters{{"userId", std::int64_t{0}}, {"key", kProgressKey}, {"playerData", ""}},
                [this, life, generation](std::shared_ptr<const ISQLResultProxy>) {
                    if (!life || generation != generation_) return;
                    // Goes on with the same empty text the new row holds, so readText later builds
                    // fresh progress and saves it over that row.
                    onLocalRow("");
                },
                [this, life, generation](const rt::sql::Error& e) {
                    if (!life || generation != generation_) return;
                    onLocalFailure("the progress row could not be made: " + e.describe());
                });
            // Issued without waiting for the progress row. Its failure is just traced and does not
            // hold up the load, so the handler checks the life watch but needs no generation.
            st->executeSQLStatement(q.insertPlayerData(),
                                    ILocalStorageService::Parameters{
                                        {"userId", std::int64_t{0}}, {"key", kInventoryKey}, {"playerData", "{}"}},
                                    {}, [this, life](const rt::sql::Error& e) {
                                        if (!life) return;
                                        Report::TRACE_INFO(*this, "the inventory row could not be made:", e.describe());
                                    });
        },
        [this, life, generation](const rt::sql::Error& e) {
            if (!life || generation != generation_) return;
            onLocalFailure("the progress row could not be read: " + e.describe());
        });
}

// A local database that fails does not stop the game: the load goes on
// without a local copy, and this load writes no local row, so that a copy
// the database could not hand over is never overwritten.
void PlayerLocalData::onLocalFailure(const std::string& what) {
    Report::TRACE_INFO(*this, "progress:", what, "- going on without the local copy");
    set(SaveFlag::LocalHeld);
    listServerCopy("");
}

// Without a social login the server copy is left alone and the local text is the whole truth; with
// one, the text travels on to be merged.
void PlayerLocalData::onLocalRow(const std::string& text) {
    if (!socialLoggedIn()) {
        readText(text);
        progressRead();
        return;
    }
    listServerCopy(text);
}

void PlayerLocalData::listServerCopy(const std::string& local) {
    // The login is required here on devices only; off a device the listing is asked for even when
    // socialLoggedIn() is false.
    if (!services_.sdk || !services_.sdk->getSyncManager() || (services_.isDevice && !socialLoggedIn())) {
        // Nothing to list: the local copy alone (fresh progress without one).
        readText(local);
        progressRead();
        return;
    }
    auto life = life_.watch();
    const auto generation = generation_;
    // The local text is captured by value because the answer can come after this call has
    // returned. The test of state_ against 1 also drops a second answer to the same request, since
    // handling the first moves the state on.
    services_.sdk->getSyncManager()->ListGameData(
        kProgressKey,
        [this, life, generation, local](const Json& answer) {
            if (!life || generation != generation_ || state_ != 1) return;
            onListing(local, answer);
        },
        false);
}

void PlayerLocalData::onListing(const std::string& local, const Json& answer) {
    // The player's own copy: the first row's data, when a non-empty text.
    std::optional<std::string> server;
    // Separates "the server has no copy" from "the server did not tell". An answer of
    // [{"data":[]}] sets this to true with no server text, so later saves may create the record;
    // [{"error":...}] or any other shape leaves it false and server saves are held.
    bool listing = false;
    if (answer.is_array() && !answer.empty() && answer[0].is_object() && !answer[0].contains("error")) {
        const auto rows = answer[0].find("data");
        if (rows != answer[0].end() && rows->is_array()) {
            listing = true;
            if (!rows->empty() && (*rows)[0].is_object()) {
                const auto data = (*rows)[0].find("data");
                if (data != (*rows)[0].end()) {
                    // The record may come as text or as a parsed object, which is turned back into
                    // text so that merge and read get one form. Any other type becomes empty text
                    // and counts as no copy.
                    std::string text = data->is_string() ? data->get<std::string>()
                                       : data->is_object() ? rt::json::stringify(*data)
                                                           : std::string();
                    if (!text.empty()) server = std::move(text);
                }
            }
        }
    }
    if (!listing) {
        // The server copy is unknown: play on the local copy (fresh
        // progress without one) and save no progress to the server in this
        // load, so that the copy there is never replaced unseen.
        const auto outcome = sdk::answerOf(answer);
        Report::TRACE_INFO(*this, "progress: the server copy could not be listed:",
                           outcome.ok() ? std::string("no listing") : outcome.error().describe());
        set(SaveFlag::ServerHeld);
        readText(local);
        progressRead();
        return;
    }
    std::string chosen;
    bool saveAfter = false;
    if (!local.empty() && server) {
        // Merging needs both texts. With just one, that one is taken unchanged and no save is
        // asked for here; with neither, chosen stays empty and readText starts fresh progress.
        auto merged = ProgressRecord::merge(local, *server, References::gameInfo.areas);
        Report::TRACE_INFO(*this, "progress: copies merged:", merged.outcome);
        chosen = std::move(merged.text);
        saveAfter = merged.save;
    } else if (!local.empty()) {
        chosen = local;
    } else if (server) {
        chosen = *server;
    }
    // Must come before readText. If chosen is empty, readText saves a fresh record, and as
    // statements run in the order given, an empty text written after it would wipe that record.
    if (services_.isDevice) writeLocal(chosen);
    readText(chosen);
    // Must follow readText, because the save is built from the fields that readText fills, not
    // from chosen.
    if (saveAfter) savePlayerData();
    progressRead();
}

// Replaces the progress in memory with what the text holds. Empty text, or text from which
// ProgressRecord::read yields no progress, gives a fresh record, which is saved at the end.
void PlayerLocalData::readText(const std::string& text) {
    std::optional<Progress> progress;
    if (!text.empty()) {
        auto r = ProgressRecord::read(text, References::gameInfo.areas);
        if (!r.problem.empty()) Report::TRACE_INFO(*this, "progress record:", r.problem);
        progress = std::move(r.progress);
    }
    // Taken before the fallback fills progress, since afterwards the two cases could not be told
    // apart.
    const bool fresh = !progress;
    if (fresh) progress = ProgressRecord::fresh(References::gameInfo.areas);
    areas = std::move(progress->areas);
    totalStars = progress->totalStars;
    timeToNextLife = progress->timeToNextLife;
    friendRequestDate = progress->friendRequestDate;
    friendItemsCredited = progress->friendItemsCredited;
    facebookID = progress->facebookID;
    facebookConnected = progress->facebookConnected;
    lives_ = progress->lives;
    recordUnknown_ = std::move(progress->unknown);
    currentText_ = text;
    // While logged in, the id of the current profile replaces the one stored in the record.
    if (socialLoggedIn()) {
        const Json p = profile();
        if (p.is_object() && p.contains("id")) facebookID = ProgressRecord::readText(p["id"]);
    }
    // Last on purpose: the save collects the fields set above, including facebookID.
    if (fresh) savePlayerData();
}

void PlayerLocalData::progressRead() {
    state_ = 2;
    const auto generation = generation_;
    auto life = life_.watch();
    // Handed to the inventory hook, which may call it at once or later. After a reset, or when
    // called a second time, it does nothing, because the generation or the state no longer
    // matches.
    auto done = [this, life, generation] {
        if (!life || generation != generation_ || state_ != 2) return;
        inventoryRead();
    };
    if (inventory_.load) inventory_.load(done);
    else done();
}

// The progress record keeps a copy of the lives count; the inventory's is
// the one the game shows and changes (a level's start takes a life from it
// alone), so a run that ended between two saves may leave the copies apart.
// The inventory's count wins, and the record is saved with it.
void PlayerLocalData::reconcileLives() {
    // Without the hook, lives_ is the only count and there is nothing to compare. With it, a
    // record holding 5 and an inventory holding 4 end with lives_ at 4 and one save.
    if (!inventory_.lives) return;
    const int count = inventory_.lives();
    if (count == lives_) return;
    Report::TRACE_INFO(*this, "progress: the lives copy", lives_, "follows the inventory's", count);
    lives_ = count;
    savePlayerData();
}

void PlayerLocalData::inventoryRead() {
    set(SaveFlag::InventoryRead);
    // Set before any hook or callback runs, so that a notifyWhenAvailable called from inside one
    // is answered at once instead of being queued.
    state_ = 3;
    reconcileLives();
    if (inventory_.loaded) {
        try {
            inventory_.loaded(currentLives());
        } catch (const std::exception&) {
            // No area screen yet.
        }
    }
    std::vector<Callback> waiting;
    // The queue is emptied before the callbacks run, so one that resets the state and asks again
    // adds to queue_ and not to the list being walked.
    waiting.swap(queue_);
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) runCallback(*it);
}

// ---- saving ------------------------------------------------------------------------

int PlayerLocalData::currentLives() const { return inventory_.lives ? inventory_.lives() : lives_; }

// Builds the record from the public fields plus the members this version did not recognise, so
// those survive a load and a save. Lives come from the inventory hook when there is one, and from
// lives_ otherwise.
std::string PlayerLocalData::getString() const {
    Progress p;
    p.areas = areas;
    p.totalStars = totalStars;
    p.timeToNextLife = timeToNextLife;
    p.friendRequestDate = friendRequestDate;
    p.friendItemsCredited = friendItemsCredited;
    p.facebookID = facebookID;
    p.facebookConnected = facebookConnected;
    p.unknown = recordUnknown_;
    return ProgressRecord::write(p, currentLives());
}

// Writes the progress row by itself, outside the transaction that saveLocal uses. Success does not
// clear LocalPending, because the inventory row is not part of this write.
void PlayerLocalData::writeLocal(const std::string& text) {
    if (!services_.isDevice || !services_.storage || has(SaveFlag::LocalHeld)) return;
    auto life = life_.watch();
    services_.storage->executeSQLStatement(
        services_.storage->playerDataQueries().updatePlayerData(),
        ILocalStorageService::Parameters{{"userId", std::int64_t{0}}, {"key", kProgressKey}, {"playerData", text}}, {},
        [this, life](const rt::sql::Error& e) {
            if (life) localWriteFailed("the progress row", e);
        });
}

void PlayerLocalData::localWriteFailed(const std::string& what, const rt::sql::Error& error) {
    playerStorage::warn("the player's data could not be saved (" + what + ": " + error.describe() +
                        "); it is kept and written again at the next save");
    // The flag doubles as the "already told" mark: further failures are still logged, but the
    // popup stays away until a save lands and clears it. It is set before the dialog check, so the
    // retry does not depend on a dialog service.
    if (has(SaveFlag::LocalPending)) return;
    set(SaveFlag::LocalPending);
    if (!services_.dialogs || !services_.storage) return;
    PopupParameters params;
    params.okText = "OK";
    services_.dialogs->showPopupMessage(services_.storage->cannotWriteMessage(error.describe()), "Error",
                                        ISystemDialogueService::POPUP_TYPE_INFORMATIONAL,
                                        ISystemDialogueService::MODAL_APPLICATION, params);
}

// Sends the data as a JSON string holding the stringified object, not as the object itself. No
// answer handler is given, so a failure of these side records goes unnoticed here and no retry
// follows.
void PlayerLocalData::writeServer(const std::string& key, const Json& data, double metric) {
    if (!services_.sdk || !services_.sdk->getSyncManager()) return;
    services_.sdk->getSyncManager()->updateGameData(key, nullptr, Json(rt::json::stringify(data)), metric);
}

void PlayerLocalData::savePlayerData() {
    const bool social = socialLoggedIn();
    if (social) {
        const Json p = profile();
        // Refreshed before getString so that the saved text carries the current id.
        if (p.is_object() && p.contains("id")) facebookID = ProgressRecord::readText(p["id"]);
    }
    const std::string text = getString();
    // When the server copy could not be listed, just this part is skipped; the local save below
    // still takes place.
    if (social && !has(SaveFlag::ServerHeld)) {
        auto life = life_.watch();
        services_.sdk->getSyncManager()->updateGameData(
            kProgressKey,
            [this, life](const Json& answer) {
                if (life) onServerSaveAnswer(answer);
            },
            Json(text), 0);
    }
    saveLocal(text);
}

void PlayerLocalData::flushPendingLocalSave() {
    if (has(SaveFlag::LocalPending)) saveLocal(getString());
}

void PlayerLocalData::saveLocal(const std::string& text) {
    // On a device the progress row and the inventory row are one save: a
    // kill between the two statements would leave the inventory a step
    // behind (the life handed back on a pass). The storage runs statements
    // in the order given on one connection, and all are handed over here,
    // in this turn, so nothing else falls inside the transaction. The
    // ROLLBACK after the COMMIT ends a transaction that a failed statement
    // left open (after a COMMIT that landed it has nothing to end), so the
    // statements of later saves never run inside it.
    const bool local = services_.isDevice && services_.storage && !has(SaveFlag::LocalHeld);
    // On a device this follows the save even when the local row is held or the write later fails,
    // so it shows what was meant to be saved, not what is on disk.
    if (services_.isDevice) currentText_ = text;
    // The inventory's row goes with it once the inventory has been read
    // (the hook answers none before that).
    std::optional<std::string> inventoryText;
    // Chooses between two ways to save the inventory: with the localText hook its row is written
    // here, otherwise its own save hook is called.
    const bool ownRow = services_.isDevice && inventory_.localText;
    if (ownRow) inventoryText = inventory_.localText();
    auto& storage = services_.storage;
    auto life = life_.watch();
    const auto row = [](const char* key, const std::string& value) {
        return ILocalStorageService::Parameters{{"userId", std::int64_t{0}}, {"key", key}, {"playerData", value}};
    };
    if (!local) {
        if (!ownRow) {
            if (has(SaveFlag::InventoryRead) && inventory_.save) inventory_.save();
        } else if (inventoryText && storage) {
            // The progress row is held in this load (it could not be read):
            // the inventory's row alone.
            storage->executeSQLStatement(
                storage->playerDataQueries().updatePlayerData(), row(kInventoryKey, *inventoryText),
                [this, life](std::shared_ptr<const ISQLResultProxy>) {
                    // Clearing is right although the progress row was not written, since this load
                    // keeps that row out of its saves.
                    if (life) set(SaveFlag::LocalPending, false);
                },
                [this, life](const rt::sql::Error& e) {
                    if (life) localWriteFailed("the inventory row", e);
                });
        }
        return;
    }
    // Shared ownership, because the handlers can run after this function has returned. The error
    // handler sets it before testing the life watch, as it does not belong to the object.
    auto batchFailed = std::make_shared<bool>(false);
    const auto onError = [this, life, batchFailed](std::string what) {
        return [this, life, batchFailed, what](const rt::sql::Error& e) {
            *batchFailed = true;
            if (life) localWriteFailed(what, e);
        };
    };
    const auto& q = storage->playerDataQueries();
    storage->executeSQLStatement("BEGIN IMMEDIATE", std::nullopt, {}, onError("the save's transaction"));
    storage->executeSQLStatement(q.updatePlayerData(), row(kProgressKey, text), {}, onError("the progress row"));
    // Called between BEGIN and COMMIT, so statements the hook hands to the same storage before it
    // returns join this transaction.
    if (!ownRow && has(SaveFlag::InventoryRead) && inventory_.save) inventory_.save();
    if (inventoryText)
        storage->executeSQLStatement(q.updatePlayerData(), row(kInventoryKey, *inventoryText), {},
                                     onError("the inventory row"));
    // A COMMIT can succeed although a statement before it failed, so its success alone does not
    // clear LocalPending. Suppose the inventory row fails: batchFailed is true and the flag stays
    // set for the next save. It also stays when the localText hook gave no text, because then the
    // inventory row was not written.
    storage->executeSQLStatement(
        "COMMIT", std::nullopt,
        [this, life, batchFailed,
         whole = !ownRow || inventoryText.has_value()](std::shared_ptr<const ISQLResultProxy>) {
            // Everything in memory has landed.
            if (life && whole && !*batchFailed) set(SaveFlag::LocalPending, false);
        },
        onError("the save's commit"));
    // No handlers are passed, since with no transaction open a ROLLBACK is an error in SQLite, and
    // that is the usual outcome here.
    storage->executeSQLStatement("ROLLBACK", std::nullopt);
}

// A failed server save sets no pending flag; each later savePlayerData sends the whole record
// again, so nothing has to be queued.
void PlayerLocalData::onServerSaveAnswer(const Json& answer) {
    if (sdk::answerOf(answer).ok()) return;
    Report::TRACE_INFO(*this, "progress: the server save failed");
    playerStorage::showServerSaveFailed(services_.dialogs.get(), services_.sdk, services_.isDevice, life_.watch());
}

// ---- reads -------------------------------------------------------------------------

std::shared_ptr<PlayerAreaObject> PlayerLocalData::getAreaData(int areaId) const {
    for (const auto& a : areas)
        if (a && a->area_id == areaId) return a;
    return nullptr;
}

// The vector is a copy, but its pointers lead to the stored levels, so a change made through them
// changes the progress.
std::vector<std::shared_ptr<PlayerAreaLevelObject>> PlayerLocalData::getAreaLevelData(int areaId) const {
    const auto a = getAreaData(areaId);
    return a ? a->levels : std::vector<std::shared_ptr<PlayerAreaLevelObject>>{};
}

std::shared_ptr<AreaInfo> PlayerLocalData::getAreaDataTemplate(int areaId) const {
    for (const auto& a : References::gameInfo.areas)
        if (a && a->id == areaId) return a;
    return nullptr;
}

// Adds up the areas afresh and does not read the totalStars field, so the unlock rule sees stars
// gained a moment earlier.
int PlayerLocalData::getTotalStars() const {
    int sum = 0;
    for (const auto& a : areas)
        if (a) sum += a->totStar();
    return sum;
}

int PlayerLocalData::getCurrentLevelBonus() const {
    const auto a = getAreaData(DataModel::currentAreaId());
    const auto l = a ? a->getLevelData(DataModel::currentLevelId()) : nullptr;
    return l ? l->bonus : 0;
}

// ---- a finished play ------------------------------------------------------------------

void PlayerLocalData::updateUserLevel(Callback callback, int areaId, int levelId, int /*time*/, int score, int stars,
                                      int moves, int rank) {
    const auto area = getAreaData(areaId);
    const auto level = area ? area->getLevelData(levelId) : nullptr;
    const bool social = socialLoggedIn();
    const Json p = profile();
    const std::string name = p.is_object() && p.contains("name") ? ProgressRecord::readText(p["name"]) : "";
    bool rose = false;
    if (level) {
        rose = level->setScoreAndStar(score, stars);
        // Opening the next level and gaining a life both need a level id below 12 and at least one
        // star. Passing level 12 does neither; a following area is left to evaluateAreaUnlock.
        if (levelId < 12 && stars > 0) {
            const auto next = area->getLevelData(levelId + 1);
            if (next) {
                // Tested before the status is set below, so the "UserLevel" record goes out when
                // the level first opens and not on replays. It carries the id of the level just
                // passed, not of the one opened.
                if (next->status == 0 && social)
                    writeServer("UserLevel",
                                Json{{"areaId", areaId},
                                     {"levelId", levelId},
                                     {"stars", stars},
                                     {"time", playerStorage::systemNowMs()},
                                     {"name", name}},
                                areaId);
                next->status = 1;
            }
            if (inventory_.addLife) inventory_.addLife();
            else lives_ = std::min(lives_ + 1, Config::integer("LivesMax", 5));
        }
    } else {
        Report::TRACE_INFO(*this, "progress: no stored level", levelId, "in area", areaId);
    }
    evaluateAreaUnlock();
    // Area 2, level 7 is stored under "A2_L7", with this play's score as the metric, and only when
    // setScoreAndStar returned true.
    if (rose && social)
        writeServer("A" + std::to_string(areaId) + "_L" + std::to_string(levelId),
                    Json{{"fbid", p.is_object() && p.contains("id") ? ProgressRecord::readText(p["id"]) : ""},
                         {"name", name},
                         {"areaId", areaId},
                         {"levelId", levelId},
                         {"moves", moves},
                         {"stars", stars}},
                    score);
    savePlayerData();
    // Runs without waiting for the saves. The rank is the one passed in, and best_score is the
    // level's stored score, or 0 when the level is unknown.
    if (callback)
        callback(Json{{"result",
                       {{"myRank", rank}, {"friendResult", Json::array({Json{{"best_score", level ? level->score : 0}}})}}}});
}

void PlayerLocalData::setStar(int areaId, int level, int star) {
    if (const auto a = getAreaData(areaId)) a->setStar(level, star);
    savePlayerData();
}

// ---- unlock rules ------------------------------------------------------------------

void PlayerLocalData::evaluateAreaUnlock() {
    for (const auto& area : areas) {
        if (!area || area->status >= 1) continue;
        const auto definition = getAreaDataTemplate(area->area_id);
        const auto previous = getAreaData(area->area_id - 1);
        if (!definition || !previous) continue;
        if (getTotalStars() >= definition->unlock && previous->playedAllLevel()) {
            area->status = 1;
            if (const auto first = area->getLevelData(1)) first->status = 1;
        }
    }
}

// Marks the area after the last open one as purchasable once the final level of that open area is
// itself open and has a star. With statuses 1, 1, 0, lastOpen is index 1 and index 2 gets the
// mark. The fields change in memory only; nothing is saved.
void PlayerLocalData::evalShowUnlockArea() {
    int lastOpen = -1;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (areas[i]->status == 1) {
            areas[i]->purchaseToUnlock = 0;
            lastOpen = static_cast<int>(i);
        }
    }
    if (lastOpen < 0 || lastOpen + 1 >= static_cast<int>(areas.size())) return;
    const auto& open = areas[lastOpen];
    if (open->levels.empty()) return;
    const auto& last = open->levels.back();
    if (last && last->status == 1 && last->star >= 1) areas[lastOpen + 1]->purchaseToUnlock = 1;
}

// Skips the star and level conditions of evaluateAreaUnlock, and does not save. When no area is
// open, lastOpen stays -1 and the first area is the one opened.
int PlayerLocalData::forceUnlockArea() {
    int lastOpen = -1;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (areas[i]->status == 1) {
            areas[i]->purchaseToUnlock = 0;
            lastOpen = static_cast<int>(i);
        }
    }
    if (lastOpen + 1 >= static_cast<int>(areas.size())) return 0;
    const auto& area = areas[lastOpen + 1];
    area->status = 1;
    if (!area->levels.empty() && area->levels.front()) area->levels.front()->status = 1;
    return area->area_id;
}

} // namespace quarklab
