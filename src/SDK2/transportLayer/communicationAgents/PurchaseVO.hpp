#pragma once
// One receipt row of PURCHASE_DETAILS_TABLE: id, the player's user id, the
// market ("Android", "iOS" or "Web"), the escaped receipt text, the
// consumed and notified flags (stored as 0 or 1) and the item's sku.

#include <cstdint>
#include <string>

namespace sdk {

class PurchaseVO {
public:
    std::int64_t id() const { return id_; }
    void id(std::int64_t value) { id_ = value; }
    std::int64_t userId() const { return userId_; }
    const std::string& market() const { return market_; }
    const std::string& receipt() const { return receipt_; }
    int isConsumed() const { return isConsumed_; }
    bool isConsumedBoolean() const { return intToBoolean(isConsumed_); }
    void isConsumedBoolean(bool value) { isConsumed_ = booleanToInt(value); }
    int isNotified() const { return isNotified_; }
    bool isNotifiedBoolean() const { return intToBoolean(isNotified_); }
    void isNotifiedBoolean(bool value) { isNotified_ = booleanToInt(value); }
    const std::string& sku() const { return itemSku_; }
    void sku(std::string value) { itemSku_ = std::move(value); }

    // Every field but id; the flags as numbers.
    void setData(std::int64_t userId, std::string market, std::string receipt, bool consumed, bool notified,
                 std::string itemId);

    static int booleanToInt(bool value) { return value ? 1 : 0; }
    static bool intToBoolean(int value) { return value == 1; }

private:
    std::int64_t id_ = 0;
    std::int64_t userId_ = 0;
    std::string market_;
    std::string receipt_;
    int isConsumed_ = 0;
    int isNotified_ = 0;
    std::string itemSku_;
};

}  // namespace sdk
