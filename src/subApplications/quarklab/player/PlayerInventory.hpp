#pragma once
// The inventory side of the player's data: the counts of consumable items
// (boosters and lives), the start of the current life interval and the mute
// flag, kept per social id in one inventory record (the local row userId 0 /
// key "inventory" of PlayerData on devices, the game-server record
// "inventory" on the web while socially logged in); the lives clock (one
// life per 30 minutes up to LivesMax, a 1,000 ms timer outside play); and
// the store front (buying one pack through the SDK, crediting it, the
// purchases the SDK restored at start-up).
//
//   auto inventory = std::make_shared<PlayerInventory>(*progress, services);
//   progress->setInventory(inventory->hooks());  // before notifyWhenAvailable
//   inventory->getConsumable("Head Start");
//   inventory->consume([](const Json& r) { /* r["type"]: count now */ }, "Lives");
//   inventory->buyConsumable("Lives", onBought, onFailed);
//
// Keys are the social id + "_" + the item name in lower case ("_lives"
// before the first social login). Saved data is read leniently: a count
// written as a text reads its leading integer, a negative count or anything
// else reads 0, unknown keys are kept as they are. An inventory text that
// cannot be read is kept aside (local row / server record
// "inventory.unreadable") before the game goes on with an empty inventory,
// so nothing stored is lost.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/Json.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "subApplications/quarklab/player/PlayerLocalData.hpp"

namespace rt {
class EventLoop;
class Timer;
} // namespace rt

namespace utilities::gameComponentLibrary::interfaces {
class ILives;
}

namespace quarklab {

class PlayerInventory {
public:
    using Json = rt::json::Value;
    using Callback = std::function<void(const Json&)>;

    static constexpr std::int64_t LIFE_INTERVAL_MS = 1'800'000;
    static constexpr int CLOCK_TICK_MS = 1'000;

    struct Services {
        PlayerLocalData::Services player; // storage, SDK, dialogs, device flag
        // Whether the game server is reachable; none: always (the web).
        std::function<bool()> networkAvailable;
        std::string applicationIdentifier; // devices: the store id prefix
        std::string buyURL;                // web: the store id suffix
        // Milliseconds since the epoch; none: the runtime's clock (the
        // system's date, or on the virtual clock a date that moves with it).
        std::function<std::int64_t()> now;
        // Sends a statistics path; none: the game's statistics service.
        std::function<void(const std::string&)> track;
        rt::EventLoop* loop = nullptr; // of the lives clock; none: the current one
    };

    // What the lives window shows: seconds left of the interval, the lives
    // count and the maximum.
    using LivesWindow = std::function<void(double secondsLeft, int lives, int maxLives)>;

    PlayerInventory(PlayerLocalData& progress, Services services);
    virtual ~PlayerInventory();
    PlayerInventory(const PlayerInventory&) = delete;
    PlayerInventory& operator=(const PlayerInventory&) = delete;

    // The hooks to hand to PlayerLocalData::setInventory.
    PlayerLocalData::Inventory hooks();

    // --- items ------------------------------------------------------------------
    int getConsumable(const std::string& type) const;
    void setConsumable(const std::string& type, std::int64_t value, bool updateStorage = true);
    // Uses one item (nothing when none is left); the callback gets {type: count now}.
    void consume(Callback callback, const std::string& type);
    const Json& getInventory() const { return inventory_; }
    void savePlayerInventory();

    // --- lives --------------------------------------------------------------------
    // Reading below the maximum starts the clock when it is stopped.
    int lives();
    // Stores the smaller of the value and the maximum, then saves.
    void setLives(int value);
    void giveLife(Callback callback = {});
    void giveFreeLife(Callback callback = {});
    void startLivesTimer();
    void stopLivesTimer();
    bool livesClockRunning() const;
    void setLivesWindow(LivesWindow window) { livesWindow_ = std::move(window); }
    // The library's lives window: the clock reaches its countdown.
    void setLivesWindow(const std::shared_ptr<utilities::gameComponentLibrary::interfaces::ILives>& window);
    // Hands the lives count to DataModel's remaining lives (which rebuilds
    // the lives window) and shows the count and the time left on it.
    void showLivesWin();
    int maxLives() const { return maxLives_; }
    // Milliseconds since the epoch; none stored reads 0.
    std::int64_t livesGivenOn() const;

    // --- store --------------------------------------------------------------------
    void buyConsumable(const std::string& type, Callback success = {}, Callback failure = {});
    bool purchaseInFlight() const { return inFlight_; }
    std::string makeItemId(const std::string& name) const;
    static std::string makeItemSku(const std::string& itemId);
    static std::string titleCase(const std::string& name);
    static std::string lowerCase(const std::string& name);
    // The SDK's list of restored purchases of this run (it only grows):
    // entries not credited yet are credited, once each; before the inventory
    // has been read they wait for the end of its load.
    void processRecoveredItemSku(const std::vector<std::string>& itemIds);

    // 0 not read, 1 reading, 2 read.
    int loadState() const { return loadState_; }
    // Whether saves to the server copy are held in this load (its listing failed).
    bool serverSavesHeld() const { return serverHeld_; }
    // Whether local saves are held in this load (its row could not be read).
    bool localSavesHeld() const { return localHeld_; }

private:
    std::string key(const std::string& name) const;
    std::int64_t read(const std::string& key) const;
    std::int64_t now() const;
    void load(std::function<void()> done);
    void onLocalRow(bool found, const std::string& text, const std::function<void()>& done);
    void onListing(const Json& answer, const std::function<void()>& done);
    // The inventory a stored text holds: a JSON object, or a JSON string
    // holding one. An error for any other text.
    static rt::Result<Json> parse(const std::string& text);
    void keepAside(const std::string& text, const rt::DataError& why);
    void finishLoad(const std::function<void()>& done);
    void addLife();
    void tick();
    void startClock();
    void stopClock();
    void countdown(double secondsLeft);
    void credit(const std::string& itemId, bool popup);
    void onPurchaseSuccess(const Json& answer);
    void onPurchaseFailure(const Json& answer);
    void popup(const std::string& text, const std::string& title);
    void purchaseRefusedPopup();
    bool socialLoggedIn() const;

    PlayerLocalData& progress_;
    rt::LifeToken::Watch progressLife_;
    Services services_;
    Json inventory_ = Json::object();
    int maxLives_ = 0;
    int loadState_ = 0;
    bool serverHeld_ = false;
    bool localHeld_ = false;
    std::uint64_t generation_ = 0;
    std::unique_ptr<rt::Timer> clock_;
    std::int64_t virtualEpoch_ = 0;       // the date at the loop's time 0
    std::optional<std::int64_t> tickNow_; // the moment of the tick running
    LivesWindow livesWindow_;
    bool inFlight_ = false;
    Callback success_, failure_;
    std::vector<std::string> recoveredWaiting_;
    std::size_t recoveredSeen_ = 0;
    rt::LifeToken life_;
};

} // namespace quarklab
