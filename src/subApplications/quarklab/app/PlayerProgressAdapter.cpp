/*
 * Puts the player's progress record and the inventory behind the one interface the screens use.
 * makePlayerProgress sorts the given services into two sets, builds the record and wraps both in
 * the adapter, whose calls go to the record for areas, levels and friends, and to the inventory
 * for lives, consumables and purchases. The two halves work on the same player: the inventory is
 * built on the record, and the record gets the inventory's hooks back.
 */
#include "subApplications/quarklab/app/PlayerProgressAdapter.hpp"

#include "subApplications/quarklab/player/PlayerAreaLevelObject.hpp"
#include "subApplications/quarklab/player/PlayerAreaObject.hpp"
#include "subApplications/quarklab/player/PlayerInventory.hpp"
#include "subApplications/quarklab/player/PlayerLocalData.hpp"

namespace quarklab {

namespace {

// The progress record as the screen controller uses it, with its inventory
// side (lives, the lives clock, restored purchases) plugged in.
class PlayerProgressAdapter : public IPlayerProgress {
public:
    // The inventory is made from *data_, so data_ must be initialized first; the order of the
    // members below ensures that, not the order written here.
    PlayerProgressAdapter(std::shared_ptr<PlayerLocalData> data, PlayerInventory::Services inventory)
        : data_(std::move(data)), inventory_(std::make_shared<PlayerInventory>(*data_, std::move(inventory))) {
        data_->setInventory(inventory_->hooks());
    }

    int getTotalStars() override { return data_->getTotalStars(); }
    // Searches the area's levels one by one and passes over null entries. A level that is not
    // found scores 0, the same as one never played.
    int levelScore(int areaId, int levelId) override {
        for (const auto& level : data_->getAreaLevelData(areaId))
            if (level && level->level == levelId) return level->score;
        return 0;
    }
    void updateUserLevel(std::function<void(const rt::json::Value&)> reply, int areaId, int levelId, int timeLeft,
                         int score, int stars, int movesLeft, int rank) override {
        data_->updateUserLevel(std::move(reply), areaId, levelId, timeLeft, score, stars, movesLeft, rank);
    }
    std::optional<double> friendRequestDate() override {
        if (!data_->friendRequestDate) return std::nullopt;
        return static_cast<double>(*data_->friendRequestDate);
    }
    // Drops the fraction of a millisecond (1500.9 becomes 1500) and changes the record in memory;
    // savePlayerData is a separate call.
    void setFriendRequestDate(double ms) override { data_->friendRequestDate = static_cast<std::int64_t>(ms); }
    int friendItemsCredited() override { return data_->friendItemsCredited; }
    void setFriendItemsCredited(int n) override { data_->friendItemsCredited = n; }
    void savePlayerData() override { data_->savePlayerData(); }
    void processRecoveredItemSku(const std::vector<std::string>& itemIds) override {
        inventory_->processRecoveredItemSku(itemIds);
    }
    void startLivesTimer() override { inventory_->startLivesTimer(); }
    void stopLivesTimer() override { inventory_->stopLivesTimer(); }
    void resetState() override { data_->resetState(); }
    // An unknown area or level changes and saves nothing. For a known level a bonus of 2 becomes
    // 1, and 0 stays 0 but the progress is still saved.
    void useLevelBonus(int areaId, int levelId) override {
        const auto area = data_->getAreaData(areaId);
        const auto level = area ? area->getLevelData(levelId) : nullptr;
        if (!level) return;
        if (level->bonus > 0) --level->bonus;
        data_->savePlayerData();
    }

    void notifyWhenAvailable(Reply callback) override { data_->notifyWhenAvailable(std::move(callback)); }
    // The list is returned by value but its pointers are shared: a change to an area reaches the
    // record, while adding to or removing from the returned list does not.
    std::vector<std::shared_ptr<PlayerAreaObject>> areas() override { return data_->areas; }
    std::vector<std::shared_ptr<PlayerAreaLevelObject>> getAreaLevelData(int areaId) override {
        return data_->getAreaLevelData(areaId);
    }
    int timeToNextLife() override { return data_->timeToNextLife; }
    void evalShowUnlockArea() override { data_->evalShowUnlockArea(); }
    int forceUnlockArea() override { return data_->forceUnlockArea(); }
    int getCurrentLevelBonus() override { return data_->getCurrentLevelBonus(); }
    int lives() override { return inventory_->lives(); }
    void showLivesWin() override { inventory_->showLivesWin(); }
    void setLivesWindow(const std::shared_ptr<utilities::gameComponentLibrary::interfaces::ILives>& window) override {
        inventory_->setLivesWindow(window);
    }
    int getConsumable(const std::string& type) override { return inventory_->getConsumable(type); }
    // The default of true for updateStorage stands in IPlayerProgress, so it applies to calls made
    // through the interface.
    void setConsumable(const std::string& type, int value, bool updateStorage) override {
        inventory_->setConsumable(type, value, updateStorage);
    }
    void consume(Reply callback, const std::string& type) override { inventory_->consume(std::move(callback), type); }
    void buyConsumable(const std::string& type, Reply success, Reply failure) override {
        inventory_->buyConsumable(type, std::move(success), std::move(failure));
    }

private:
    // Keep data_ above inventory_: members are built in this order and destroyed in reverse, so
    // the inventory goes before the record it was built on.
    std::shared_ptr<PlayerLocalData> data_;
    std::shared_ptr<PlayerInventory> inventory_;
};

} // namespace

std::shared_ptr<IPlayerProgress> makePlayerProgress(const std::string& kind, PlayerProgressServices services) {
    PlayerLocalData::Services s;
    s.storage = std::move(services.storage);
    s.sdk = services.sdk;
    s.dialogs = std::move(services.dialogs);
    s.isDevice = services.isDevice;
    PlayerInventory::Services inventory;
    // A copy, so that record and inventory get the same storage, SDK and dialogues. It must be
    // taken before s is moved from in the return statement.
    inventory.player = s;
    inventory.networkAvailable = std::move(services.networkAvailable);
    inventory.applicationIdentifier = std::move(services.applicationIdentifier);
    inventory.buyURL = std::move(services.buyURL);
    return std::make_shared<PlayerProgressAdapter>(std::make_shared<PlayerLocalData>(kind, std::move(s)),
                                                   std::move(inventory));
}

} // namespace quarklab
