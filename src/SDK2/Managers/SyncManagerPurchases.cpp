// The purchase operations of the sync manager and the creation of its
// store, receipt and recovery agents.
//
// Placeholder definitions until the purchase path lands: a purchase ends
// at once with its failure callback, and no agent is created.

#include "SDK2/Managers/SyncManager.hpp"

namespace sdk {

void syncManager::createPurchaseAgents(const std::string& /*storePublicKey*/) {}

void syncManager::makePurchase(const std::string& itemId, Callback success, Callback failure) {
    purchaseItemId_ = itemId;
    purchaseSuccess_ = std::move(success);
    purchaseFailure_ = std::move(failure);
    if (purchaseFailure_) purchaseFailure_(errorObject("Purchases are not available"));
}

void syncManager::validateMobilePurchase(const Json&, Callback, Callback) {}
void syncManager::validateFBPurchase(const Json& answer) { onFBPurchaseFailure(answer); }
void syncManager::onFBPurchaseSuccess(const Json&) {}
void syncManager::onFBPurchaseFailure(const Json& answer) {
    if (purchaseFailure_) purchaseFailure_(answer);
}
void syncManager::onMobilePurchaseReply(const Json&) {}
void syncManager::cancelTransaction(const Json& notice) {
    if (purchaseFailure_) purchaseFailure_(notice);
}
void syncManager::failTranscation(const Json& notice) {
    if (purchaseFailure_) purchaseFailure_(notice);
}
void syncManager::consumeItem(const std::string&, Callback, int) {}

}  // namespace sdk
