/*
 * Buys one pack at a time through the sync manager and turns the returned item id into an
 * inventory credit. buyConsumable parks the caller's callbacks and sets inFlight_; the success or
 * failure answer clears both before calling back, and an answer with no purchase in flight is
 * ignored. credit finds the pack size in the configuration, or queues the id for finishLoad while
 * a load is running. Restored purchases take the same path without a popup, and recoveredSeen_
 * marks how much of their list has been taken.
 */
#include "subApplications/quarklab/player/PlayerInventory.hpp"

#include "SDK2/SDK.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "subApplications/quarklab/utils/References.hpp"
#include "utilities/gameComponentLibrary/interfaces/IGameComponentInterfaces.hpp"

namespace quarklab {

namespace {

std::string replaceFirst(std::string s, char from, char to) {
    const auto at = s.find(from);
    if (at != std::string::npos) s[at] = to;
    return s;
}

} // namespace

// ---- store -------------------------------------------------------------------------

std::string PlayerInventory::makeItemId(const std::string& name) const {
    // "head start" becomes "head_start", with the application identifier and a dot before it on
    // devices, or "|" and buyURL after it on the web. makeItemSku turns the first underscore back,
    // so names without underscores of their own survive the round trip.
    const std::string item = replaceFirst(name, ' ', '_');
    if (services_.player.isDevice) return services_.applicationIdentifier + "." + item;
    return item + "|" + services_.buyURL;
}

std::string PlayerInventory::makeItemSku(const std::string& itemId) {
    // The last dot is used because the application identifier may contain dots itself:
    // "a.b.head_start" gives "head start". An id without a dot is taken whole.
    const auto dot = itemId.rfind('.');
    return replaceFirst(dot == std::string::npos ? itemId : itemId.substr(dot + 1), '_', ' ');
}

void PlayerInventory::buyConsumable(const std::string& type, Callback success, Callback failure) {
    // Only devices ask about the network, and a missing check counts as connected.
    const bool network =
        services_.player.isDevice ? (!services_.networkAvailable || services_.networkAvailable()) : true;
    sdk::syncManager* sync = services_.player.sdk ? services_.player.sdk->getSyncManager() : nullptr;
    if (!inFlight_ && network && sync) {
        const std::string name = lowerCase(type);
        success_ = std::move(success);
        failure_ = std::move(failure);
        // The callbacks and this flag are set before the request, because an answer arriving
        // during the call would otherwise be ignored.
        inFlight_ = true;
        auto life = life_.watch();
        sync->makePurchase(
            makeItemId(name),
            [this, life](const Json& answer) {
                if (life) onPurchaseSuccess(answer);
            },
            [this, life](const Json& answer) {
                if (life) onPurchaseFailure(answer);
            });
        return;
    }
    // Offline, or with no store to ask: the player is told. A press while
    // another purchase runs gets its answer from that purchase.
    if (!network || (!inFlight_ && !sync)) purchaseRefusedPopup();
    // Still holds the caller's function, since it is moved away only in the branch that has
    // returned.
    if (failure) failure(Json{{"error", "can't purchase"}});
}

void PlayerInventory::purchaseRefusedPopup() { popup("A WiFi connection is required to purchases boosts.", "Error"); }

// Changes memory only; the callers save afterwards, so several credits can share one write.
void PlayerInventory::credit(const std::string& itemId, bool withPopup) {
    const std::string name = makeItemSku(itemId);
    const std::string title = titleCase(name);
    if (loadState_ == 1) {
        // A purchase answered while the inventory is being read again: it is
        // credited to what the load reads, so the read cannot undo it.
        recoveredWaiting_.push_back(itemId);
        if (withPopup)
            popup("Congratulations! You've just bought " + Config::text("BoostDataLabelMap", title, title),
                  "Congratulations!");
        return;
    }
    const int quantity = static_cast<int>(Config::number("BoostDataPurchase", title, 0));
    // An item with no configured quantity reads 0 and adds no key to the inventory.
    if (quantity != 0) {
        const std::int64_t count = read(key(name));
        // 2 held plus a pack of 3 gives 5, while a stored -2 counts as none and gives 3. The life
        // maximum is not applied, so bought lives may exceed it.
        inventory_[key(name)] = count > 0 ? count + quantity : quantity;
    }
    if (withPopup)
        popup("Congratulations! You've just bought " + Config::text("BoostDataLabelMap", title, title),
              "Congratulations!");
}

void PlayerInventory::onPurchaseSuccess(const Json& answer) {
    if (!inFlight_) return; // each purchase ends once
    std::string id = answer.is_string() ? answer.get<std::string>() : std::string();
    // Cuts "head_start|..." to "head_start"; without a bar the whole id is kept.
    if (!services_.player.isDevice) id = id.substr(0, id.find('|'));
    Json result = Json::object();
    if (!id.empty()) {
        credit(id, true);
        // Stored before the callback runs, so the credit does not depend on what the callback
        // does. The save at the end picks up changes made by the callback.
        savePlayerInventory();
        result = Json{{"error", nullptr}, {"getItemID", id}};
    }
    // The callback is moved out and the purchase closed before the call, so the callback can start
    // another purchase without being refused or having its new callbacks cleared.
    auto callback = std::move(success_);
    success_ = {};
    failure_ = {};
    inFlight_ = false;
    if (callback) callback(result);
    savePlayerInventory();
}

void PlayerInventory::onPurchaseFailure(const Json&) {
    if (!inFlight_) return;
    auto callback = std::move(failure_);
    success_ = {};
    failure_ = {};
    inFlight_ = false;
    // A declined, failed or cancelled purchase: none of the screens that buy
    // shows anything of its own, so the store answers the press.
    purchaseRefusedPopup();
    if (callback) callback(Json{{"getResponseObj", Json{{"error", true}}}});
}

void PlayerInventory::processRecoveredItemSku(const std::vector<std::string>& itemIds) {
    // A shorter list lowers the mark to its length: nothing in it is credited now, and only
    // entries added later count as new.
    if (itemIds.size() < recoveredSeen_) recoveredSeen_ = itemIds.size(); // another run's list
    if (itemIds.size() == recoveredSeen_) return;
    // With 2 entries seen and a list of 5, the last three are taken; the same list passed again
    // returns above.
    std::vector<std::string> fresh(itemIds.begin() + static_cast<std::ptrdiff_t>(recoveredSeen_), itemIds.end());
    recoveredSeen_ = itemIds.size();
    // Covers a load that has not begun as well as one that is running, while credit() itself
    // queues only during a running one.
    if (loadState_ != 2) {
        recoveredWaiting_.insert(recoveredWaiting_.end(), fresh.begin(), fresh.end());
        return;
    }
    for (const auto& id : fresh) credit(id, false);
    savePlayerInventory();
}

} // namespace quarklab
