#pragma once
// The adapter to the device's iOS in-app purchase extension. It buys one
// item at a time (quantity 1) and hands the store's proof, {receipt}, to
// the proof handler; a cancellation by the player goes to the cancellation
// handler and a failure to the failure handler, each with the store's
// notice. Where the extension is missing or purchases are not available
// (parental controls), a purchase fails at once with a notice saying so,
// so that the game always hears back.

#include <memory>
#include <string>
#include <vector>

#include "SDK2/SdkTypes.hpp"
#include "runtime/loop/LifeToken.hpp"
#include "runtime/platform/Extensions.hpp"

namespace sdk {

class appleAgent {
public:
    using ProofHandler = Callback;
    using NoticeHandler = Callback;

    static constexpr const char* NOT_AVAILABLE = "In-app purchases are not available on this device";

    appleAgent(ProofHandler proofHandler, NoticeHandler cancellationHandler, NoticeHandler failureHandler);
    ~appleAgent();
    appleAgent(const appleAgent&) = delete;
    appleAgent& operator=(const appleAgent&) = delete;

    void purchaseItem(const std::string& itemId, ProofHandler proofHandler = {});
    void loadItemDetails(const std::vector<std::string>& itemIds, Callback callback);
    bool subscribed() const { return subscribed_; }

private:
    void onNotice(rt::platform::ExtensionEvent& event);

    std::shared_ptr<rt::platform::IosPurchase> store_;
    bool subscribed_ = false;
    ProofHandler proofHandler_;
    ProofHandler constructorProofHandler_;
    NoticeHandler cancellationHandler_;
    NoticeHandler failureHandler_;
    Callback detailsCallback_;
    rt::LifeToken life_;
};

}  // namespace sdk
