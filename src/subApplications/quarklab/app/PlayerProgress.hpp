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

namespace quarklab {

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
    virtual void savePlayerData() = 0;
    virtual void processRecoveredItemSku(const std::vector<std::string>& itemIds) = 0;
    virtual void startLivesTimer() = 0;
    virtual void stopLivesTimer() = 0;
    // Forgets what was loaded, so the progress is loaded again on next use
    // (after a social login).
    virtual void resetState() {}

    // The inventory as the game screen uses it: counts by item name, the
    // "mute" value, one item taken (`done` runs once it is, also when none
    // was left), and a store purchase of one pack.
    virtual int getConsumable(const std::string& /*item*/) { return 0; }
    virtual void setConsumable(const std::string& /*item*/, int /*value*/, bool /*save*/) {}
    virtual void consume(const std::string& /*item*/, std::function<void()> done) {
        if (done) done();
    }
    virtual void buyConsumable(const std::string& /*item*/, std::function<void()> /*bought*/,
                               std::function<void()> failed) {
        if (failed) failed();
    }
    // Lowers the friends' bonus count of that level's record by one (not
    // below 0) and saves the progress.
    virtual void useLevelBonus(int /*areaId*/, int /*levelId*/) {}
};

// kind: "ios", "android" or "facebook".
using PlayerProgressMaker = std::function<std::shared_ptr<IPlayerProgress>(const std::string& kind, core::ICore*)>;

// A maker that replaces the progress record; empty by default.
PlayerProgressMaker& playerProgressMaker();

} // namespace quarklab
