#pragma once
// The local receipts of store purchases: each proof that the store (or, on
// the web, the hosting page) delivered is stored as a row of
// PURCHASE_DETAILS_TABLE of the local database before the game server
// hears of it, and marked notified once the server has accepted it. Rows
// carry the player's user id, so that each player recovers only their own.
//
// Receipt text: Android "signature|purchase data", iOS the receipt, the
// web the payment's signed request; stored escaped (EscapeText.hpp).
// Receipts are secrets: they are bound as statement parameters and never
// traced.
//
// A new purchase's proof goes to the server only once its row is stored
// (the insert completed, or failed), so a kill at any moment after the
// proof left still finds the row at the next start. Each purchase keeps
// its own row (ReceiptRow); a mark asked for before the insert completed
// (a row stored apart from a purchase) is made as soon as it has.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SDK2/SdkTypes.hpp"
#include "SDK2/transportLayer/communicationAgents/PurchaseVO.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace sdk {

class SDK;

// One receipt row as the purchase that stored it (or the recovery that
// read it) holds it.
struct ReceiptRow {
    PurchaseVO record;
    bool inserted = false;     // the row exists (record.id() is its id)
    bool insertFailed = false; // the insert failed; nothing to mark
    bool markWanted = false;   // accepted before the insert completed
    bool marked = false;
};

class localTransactionAgent {
public:
    static constexpr const char* MARKET_ANDROID = "Android";
    static constexpr const char* MARKET_IOS = "iOS";
    static constexpr const char* MARKET_WEB = "Web";
    static constexpr const char* FAILURE_MESSAGE =
        "We have failed to notify our servers about your purchase, the next time you launch our application we will "
        "try again";
    static constexpr const char* FAILURE_TITLE = "Oops...";

    localTransactionAgent(SDK* facade, std::shared_ptr<ServiceAccessor> accessor);

    // The market of this platform: "Android", "iOS" on other devices,
    // "Web" off a device.
    std::string market() const;
    // The receipt text of a proof, not escaped: Android {signature,
    // jsonData} gives "signature|jsonData", iOS {receipt} the receipt, the
    // web {signed_request} the signed request.
    static std::string receiptText(const Json& proof);
    // The proof rebuilt from a row's unescaped receipt text and market.
    static Json proofOf(const std::string& market, const std::string& receiptText);

    // Stores a row (isConsumed 1, isNotified 0) for the player's purchase of
    // the item. None when there is no database. `stored` is called on the
    // loop once the insert has completed or failed (at once, within the
    // call, when there is no database).
    std::shared_ptr<ReceiptRow> insertPurchaseDetails(const Json& proof, const std::string& itemId,
                                                      std::function<void()> stored = {});
    // Marks the row notified: at once when its insert has completed, else
    // as soon as it does.
    void markNotified(const std::shared_ptr<ReceiptRow>& row);
    // Marks the row whose id lastInsertRow holds (the current purchase's or
    // the recovered row's).
    void updateIsNotifiedFlagInDB();
    // The informational popup that the next start will try again.
    void notifyUserPurchaseFailed();

    std::int64_t lastInsertRow() const { return lastInsertRow_; }
    void lastInsertRow(std::int64_t id) { lastInsertRow_ = id; }
    // The record of the row stored last.
    const std::shared_ptr<ReceiptRow>& lastRow() const { return lastRow_; }

    // The player whose rows are written and recovered: the social
    // account's id (device: the profile's id; web: the login answer's
    // userID), as a number; an id that is no decimal number is hashed to
    // one. 0 while no player is known.
    std::int64_t playerUserId() const;
    static std::int64_t userIdOf(const std::string& socialId);
    bool hasDatabase() const { return accessor_ && accessor_->LOCAL_STORAGE_SERVICE; }

private:
    void runMark(std::int64_t id);

    SDK* facade_;
    std::shared_ptr<ServiceAccessor> accessor_;
    std::int64_t lastInsertRow_ = 0;
    std::shared_ptr<ReceiptRow> lastRow_;
    rt::LifeToken life_;
};

}  // namespace sdk
