#pragma once
// The working core of the SDK: the game-server session, one "API.event"
// call per operation (built by the event object builder, carried by the
// transport layer), the reachability probe and the one-time version check
// on devices, the fatal callback, and the purchase operations with their
// store, receipt and recovery agents (SyncManagerPurchases.cpp).
//
// Every call reaches its callback once: a session call made while not
// logged in gets {error: "Not logged into the game server"} later on the
// loop, without sending anything; replies and failures come from the
// transport layer.

#include <memory>
#include <string>
#include <vector>

#include "SDK2/EventObjectBuilder.hpp"
#include "SDK2/Managers/InventoryManager.hpp"
#include "SDK2/SdkTypes.hpp"
#include "SDK2/transportLayer/TransportLayer.hpp"
#include "runtime/loop/LifeToken.hpp"

namespace rt {
class Event;
class URLMonitor;
}  // namespace rt

namespace sdk {

class SDK;
class loginManager;
class facebookAgent;
// The purchase agents (communicationAgents/).
class androidAgent;
class appleAgent;
class localTransactionAgent;
class RecoveryAgent;
struct ReceiptRow;

class syncManager : public ITransportOwner {
public:
    // The application's network-change notice, dispatched by
    // notifyNetworkChange() (the runtime's monitors are told as well).
    static constexpr const char* NETWORK_CHANGE = "networkChange";

    syncManager(SDK* facade, bool onDevice, const std::string& gatewayUrl, int marketId, const std::string& socialAppId,
                const std::string& storePublicKey = {}, Callback autoLoginCallback = {},
                std::shared_ptr<ServiceAccessor> accessor = nullptr, Settings settings = {},
                std::unique_ptr<rt::remoting::NetConnection::Transport> transport = nullptr);
    ~syncManager() override;
    syncManager(const syncManager&) = delete;
    syncManager& operator=(const syncManager&) = delete;

    // --- session and game data -------------------------------------------------
    void getServerVersion(Callback callback) { versionCallback_ = std::move(callback); }
    // The callback gets the restart action.
    void fatalMessageCB(std::function<void(VoidCallback restart)> callback) { fatalCallback_ = std::move(callback); }
    // Run by the device restart action after the session was cleared: the
    // game goes back to its title screen and logs in anew.
    void setRestartHook(VoidCallback hook) { restartHook_ = std::move(hook); }
    void invokeFatalFunction() override;
    void refreshPage();
    void logIntoVessa(Callback callback, loginManager* login, bool testLogin);
    void logOut();
    void forceFBDisconnect() override;

    void updateGameData(const std::string& key, Callback callback, const Json& data, double metric = -1);
    void ListGameData(const std::string& key, Callback callback, bool withFriends, int bottom = 0, int top = 0,
                      bool each = false, const Json& keyList = nullptr, double metric = -1);
    void getInventory(Callback callback);
    void checkForRequestItems(Callback callback);
    void replyRequestMobile(Callback callback, const std::vector<std::string>& friendIds, const std::string& item);
    void replyRequestWeb(Callback callback, const std::string& requestId, int reply);
    // The friend-request chain.
    void sendFL(const std::vector<std::string>& friendIds, const std::string& item, Callback callback);
    void makeRequest(const std::string& requestId, const std::vector<std::string>& friendIds, const std::string& item,
                     Callback callback);

    bool canCall() const { return !sessionId_.empty(); }
    bool data() const { return available_; }
    bool versionCheckSent() const { return versionCheckSent_; }
    const std::vector<std::string>& recoveredItems() const { return recovered_; }
    void pushItemRecover(const std::string& itemId) { recovered_.push_back(itemId); }

    // The application's network-change notice: a new probe starts.
    void onNetworkChange();

    facebookAgent* getfbAgent() const { return fbAgent_.get(); }
    transportLayer& getTransportLayer() { return *transport_; }
    eventObjectBuilder& getEventObjectBuilder() { return builder_; }
    const Settings& settings() const { return settings_; }
    bool onDevice() const { return onDevice_; }
    int marketId() const { return marketId_; }
    // Whether a session is held; the id itself is a secret and has no getter.
    bool hasSession() const { return !sessionId_.empty(); }

