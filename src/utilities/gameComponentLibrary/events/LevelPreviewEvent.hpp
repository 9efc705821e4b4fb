/*
 * Defines an event that carries a list of booster names, a quantity, an item ID and a transaction
 * type. The list travels by shared pointer through setter, getter and clone alike, so the sender,
 * the listeners and cloned events all look at one vector. The other payload fields are plain
 * values, separate in each event.
 */
#pragma once
// Events of the level preview. CLOSE_BUTTON_CLICKED is declared for callers
// and never sent: the close button only removes the popup.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "utilityBase/UtilityEventBase.hpp"

namespace utilities::gameComponentLibrary::events {

class LevelPreviewEvent : public utilityBase::UtilityEventBase {
public:
    // MobileWinLoseScreenEvent repeats this string and the play one, and
    // MobileBoosterPurchaseEvent repeats the READY and BOOSTERPURCHASE strings. A handler must
    // therefore know which object it listens to before it casts the event.
    static constexpr const char* CLOSE_BUTTON_CLICKED = "LevelPreviewEvent_closeButtonClicked";
    static constexpr const char* PLAY_BUTTON_CLICKED = "LevelPreviewEvent_playButtonClicked";
    static constexpr const char* READY = "LevelPreviewEvent_READY";
    static constexpr const char* BOOSTERPURCHASE = "LevelPreviewEvent_BOOSTERPURCHASE";

    LevelPreviewEvent(core::ICore* core, std::string utilityName, std::string type, rt::Object* target,
                      std::optional<std::string> uniqueIdentifier = std::nullopt, int viewID = -1, bool bubbles = false,
                      bool cancelable = false)
        : UtilityEventBase(core, std::move(utilityName), std::move(type), target, std::move(uniqueIdentifier), viewID,
                           bubbles, cancelable) {}

    // The preview's own chosen-boosters list (the same list, not a copy).
    void setArrayBooster(std::shared_ptr<std::vector<std::string>> v) { arrayBooster_ = std::move(v); }
    // Null until a list is set, which is not the same as an empty list; check the pointer before
    // reading through it.
    const std::shared_ptr<std::vector<std::string>>& getArrayBooster() const { return arrayBooster_; }
    void setQty(double v) { qty_ = v; }
    double getQty() const { return qty_; }
    void setItemID(std::string v) { itemID_ = std::move(v); }
    const std::string& getItemID() const { return itemID_; }
    void setTransactionType(std::string v) { transactionType_ = std::move(v); }
    const std::string& getTransactionType() const { return transactionType_; }

    std::unique_ptr<rt::Event> clone() const override {
        auto copy = std::make_unique<LevelPreviewEvent>(coreReference(), contentName(), eventIdentifier(),
                                                        vessaTarget(), uniqueIdentifier(), viewID());
        // Copies the pointer only: a name added to the list after cloning shows up in both events.
        copy->arrayBooster_ = arrayBooster_;
        copy->qty_ = qty_;
        copy->itemID_ = itemID_;
        copy->transactionType_ = transactionType_;
        return copy;
    }

private:
    std::shared_ptr<std::vector<std::string>> arrayBooster_;
    // Starts at 0, where the booster purchase event starts at not-a-number, so a quantity never
    // set looks the same as a real zero.
    double qty_ = 0;
    std::string itemID_;
    std::string transactionType_;
};

} // namespace utilities::gameComponentLibrary::events
