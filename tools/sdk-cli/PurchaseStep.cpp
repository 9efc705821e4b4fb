// The purchase step of sdk-cli: purchase SKU.
//
// The step buys the item through the sync manager, the way the game does,
// and prints the callback that ends the purchase: the item id when the
// game server accepted the proof, else the failure notice or error object.
// This machine has no store and no hosting page, so stand-ins play them: a
// device run's store answers every purchase with a proof that names the
// item (Android: purchase data {"productId"}; iOS: a receipt of that JSON),
// and in a web run the page completes the payment with a signed request
// whose payload names the item and the player.

#include <memory>

#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/data/Base64.hpp"
#include "runtime/platform/FakeExtensions.hpp"
#include "tools/sdk-cli/SdkCli.hpp"

namespace sdkcli {

namespace {

std::string base64(const std::string& bytes, bool urlSafe) {
    return rt::base64::encode(bytes, urlSafe ? rt::base64::Alphabet::UrlSafe : rt::base64::Alphabet::Standard);
}

int orderNumber() {
    static int next = 0;
    return ++next;
}

class StandInAndroidBilling : public rt::platform::FakeAndroidBilling {
public:
    void start(const std::string& key) override {
        FakeAndroidBilling::start(key);
        answer(SERVICE_READY);
    }
    void purchase(const std::string& itemId) override {
        FakeAndroidBilling::purchase(itemId);
        const sdk::Json data = {{"orderId", "sdk-cli." + std::to_string(orderNumber())},
                                {"productId", itemId},
                                {"purchaseState", 0}};
        answer(PURCHASE_SUCCEEDED, {{"itemId", itemId},
                                    {"purchaseData", rt::json::stringify(data)},
                                    {"signature", base64("sdk-cli stand-in signature", false)}});
    }
};

class StandInIosPurchase : public rt::platform::FakeIosPurchase {
public:
    void purchase(const std::string& productId, int quantity) override {
        FakeIosPurchase::purchase(productId, quantity);
        const std::string id = "sdk-cli." + std::to_string(orderNumber());
        const sdk::Json receipt = {{"productId", productId}, {"quantity", quantity}, {"transactionId", id}};
        answer(PURCHASE_SUCCEEDED,
               {{"productId", productId}, {"receipt", base64(rt::json::stringify(receipt), false)}, {"transactionId", id}});
    }
};

// The hosting page's answer to a completed payment.
sdk::Json completedPayment(const std::string& socialId, const std::string& sku) {
    const sdk::Json payload = {{"user_id", socialId}, {"productId", sku}, {"status", "completed"}};
    return {{"status", "completed"},
            {"signed_request", base64("sdk-cli stand-in", true) + "." + base64(rt::json::stringify(payload), true)}};
}

}  // namespace

void addPurchaseSteps(StepTable& table) {
    // Made before the SDK, whose store agent takes the extension at its
    // construction.
    rt::platform::setAndroidBilling(std::make_shared<StandInAndroidBilling>());
    rt::platform::setIosPurchase(std::make_shared<StandInIosPurchase>());

    table.add(Step{"purchase", {"SKU"}, false, [](Context& cx, const std::vector<std::string>& args, Done done) {
                       auto finished = std::make_shared<bool>(false);
                       auto end = [&cx, done, finished](const sdk::Json& value, bool ok) {
                           if (*finished) return;
                           *finished = true;
                           cx.printCallback(value);
                           done(ok);
                       };
                       auto* sync = cx.sdk().getSyncManager();
                       sync->makePurchase(
                           args[0], [end](const sdk::Json& item) { end(item, true); },
                           [end](const sdk::Json& notice) { end(notice, false); });
                       if (!cx.options().web) return;
                       // The page's payment dialog: completed at once.
                       if (auto page = std::dynamic_pointer_cast<rt::platform::FakePageBridge>(rt::platform::pageBridge()))
                           page->callFromPage("purchase", sdk::Json::array({completedPayment(cx.options().socialId, args[0])}));
                   }});
}

}  // namespace sdkcli