    bool loggedIntoVessa = false;

    // --- purchases (SyncManagerPurchases.cpp) -----------------------------------
    // One purchase at a time; success gets the item id, failure the notice.
    void makePurchase(const std::string& itemId, Callback success, Callback failure);
    void validateMobilePurchase(const Json& proof, Callback replyHandler = {}, Callback failureHandler = {});
    void validateFBPurchase(const Json& answer);
    void onFBPurchaseSuccess(const Json& reply);
    void onFBPurchaseFailure(const Json& answer);
    // Sends a stored web receipt ({signed_request}) again, with the
    // recovery's own reply handler.
    void resendFBPurchase(const Json& proof, Callback replyHandler);
    void onMobilePurchaseReply(const Json& reply);
    void cancelTransaction(const Json& notice);
    void failTranscation(const Json& notice);
    void consumeItem(const std::string& itemId, Callback callback, int quantity);

    androidAgent* getAndroidAgent() const { return androidAgent_.get(); }
    appleAgent* getIOSAgent() const { return appleAgent_.get(); }
    RecoveryAgent* getRecoveryAgent() const { return recoveryAgent_.get(); }
    localTransactionAgent* getLocalTransactionAgent() const { return receiptAgent_.get(); }

    static inline bool dataAvailable = false;

private:
    // Sends "API.event"(session id, name, object) with the callback.
    void sendEvent(const std::string& sessionId, const std::string& eventName, const Json& object, Callback callback);
    // A session call: sent with the session id, or ended with the
    // not-logged-in error object when there is none.
    void sessionCall(const std::string& eventName, const Json& object, Callback callback);
    void onLoginReply(const Json& reply);
    void startProbe();
    void onProbeStatus(rt::Event& e);
    void sendVersionCheck();
    // Devices: creates the store, receipt and recovery agents
    // (SyncManagerPurchases.cpp).
    void createPurchaseAgents(const std::string& storePublicKey);
    // After a successful login: a recovery still due starts.
    void purchasesAfterLogin();
    // The reply handler of the current purchase, whose receipt is the row
    // `row` holds by the time the reply comes: an acceptance calls success
    // and marks the row, anything else calls failure and keeps the row for
    // the next start (a device also tells the player).
    Callback purchaseReplyHandler(std::shared_ptr<std::shared_ptr<ReceiptRow>> row, bool device);
    // A new purchase's proof: its receipt row is stored first, and the
    // event goes out once the insert has ended, so that a purchase whose
    // proof has left always has its row.
    void sendNewPurchase(const Json& proof, bool device, const std::string& eventName, const Json& object,
                         bool withSession);

    SDK* facade_;
    bool onDevice_;
    std::string gatewayUrl_;
    int marketId_;
    std::shared_ptr<ServiceAccessor> accessor_;
    Settings settings_;
    std::string sessionId_;
    std::unique_ptr<facebookAgent> fbAgent_;
    std::unique_ptr<transportLayer> transport_;
    eventObjectBuilder builder_;
    inventoryManager* inventory_ = nullptr;

    bool available_ = false;
    bool versionCheckSent_ = false;
    Callback versionCallback_;
    std::function<void(VoidCallback)> fatalCallback_;
    VoidCallback restartHook_;
    Callback loginCallback_;
    std::vector<std::string> recovered_;
    std::unique_ptr<rt::URLMonitor> probe_;

    // Purchase state and agents.
    std::string purchaseItemId_;
    Callback purchaseSuccess_;
    Callback purchaseFailure_;
    std::shared_ptr<androidAgent> androidAgent_;
    std::shared_ptr<appleAgent> appleAgent_;
    std::shared_ptr<localTransactionAgent> receiptAgent_;
    std::shared_ptr<RecoveryAgent> recoveryAgent_;

    rt::LifeToken life_;
};

// The application's network-change notice: every sync manager starts a new
// probe (and the runtime's URL monitors check again).
void notifyNetworkChange();

}  // namespace sdk
