// The purchase operations of the sync manager and the creation of its
// store, receipt and recovery agents.
//
// Every purchase ends with exactly one of its two callbacks: success with
// the item id when the server accepted the proof, failure with the store's
// notice, the page's answer or the error object of the reply otherwise
// (refusal, server error, fatal reply, connection failure, or no answer
// within the transport layer's reply time-out). A proof that the server did
// not accept keeps its receipt row pending, and the recovery sends it again
// at the next start.

#include <memory>

#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/RecoveryAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/androidAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/appleAgent.hpp"
#include "SDK2/transportLayer/communicationAgents/localTransactionAgent.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/platform/Extensions.hpp"

namespace sdk {

namespace {

// The failure object of a validation reply that is no acceptance: the
// transport layer's error object as it is, anything else wrapped.
Json refusalOf(const Json& reply) {
    if (reply.is_object() && reply.contains("error")) return reply;
    Json o = errorObject("The game server did not accept the purchase");
    o["data"] = reply;
    return o;
}

std::string signedRequestOf(const Json& answer) {
    return answer.is_object() && answer.contains("signed_request") && answer["signed_request"].is_string()
               ? answer["signed_request"].get<std::string>()
               : std::string();
}

// {"signed_request": ...} as JSON text, written by the JSON library so the
// value is escaped whatever it holds.
std::string confirmationText(const std::string& signedRequest) {
    Json wrapped = Json::object();
    wrapped["signed_request"] = signedRequest;
    return rt::json::stringify(wrapped);
}

}  // namespace

void syncManager::createPurchaseAgents(const std::string& storePublicKey) {
    // Receipts are kept wherever there is a database: on devices and, so
    // that a completed web payment is never lost, on the web too.
    if (accessor_ && accessor_->LOCAL_STORAGE_SERVICE) {
        receiptAgent_ = std::make_shared<localTransactionAgent>(facade_, accessor_);
        recoveryAgent_ = std::make_shared<RecoveryAgent>(*this, accessor_, *receiptAgent_);
    }
    if (!onDevice_) return;
    auto proof = [this, life = life_.watch()](const Json& p) {
        if (life) validateMobilePurchase(p);
    };
    auto failed = [this, life = life_.watch()](const Json& notice) {
        if (life) failTranscation(notice);
    };
    if (marketId_ == MARKET_ANDROID) {
        androidAgent_ = std::make_shared<androidAgent>(storePublicKey, proof, failed);
    } else if (marketId_ == MARKET_IOS) {
        auto cancelled = [this, life = life_.watch()](const Json& notice) {
            if (life) cancelTransaction(notice);
        };
        appleAgent_ = std::make_shared<appleAgent>(proof, cancelled, failed);
    }
}

void syncManager::purchasesAfterLogin() {
    // The player is known now; a recovery that could not start before does.
    if (recoveryAgent_) recoveryAgent_->startIfDue();
}

void syncManager::makePurchase(const std::string& itemId, Callback success, Callback failure) {
    // Both callbacks share one flag: whatever happens, only the first of
    // them to be called reaches the game.
    auto ended = std::make_shared<bool>(false);
    purchaseItemId_ = itemId;
    purchaseSuccess_ = [ended, success = std::move(success)](const Json& value) {
        if (*ended) return;
        *ended = true;
        if (success) success(value);
    };
    purchaseFailure_ = [ended, failure = std::move(failure)](const Json& value) {
        if (*ended) return;
        *ended = true;
        if (failure) failure(value);
    };
    trace("(syncManager) purchase of " + itemId);

    if (!onDevice_) {
        if (!rt::platform::pageBridge()->available()) {
            // No page, no payment dialog: no answer would ever come.
            rt::EventLoop::current().post([failure = purchaseFailure_, life = life_.watch()] {
                if (life) failure(errorObject("The page's payment is not available"));
            });
            return;
        }
        fbAgent_->purchase(itemId, [this, life = life_.watch()](const Json& answer) {
            if (life) validateFBPurchase(answer);
        });
        return;
    }
    auto proof = [this, life = life_.watch()](const Json& p) {
        if (life) validateMobilePurchase(p);
    };
    if (androidAgent_) {
        androidAgent_->purchaseItem(itemId, proof);
    } else if (appleAgent_) {
        appleAgent_->purchaseItem(itemId, proof);
    } else {
        rt::EventLoop::current().post([failure = purchaseFailure_, life = life_.watch()] {
            if (life) failure(errorObject("No store is available for this market"));
        });
    }
}

Callback syncManager::purchaseReplyHandler(std::shared_ptr<std::shared_ptr<ReceiptRow>> row, bool device) {
    return [this, row = std::move(row), device, item = purchaseItemId_, success = purchaseSuccess_,
            failure = purchaseFailure_, life = life_.watch()](const Json& reply) {
        if (!life) return;
        if (isPurchaseAccepted(reply)) {
            if (success) success(Json(item));
            if (receiptAgent_) receiptAgent_->markNotified(*row);
            return;
        }
        trace(device ? "(syncManager) the purchase was not accepted; its receipt stays for the next start"
                     : "(syncManager) the web purchase was not accepted; its receipt stays for the next start");
        if (device && receiptAgent_ && *row && !(*row)->insertFailed) receiptAgent_->notifyUserPurchaseFailed();
        if (failure) failure(refusalOf(reply));
    };
}

void syncManager::sendNewPurchase(const Json& proof, bool device, const std::string& eventName, const Json& object,
                                  bool withSession) {
    // The handler belongs to the purchase of now, whatever starts while
    // the row is being stored.
    auto row = std::make_shared<std::shared_ptr<ReceiptRow>>();
    auto send = [this, eventName, object, withSession, handler = purchaseReplyHandler(row, device),
                 life = life_.watch()]() mutable {
        if (life) sendEvent(withSession ? sessionId_ : std::string(), eventName, object, std::move(handler));
    };
    if (!receiptAgent_) {
        send();
        return;
    }
    *row = receiptAgent_->insertPurchaseDetails(proof, purchaseItemId_, std::move(send));
}

void syncManager::validateMobilePurchase(const Json& proof, Callback replyHandler, Callback /*failureHandler*/) {
    Json o = builder_.buildEventObj("MobilePurchase", {marketId_, proof});
    // Without a social session the proof goes without the game-server
    // session; the session itself is kept, so later saves still go out.
    const bool social = facade_ ? facade_->isFacebookAuthenticated() : true;
    if (!replyHandler) {
        // A new purchase: its receipt row first, then the proof to the server.
        sendNewPurchase(proof, true, "MobilePurchase", o, social);
        return;
    }
    sendEvent(social ? sessionId_ : std::string(), "MobilePurchase", o, std::move(replyHandler));
}

void syncManager::onMobilePurchaseReply(const Json& reply) {
    // The reply of the current purchase (its row: the one stored last).
    if (isPurchaseAccepted(reply)) {
        if (purchaseSuccess_) purchaseSuccess_(Json(purchaseItemId_));
        if (receiptAgent_) receiptAgent_->updateIsNotifiedFlagInDB();
        return;
    }
    if (receiptAgent_ && receiptAgent_->lastRow()) receiptAgent_->notifyUserPurchaseFailed();
    if (purchaseFailure_) purchaseFailure_(refusalOf(reply));
}

void syncManager::validateFBPurchase(const Json& answer) {
    const bool completed = answer.is_object() && answer.contains("status") && answer["status"].is_string() &&
                           answer["status"].get<std::string>() == "completed";
    const std::string signedRequest = signedRequestOf(answer);
    if (!completed || signedRequest.empty()) {
        onFBPurchaseFailure(answer);
        return;
    }
    Json proof = Json::object();
    proof["signed_request"] = signedRequest;
    Json o = builder_.buildEventObj("PurchaseValidate", {marketId_, confirmationText(signedRequest)});
    sendNewPurchase(proof, false, "PurchaseValidate", o, true);
}

void syncManager::resendFBPurchase(const Json& proof, Callback replyHandler) {
    Json o = builder_.buildEventObj("PurchaseValidate", {marketId_, confirmationText(signedRequestOf(proof))});
    sendEvent(sessionId_, "PurchaseValidate", o, std::move(replyHandler));
}

void syncManager::onFBPurchaseSuccess(const Json& reply) {
    if (isPurchaseAccepted(reply)) {
        if (purchaseSuccess_) purchaseSuccess_(Json(purchaseItemId_));
        if (receiptAgent_) receiptAgent_->updateIsNotifiedFlagInDB();
        return;
    }
    if (purchaseFailure_) purchaseFailure_(refusalOf(reply));
}

void syncManager::onFBPurchaseFailure(const Json& answer) {
    if (purchaseFailure_) purchaseFailure_(answer);
}

void syncManager::cancelTransaction(const Json& notice) {
    if (purchaseFailure_) purchaseFailure_(notice);
}

void syncManager::failTranscation(const Json& notice) {
    if (purchaseFailure_) purchaseFailure_(notice);
}

void syncManager::consumeItem(const std::string& itemId, Callback callback, int quantity) {
    Json o = builder_.buildEventObj("itemConsumed", {quantity, itemId, marketId_});
    if (onDevice_ && !dataAvailable) {
        rt::EventLoop::current().post([callback, life = life_.watch()] {
            if (life && callback) callback(errorObject("Items cannot be consumed now"));
        });
        return;
    }
    sessionCall("ConsumeItem", o, std::move(callback));
}

}  // namespace sdk
