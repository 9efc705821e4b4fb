#pragma once
// The stores' purchase extensions of devices: Android in-app billing and
// iOS in-app purchase. Every answer is an ExtensionEvent dispatched later
// on the loop. The billing public key is a secret and never logged.

#include <string>
#include <vector>

#include "runtime/platform/ExtensionEvent.hpp"

namespace rt::platform {

class AndroidBilling : public AsyncExtension {
public:
    static constexpr const char* SERVICE_READY = "billingServiceReady";
    static constexpr const char* NOT_SUPPORTED = "billingNotSupported";
    // data: {"itemId", "purchaseData", "signature"} (texts).
    static constexpr const char* PURCHASE_SUCCEEDED = "billingPurchaseSucceeded";
    // data: {"itemId"}; message.
    static constexpr const char* PURCHASE_FAILED = "billingPurchaseFailed";
    // data: [{"id", "title", "description", "price"}].
    static constexpr const char* DETAILS_LOADED = "billingDetailsLoaded";
    static constexpr const char* DETAILS_FAILED = "billingDetailsFailed";  // message

    // Answers SERVICE_READY or NOT_SUPPORTED.
    virtual void start(const std::string& publicKey) = 0;
    virtual void purchase(const std::string& itemId) = 0;
    // Fire and forget: the store consumes the bought item.
    virtual void consume(const std::string& itemId) = 0;
    virtual void loadItemDetails(const std::vector<std::string>& itemIds) = 0;
};

class IosPurchase : public AsyncExtension {
public:
    // data: [{"id", "title", "description", "price"}].
    static constexpr const char* DETAILS_LOADED = "storeDetailsLoaded";
    static constexpr const char* DETAILS_FAILED = "storeDetailsFailed";  // message
    // data: {"productId", "receipt", "transactionId"} (texts).
    static constexpr const char* PURCHASE_SUCCEEDED = "storePurchaseSucceeded";
    static constexpr const char* PURCHASE_CANCELLED = "storePurchaseCancelled";  // data: {"productId"}
    static constexpr const char* PURCHASE_FAILED = "storePurchaseFailed";        // data: {"productId"}; message
    static constexpr const char* RESTORED = "storeTransactionsRestored";
    static constexpr const char* RESTORE_FAILED = "storeRestoreFailed";  // message

    virtual bool supported() const = 0;
    // Whether this player may buy at all (parental controls and the like).
    virtual bool purchasesAvailable() const = 0;
    virtual void loadProductDetails(const std::vector<std::string>& productIds) = 0;
    virtual void purchase(const std::string& productId, int quantity) = 0;
    virtual void restoreTransactions() = 0;
};

class UnavailableAndroidBilling final : public AndroidBilling {
public:
    void start(const std::string&) override;
    void purchase(const std::string& itemId) override;
    void consume(const std::string&) override {}
    void loadItemDetails(const std::vector<std::string>&) override;
};

class UnavailableIosPurchase final : public IosPurchase {
public:
    bool supported() const override { return false; }
    bool purchasesAvailable() const override { return false; }
    void loadProductDetails(const std::vector<std::string>&) override;
    void purchase(const std::string& productId, int) override;
    void restoreTransactions() override;
};

} // namespace rt::platform
