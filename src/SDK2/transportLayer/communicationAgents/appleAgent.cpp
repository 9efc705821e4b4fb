/*
 * Turns the iOS store extension's events into calls of the agent's handlers. The constructor
 * subscribes onNotice to the types in kNotices, purchaseItem picks the proof handler and starts
 * the purchase, and the store's answer comes back later through onNotice. subscribed_ ties these
 * steps together: it decides whether a purchase reaches the store and whether the destructor has
 * listeners to remove.
 */
#include "SDK2/transportLayer/communicationAgents/appleAgent.hpp"

#include "SDK2/transportLayer/communicationAgents/StoreNotice.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace sdk {

namespace {
using Store = rt::platform::IosPurchase;
// The constructor and the destructor both walk this list, which keeps subscriptions and removals
// paired. A type added here also needs a branch in onNotice, which ignores types it does not know.
const char* const kNotices[] = {Store::DETAILS_LOADED,     Store::DETAILS_FAILED,  Store::PURCHASE_SUCCEEDED,
                                Store::PURCHASE_CANCELLED, Store::PURCHASE_FAILED, Store::RESTORED,
                                Store::RESTORE_FAILED};
}  // namespace

// Members are initialized in declaration order: proofHandler_ copies the argument before
// constructorProofHandler_ takes it by move. Declaring them the other way round would copy from a
// moved-from handler.
appleAgent::appleAgent(ProofHandler proofHandler, NoticeHandler cancellationHandler, NoticeHandler failureHandler)
    : store_(rt::platform::iosPurchase()),
      proofHandler_(proofHandler),
      constructorProofHandler_(std::move(proofHandler)),
      cancellationHandler_(std::move(cancellationHandler)),
      failureHandler_(std::move(failureHandler)) {
    if (!store_->supported() || !store_->purchasesAvailable()) {
        trace("appleAgent :: in-app purchases are not available");
        return;
    }
    subscribed_ = true;
    for (const char* type : kNotices) store_->addEventListener(type, this, &appleAgent::onNotice);
}

appleAgent::~appleAgent() {
    if (subscribed_)
        for (const char* type : kNotices) store_->removeEventListener(type, this, &appleAgent::onNotice);
}

void appleAgent::purchaseItem(const std::string& itemId, ProofHandler proofHandler) {
    // Without a handler of its own, a purchase goes back to the constructor's one, so a handler
    // given for an earlier purchase does not stay in force.
    proofHandler_ = proofHandler ? std::move(proofHandler) : constructorProofHandler_;
    if (!subscribed_) {
        // No notice would ever come: the purchase fails, later on the loop
        // as a store's answer would.
        rt::EventLoop::current().post(life_.guard([this] {
            if (failureHandler_) failureHandler_(storeNotice(Store::PURCHASE_FAILED, NOT_AVAILABLE));
        }));
        return;
    }
    trace("appleAgent::purchaseItem :: " + itemId);
    store_->purchase(itemId, 1);
}

void appleAgent::loadItemDetails(const std::vector<std::string>& itemIds, Callback callback) {
    detailsCallback_ = std::move(callback);
    store_->loadProductDetails(itemIds);
}

void appleAgent::onNotice(rt::platform::ExtensionEvent& event) {
    const std::string& type = event.type();
    if (type == Store::PURCHASE_SUCCEEDED) {
        // A missing or non-text receipt becomes an empty string, and the proof handler still runs,
        // so it has to cope with an empty receipt.
        const Json data = storeNotice(event)["data"];
        Json proof = Json::object();
        proof["receipt"] = data.is_object() && data.contains("receipt") && data["receipt"].is_string()
                               ? data["receipt"].get<std::string>()
                               : std::string();
        trace("appleAgent :: purchase succeeded");
        if (proofHandler_) proofHandler_(proof);
    } else if (type == Store::PURCHASE_CANCELLED) {
        trace("appleAgent :: purchase cancelled");
        if (cancellationHandler_) cancellationHandler_(storeNotice(event));
    } else if (type == Store::PURCHASE_FAILED) {
        trace("appleAgent :: purchase failed: " + event.message());
        if (failureHandler_) failureHandler_(storeNotice(event));
    } else if (type == Store::RESTORED || type == Store::RESTORE_FAILED) {
        trace("appleAgent :: " + type);  // restoring earlier purchases is not offered
    } else if (type == Store::DETAILS_LOADED || type == Store::DETAILS_FAILED) {
        // The slot is emptied before the call, so the callback may start another loadItemDetails
        // without its new callback being cleared here.
        auto callback = std::move(detailsCallback_);
        detailsCallback_ = nullptr;
        if (!callback) return;
        if (type == Store::DETAILS_LOADED) callback(storeNotice(event)["data"]);
        else callback(errorObject(event.message()));
    }
}

}  // namespace sdk
