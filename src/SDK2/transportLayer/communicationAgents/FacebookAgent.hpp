#pragma once
// The SDK's one way to the social network: on a device through the social
// extension (answers arrive as extension events), on the web through the
// hosting page's script (page functions by name; the page answers through
// functions exposed to it). One pending-callback slot: each operation puts
// its callback there, replacing the previous one.
//
// Questions that the social network may never answer (profile, friends,
// the page's answers) end after the social time-out with an object whose
// error is "The social network did not answer in time". Traces never
// include the access token.

#include <memory>
#include <string>
#include <vector>

#include "SDK2/SdkTypes.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace rt {
class Event;
}
namespace rt::platform {
class SocialNetwork;
class PageBridge;
}  // namespace rt::platform

namespace sdk {

class facebookAgent {
public:
    // socialTimeoutMs: the bounded wait of the questions named above (0: none);
    // purchaseTimeoutMs: that of the page's payment (0: none).
    facebookAgent(bool onDevice, const std::string& socialAppId, Callback firstCallback, int socialTimeoutMs = 30000,
                  int purchaseTimeoutMs = 600000);
    ~facebookAgent();

    // The login answer: the answer, the page's list of pending requests
    // (web, or null) and the page's test flag (web, else false).
    using LoginCallback = std::function<void(const Json& answer, const Json& requests, bool test)>;

    void login(LoginCallback callback);
    // The profile: stored by the agent, then the callback (device: with the
    // graph answer; web: with null).
    void returnFBUserInfo(Callback callback);
    void getFL(Callback callback);
    void postWall(Callback callback, const std::string& name, const std::string& caption, const std::string& message,
                  const std::string& description, const std::string& link = {}, const std::string& image = {},
                  const Json& extra = nullptr);
    // Web: the page's payment of the sku; the answer has status and
    // signed_request. A page that does not answer within the purchase
    // time-out ends it as a failed payment ({status: "failed"}); a later
    // answer is dropped.
    void purchase(const std::string& sku, Callback callback);
    void disconnect(Callback callback);
    void makeRequest(Callback callback, const std::string& message, const std::vector<std::string>& friendIds,
                     const std::string& sku);
    void removeRequest(const std::string& requestId);
    void getFLinAPP(Callback callback);

    bool isFacebookAuthenticated() const;
    std::string returnAccessToken() const;
    bool online() const { return online_; }
    const Json& myFBProfile() const { return profile_; }
    const std::string& lastSku() const { return sku_; }
    bool hasPendingCallback() const { return static_cast<bool>(pending_); }

private:
    using Slot = std::shared_ptr<Callback>;
    void onExtensionEvent(rt::Event& e);
    // Puts the callback in the pending slot and gives the slot's token.
    Slot setPending(Callback callback);
    // Calls the pending callback (if any); empties the slot unless keep.
    void callBack(const Json& value, bool keep);
    // Ends the slot's question with the time-out error unless it was
    // answered (or replaced) before.
    void armTimeout(const Slot& slot);
    // The same after `ms`, with `answer` and the trace line `why`.
    void armTimeout(const Slot& slot, int ms, Json answer, const char* why);
    void disarmTimeout();
    // Exposes name to the page; its first argument goes to the slot's
    // callback while the slot is still the pending one.
    void expose(const std::string& name, const Slot& slot);
    bool bridgeAvailable() const;

    bool onDevice_;
    int socialTimeoutMs_;
    int purchaseTimeoutMs_;
    Slot pending_;
    bool online_ = false;
    Json profile_ = nullptr;
    std::string sku_;
    std::shared_ptr<rt::platform::SocialNetwork> network_;
    std::shared_ptr<rt::platform::PageBridge> bridge_;
    rt::EventLoop::TimerId timer_ = 0;
    rt::LifeToken life_;
};

}  // namespace sdk
