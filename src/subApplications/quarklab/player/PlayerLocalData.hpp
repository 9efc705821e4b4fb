#pragma once
// The player's saved state, progress side: the areas and levels, their two
// copies (the local database row userId 0 / key "0" on devices, the game
// server's record "0" while socially logged in), the load that merges them,
// the saves issued after every change (never awaited; the database and the
// SDK keep the order of issue), the end-of-level record and the unlock rules.
//
// What the game's start-up does with it:
//
//   PlayerLocalData::Services s{storage, &sdk, dialogs, /*isDevice*/ true};
//   auto data = std::make_shared<PlayerLocalData>("android", s);
//   data->setInventory(hooks);               // the inventory side, when built
//   data->notifyWhenAvailable([](const Json&) { /* loaded: show the areas */ });
//   ... data->updateUserLevel(cb, area, level, time, score, stars, moves);
//   ... data->getTotalStars(); data->getAreaData(2)->status;
//
// Odd saved data never stops the load: see ProgressRecord.hpp for how a
// record is read, and the notes at each step below for what happens when a
// copy cannot be read or a database or server call fails.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/sql/SqlTypes.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/player/ProgressRecord.hpp"

namespace sdk {
class SDK;
}
namespace services::localStorageService::interfaces {
class ILocalStorageService;
}
namespace services::systemDialogueService::interfaces {
class ISystemDialogueService;
}

namespace quarklab {

class AreaInfo;

class PlayerLocalData {
public:
    using Json = rt::json::Value;
    using Callback = std::function<void(const Json&)>;

    struct Services {
        // The local database (devices); none: no local copy.
        std::shared_ptr<services::localStorageService::interfaces::ILocalStorageService> storage;
        sdk::SDK* sdk = nullptr;  // none: never socially logged in
        std::shared_ptr<services::systemDialogueService::interfaces::ISystemDialogueService> dialogs;
        bool isDevice = true;
    };

    // The inventory side plugs in here; each hook may be left empty.
    struct Inventory {
        // Loads the inventory; calls `done` once it has been read.
        std::function<void(std::function<void()> done)> load;
        // Saves the inventory; called after each progress save once loaded
        // (on a device only when `localText` is not given).
        std::function<void()> save;
        // The current lives count, written into the record as "lives".
        std::function<int()> lives;
        // One life for a passed level, capped at the maximum.
        std::function<void()> addLife;
        // Reaching the loaded state hands the lives count on (the lives
        // window's model).
        std::function<void(int lives)> loaded;
        // Devices: the text of the inventory's local row, written in the
        // progress save's own transaction; none while the inventory must not
        // write its row (not read yet, or its row could not be read).
        std::function<std::optional<std::string>()> localText;
    };

    PlayerLocalData(std::string deviceKind, Services services);
    virtual ~PlayerLocalData();
    PlayerLocalData(const PlayerLocalData&) = delete;
    PlayerLocalData& operator=(const PlayerLocalData&) = delete;

    void setInventory(Inventory inventory) { inventory_ = std::move(inventory); }

    // Called with an empty list once progress and inventory are loaded;
    // the first call starts the load. Queued callbacks run last-queued first.
    void notifyWhenAvailable(Callback callback);
    // The next notifyWhenAvailable loads both copies again (queue kept).
    void resetState();
    void savePlayerData();

    std::shared_ptr<PlayerAreaObject> getAreaData(int areaId) const;
    // That area's levels; empty for an unknown area.
    std::vector<std::shared_ptr<PlayerAreaLevelObject>> getAreaLevelData(int areaId) const;
    std::shared_ptr<AreaInfo> getAreaDataTemplate(int areaId) const;
    int getTotalStars() const;
    int getCurrentLevelBonus() const;

    // Records a finished play; the callback gets
    // {"result":{"myRank":rank,"friendResult":[{"best_score":best}]}}.
    void updateUserLevel(Callback callback, int areaId = 1, int levelId = 1, int time = 1, int score = 1,
                         int stars = 1, int moves = 1, int rank = 0);
    void evaluateAreaUnlock();
    void evalShowUnlockArea();
    // Opens the area after the last open one; its id, or 0 when there is none.
    int forceUnlockArea();
    void setStar(int areaId, int level, int star);

    std::string getString() const;
    bool shouldISync() const { return false; }
    void updateInventory(const Json&) {}

    // 0 nothing loaded, 1 progress loading, 2 inventory loading, 3 loaded.
    int loadState() const { return state_; }
    // The last progress text read or saved.
    const std::string& currentText() const { return currentText_; }
    int livesCopy() const { return lives_; }
    const std::string& deviceKind() const { return deviceKind_; }
    // Whether this load withholds server saves of the progress because the
    // server copy could not be listed (so it is not replaced unseen).
    bool serverSavesHeld() const { return has(SaveFlag::ServerHeld); }
    bool localSavesHeld() const { return has(SaveFlag::LocalHeld); }

    // A write of the local rows failed: the player is shown the storage
    // message (once until a save lands again), the trace says what failed,
    // and the data, kept in memory, is written whole at the next save of
    // either kind and when this object ends. The inventory reports its own
    // row here.
    void localWriteFailed(const std::string& what, const rt::sql::Error& error);
    bool localSavePending() const { return has(SaveFlag::LocalPending); }
    // Writes the local rows again when a write failed (the way out).
    void flushPendingLocalSave();
    // Whether this object still exists, for what outlives it.
    rt::LifeToken::Watch lifeWatch() const { return life_.watch(); }

    // Public progress fields.
    std::vector<std::shared_ptr<PlayerAreaObject>> areas;
    int totalStars = 0;
    int timeToNextLife = 0;
    std::optional<std::int64_t> friendRequestDate;  // milliseconds since the epoch
    int friendItemsCredited = 0;  // friends' items already credited as bonuses
    std::string facebookID;
    int facebookConnected = 0;

private:
    bool socialLoggedIn() const;
    Json profile() const;
    void startLoad();
    void onLocalRow(const std::string& text);
    void onLocalFailure(const std::string& what);
    void listServerCopy(const std::string& local);
    void onListing(const std::string& local, const Json& answer);
    void readText(const std::string& text);
    void progressRead();
    void inventoryRead();
    void writeLocal(const std::string& text);
    void onServerSaveAnswer(const Json& answer);
    void runCallback(const Callback& callback);
    int currentLives() const;
    void writeServer(const std::string& key, const Json& data, double metric);

    void reconcileLives();
    void saveLocal(const std::string& text);

    std::string deviceKind_;
    Services services_;
    Inventory inventory_;
    int state_ = 0;
    int lives_ = 5;
    // What the loads so far settled about saving, one bit each.
    enum class SaveFlag : std::uint8_t {
        InventoryRead = 1, // the inventory was read: its row is saved with the progress
        ServerHeld = 2,    // this load withholds server saves of the progress
        LocalHeld = 4,     // this load writes no local row
        LocalPending = 8,  // a local write failed; not written since
    };
    bool has(SaveFlag flag) const { return (saveFlags_ & static_cast<std::uint8_t>(flag)) != 0; }
    void set(SaveFlag flag, bool on = true) {
        if (on)
            saveFlags_ |= static_cast<std::uint8_t>(flag);
        else
            saveFlags_ &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(flag));
    }
    std::uint8_t saveFlags_ = 0;
    std::uint64_t generation_ = 0;  // answers of an earlier load are dropped
    std::vector<Callback> queue_;
    std::string currentText_;
    // Members of the stored record this version does not know, saved back.
    Json recordUnknown_ = Json::object();
    rt::LifeToken life_;
};

} // namespace quarklab
