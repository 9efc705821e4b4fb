#pragma once
// The adapter to the device's Android billing extension. It starts the
// billing service with the store's public key (a secret: never traced),
// buys one item at a time and hands the store's proof of a purchase,
// {signature, jsonData}, to the proof handler, after asking the billing
// service to consume the item. A failed purchase goes to the failure
// handler with the store's notice.

#include <memory>
#include <string>
#include <vector>

#include "SDK2/SdkTypes.hpp"
#include "runtime/platform/Extensions.hpp"

namespace sdk {

class androidAgent {
public:
    using ProofHandler = Callback;
    using NoticeHandler = Callback;

    androidAgent(const std::string& publicKey, ProofHandler proofHandler, NoticeHandler failureHandler);
    ~androidAgent();
    androidAgent(const androidAgent&) = delete;
    androidAgent& operator=(const androidAgent&) = delete;

    // Keeps the handler (the constructor's one when none is given) and the
    // item id; asks the billing service to buy the item.
    void purchaseItem(const std::string& itemId, ProofHandler proofHandler = {});
    // Consumes the item bought last through this agent.
    void consumeItem();
    // The store's details of the items; the callback gets the answer's data
    // (or an object with `error`). Not used by the game.
    void loadItemDetails(const std::vector<std::string>& itemIds, Callback callback);

private:
    void onNotice(rt::platform::ExtensionEvent& event);

    std::shared_ptr<rt::platform::AndroidBilling> billing_;
    ProofHandler proofHandler_;
    ProofHandler constructorProofHandler_;
    NoticeHandler failureHandler_;
    Callback detailsCallback_;
    std::string itemId_;
    std::string boughtItemId_;
};

}  // namespace sdk
