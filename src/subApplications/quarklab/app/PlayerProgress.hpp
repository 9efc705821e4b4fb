#pragma once
// What the game's start and screen controller need of the player's data
// (progress record, lives and inventory). The start makes the progress
// record (PlayerProgressAdapter.hpp) unless another maker is registered
// here; without player data the steps that need it are skipped.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"

namespace core {
class ICore;
}
namespace utilities::gameComponentLibrary::interfaces {
class ILives;
}

namespace quarklab {

class PlayerAreaObject;
class PlayerAreaLevelObject;

class IPlayerProgress {
public:
    virtual ~IPlayerProgress() = default;
    virtual int getTotalStars() = 0;
    // The saved best score of a level; 0 when never played.
    virtual int levelScore(int areaId, int levelId) = 0;
    // Saves a finished level and calls `reply` with
    // {result: {myRank, friendResult: [{best_score}]}}.
    virtual void updateUserLevel(std::function<void(const rt::json::Value&)> reply, int areaId, int levelId,
                                 int timeLeft, int score, int stars, int movesLeft, int rank) = 0;
    // Milliseconds since the epoch of the last friend-help prompt; none
    // when never asked.
    virtual std::optional<double> friendRequestDate() = 0;
    virtual void setFriendRequestDate(double msSinceEpoch) = 0;
    // How many of the friends' items the server lists have been credited
    // as bonuses already (kept with the progress).
    virtual int friendItemsCredited() { return 0; }
    virtual void setFriendItemsCredited(int) {}
    virtual void savePlayerData() = 0;
    virtual void processRecoveredItemSku(const std::vector<std::string>& itemIds) = 0;
    virtual void startLivesTimer() = 0;
    virtual void stopLivesTimer() = 0;
    // Forgets what was loaded, so the progress is loaded again on next use
    // (after a social login).
    virtual void resetState() {}

    // --- what the area screen and the level preview use (each does nothing
    // or reads empty unless the record offers it)
    using Reply = std::function<void(const rt::json::Value&)>;
    // `callback` once progress and inventory are loaded (at once when they are).
    virtual void notifyWhenAvailable(Reply callback) { callback(rt::json::Value::array()); }
    // The stored areas in list order, levels included; they may be changed
    // (friends' gifts) and then saved with savePlayerData.
    virtual std::vector<std::shared_ptr<PlayerAreaObject>> areas() { return {}; }
    virtual std::vector<std::shared_ptr<PlayerAreaLevelObject>> getAreaLevelData(int) { return {}; }
    virtual int timeToNextLife() { return 0; }
    // Marks the one area that may be bought open.
    virtual void evalShowUnlockArea() {}
    // Opens the area after the last open one; its id (0 when none).
    virtual int forceUnlockArea() { return 0; }
    // The bonus of the current level (DataModel's area and level).
    virtual int getCurrentLevelBonus() { return 0; }
    // Reading below the maximum starts the lives clock.
    virtual int lives() { return 0; }
    virtual void showLivesWin() {}
    virtual void setLivesWindow(const std::shared_ptr<utilities::gameComponentLibrary::interfaces::ILives>&) {}
    virtual int getConsumable(const std::string&) { return 0; }
    virtual void setConsumable(const std::string&, int, bool = true) {}
    // Uses one item; the callback gets {type: count now}.
    virtual void consume(Reply callback, const std::string&) {
        if (callback) callback(rt::json::Value::object());
    }
    // Buys one pack; without a store the failure answers at once.
    virtual void buyConsumable(const std::string&, Reply, Reply failure) {
        if (failure) failure(rt::json::Value{{"error", "no store"}});
    }
    // Lowers the friends' bonus count of that level's record by one (not
    // below 0) and saves the progress (the game screen's friends' bonus).
    virtual void useLevelBonus(int /*areaId*/, int /*levelId*/) {}
};

// kind: "ios", "android" or "facebook".
using PlayerProgressMaker = std::function<std::shared_ptr<IPlayerProgress>(const std::string& kind, core::ICore*)>;

// A maker that replaces the progress record; empty by default.
PlayerProgressMaker& playerProgressMaker();

} // namespace quarklab
