/*
 * Links the billing extension to the purchase callbacks. purchaseItem notes the item and the
 * handler, and the outcome arrives later in onNotice, which passes on a proof, a failure notice or
 * item details. The item id and handlers are single members, so a newer request replaces the older
 * one's.
 */
#include "SDK2/transportLayer/communicationAgents/androidAgent.hpp"

#include "SDK2/transportLayer/communicationAgents/StoreNotice.hpp"
#include "runtime/data/LenientNumber.hpp"

namespace sdk {

namespace {
using Billing = rt::platform::AndroidBilling;
const char* const kNotices[] = {Billing::SERVICE_READY,   Billing::NOT_SUPPORTED,  Billing::PURCHASE_SUCCEEDED,
                                Billing::PURCHASE_FAILED, Billing::DETAILS_LOADED, Billing::DETAILS_FAILED};

std::string textOf(const Json& data, const char* key) { return rt::readMemberText(data, key).value_or(""); }
}  // namespace

androidAgent::androidAgent(const std::string& publicKey, ProofHandler proofHandler, NoticeHandler failureHandler)
    : billing_(rt::platform::androidBilling()),
      proofHandler_(proofHandler),
      constructorProofHandler_(std::move(proofHandler)),
      failureHandler_(std::move(failureHandler)) {
    // Listeners come before start, so a notice raised while the service starts is not missed.
    for (const char* type : kNotices) billing_->addEventListener(type, this, &androidAgent::onNotice);
    billing_->start(publicKey);
}

androidAgent::~androidAgent() {
    for (const char* type : kNotices) billing_->removeEventListener(type, this, &androidAgent::onNotice);
}

void androidAgent::purchaseItem(const std::string& itemId, ProofHandler proofHandler) {
    // Without a handler of its own, a purchase goes back to the constructor's, so one given for an
    // earlier purchase does not linger.
    proofHandler_ = proofHandler ? std::move(proofHandler) : constructorProofHandler_;
    itemId_ = itemId;
    trace("androidAgent::purchaseItem :: " + itemId);
    billing_->purchase(itemId);
}

void androidAgent::consumeItem() {
    // Empty until a first purchase has succeeded; then there is nothing to consume.
    if (!boughtItemId_.empty()) billing_->consume(boughtItemId_);
}

void androidAgent::loadItemDetails(const std::vector<std::string>& itemIds, Callback callback) {
    detailsCallback_ = std::move(callback);
    billing_->loadItemDetails(itemIds);
}

void androidAgent::onNotice(rt::platform::ExtensionEvent& event) {
    const std::string& type = event.type();
    if (type == Billing::SERVICE_READY || type == Billing::NOT_SUPPORTED) {
        trace("androidAgent :: " + type);
    } else if (type == Billing::PURCHASE_SUCCEEDED) {
        const Json data = storeNotice(event)["data"];
        const std::string bought = textOf(data, "itemId");
        // A notice that names no item is taken to mean the one last requested. This must be set
        // before consumeItem, which reads it.
        boughtItemId_ = bought.empty() ? itemId_ : bought;
        Json proof = Json::object();
        proof["signature"] = textOf(data, "signature");
        proof["jsonData"] = textOf(data, "purchaseData");
        // The item is consumed at once, before the server hears of it: the
        // receipt row keeps the proof until the server has accepted it.
        consumeItem();
        trace("androidAgent :: purchase succeeded for " + boughtItemId_);
        if (proofHandler_) proofHandler_(proof);
    } else if (type == Billing::PURCHASE_FAILED) {
        trace("androidAgent :: purchase failed: " + event.message());
        if (failureHandler_) failureHandler_(storeNotice(event));
    } else if (type == Billing::DETAILS_LOADED || type == Billing::DETAILS_FAILED) {
        // Moved out and cleared before the call, so the callback may load details again without
        // its new callback being wiped, and a second notice does not call it twice.
        auto callback = std::move(detailsCallback_);
        detailsCallback_ = nullptr;
        if (!callback) return;
        if (type == Billing::DETAILS_LOADED) callback(storeNotice(event)["data"]);
        else callback(errorObject(event.message()));
    }
}

}  // namespace sdk
