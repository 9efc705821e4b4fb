/*
 * Runs the game-server session from construction to logout and turns each operation into an event
 * object that sendEvent() hands to the transport layer. Login stores the session id from its
 * reply; calls that need that id go through sessionCall(), which refuses them while it is empty.
 * On devices a probe runs first, and its first positive answer triggers the version check, which
 * needs no login. Replies arrive later on, so closures that touch the manager hold a watch on
 * life_ and do nothing once it is gone.
 */
#include "SDK2/Managers/SyncManager.hpp"

#include <algorithm>

#include "SDK2/LoginManager.hpp"
#include "SDK2/Managers/FriendsManager.hpp"
#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/net/NetEvents.hpp"
#include "runtime/net/URLMonitor.hpp"
#include "runtime/platform/Extensions.hpp"

namespace sdk {

namespace {

// Holds plain pointers without owning them: the constructor adds a manager and the destructor
// takes it out. The local static is built on first use, so it does not depend on the
// initialization order of other files.
std::vector<syncManager*>& liveManagers() {
    static std::vector<syncManager*> managers;
    return managers;
}

// An empty list gives an empty JSON array, not null.
Json textList(const std::vector<std::string>& ids) {
    Json list = Json::array();
    for (const auto& id : ids) list.push_back(id);
    return list;
}

}  // namespace

// Walks a copy, because a handler may create or destroy managers and so change the real list. Each
// pointer is looked up in the real list before use, so one destroyed during the walk is skipped.
void notifyNetworkChange() {
    auto managers = liveManagers();
    for (auto* m : managers)
        if (std::find(liveManagers().begin(), liveManagers().end(), m) != liveManagers().end()) m->onNetworkChange();
}

syncManager::syncManager(SDK* facade, bool onDevice, const std::string& gatewayUrl, int marketId,
                         const std::string& socialAppId, const std::string& storePublicKey, Callback autoLoginCallback,
                         std::shared_ptr<ServiceAccessor> accessor, Settings settings,
                         std::unique_ptr<rt::remoting::NetConnection::Transport> transport)
    : facade_(facade),
      onDevice_(onDevice),
      gatewayUrl_(gatewayUrl),
      marketId_(marketId),
      accessor_(std::move(accessor)),
      settings_(std::move(settings)),
      builder_(facade ? facade->getAppID() : 1, onDevice) {
    // The order of the steps below matters: the transport has to exist before the probe starts,
    // since the probe's answer sends the version check through it.
    recovered_.clear();
    loggedIntoVessa = false;
    sessionId_.clear();
    fbAgent_ = std::make_unique<facebookAgent>(onDevice_, socialAppId, std::move(autoLoginCallback),
                                               settings_.socialTimeoutMs, settings_.purchaseTimeoutMs);
    transport_ = std::make_unique<transportLayer>(this, onDevice_, gatewayUrl_, settings_.replyTimeoutMs,
                                                  std::move(transport));
    // From here on notifyNetworkChange() reaches this manager.
    liveManagers().push_back(this);
    createPurchaseAgents(storePublicKey);
    if (onDevice_) startProbe();
}

syncManager::~syncManager() { std::erase(liveManagers(), this); }

// ---- probe and version check

void syncManager::startProbe() {
    // The "p" is appended without a separator, so the gateway text has to end with its own slash:
    // "a/" gives "a/p".
    probe_ = std::make_unique<rt::URLMonitor>(rt::URLRequest(gatewayUrl_ + "p", rt::URLRequestMethod::HEAD), 0);
    probe_->addEventListener(rt::StatusEvent::STATUS, this, &syncManager::onProbeStatus);
    probe_->start();
}

// One status answer ends the probe; the next one starts with onNetworkChange(). An unreachable
// server leaves versionCheckSent_ false, so a later probe can still send the check.
void syncManager::onProbeStatus(rt::Event& e) {
    auto* status = dynamic_cast<rt::StatusEvent*>(&e);
    if (!status) return;
    available_ = status->available();
    trace(std::string("(syncManager) the game server is ") + (available_ ? "reachable" : "unreachable"));
    if (!versionCheckSent_ && available_) sendVersionCheck();
    if (probe_) probe_->stop();
}

void syncManager::onNetworkChange() {
    if (!onDevice_) return;
    // The old probe may be the one dispatching; let it go after this turn.
    if (probe_) {
        probe_->stop();
        // Moving the pointer out leaves probe_ empty for startProbe() to fill. The shared pointer
        // keeps the closure copyable, which a captured unique_ptr would not.
        rt::EventLoop::current().post([old = std::shared_ptr<rt::URLMonitor>(std::move(probe_))] {});
    }
    startProbe();
}

void syncManager::sendVersionCheck() {
    // Set before sending and not reset on a failed reply, so the check goes out at most once per
    // manager.
    versionCheckSent_ = true;
    Json o = builder_.buildEventObj("VersionCheck", {facade_ ? facade_->versionID() : std::string("0.0.1")});
    // Uses sendEvent() directly because the session id is usually still empty here.
    // versionCallback_ is read when the reply comes, so it may be registered after the send.
    sendEvent(sessionId_, "VersionCheck", o, [this, life = life_.watch()](const Json& reply) {
        if (life && versionCallback_) versionCallback_(reply);
    });
}

// ---- fatal reply

void syncManager::invokeFatalFunction() {
    if (!fatalCallback_) return;
    if (onDevice_) {
        // The restart action clears the session and hands over to the game,
        // which goes back to its title screen and logs in again.
        fatalCallback_([this, life = life_.watch()] {
            // The game may keep the restart action longer than the manager lives.
            if (!life) return;
            // The session is cleared before the hook runs; otherwise session calls made by the
            // hook would still go out under the old id.
            logOut();
            if (restartHook_) restartHook_();
        });
    } else {
        fatalCallback_([this, life = life_.watch()] {
            if (life) refreshPage();
        });
    }
}

void syncManager::refreshPage() {
    auto bridge = rt::platform::pageBridge();
    // A named page function; no script text crosses the bridge.
    if (bridge->available()) bridge->call("startover");
}

// ---- login

void syncManager::logIntoVessa(Callback callback, loginManager* login, bool testLogin) {
    Json o;
    if (testLogin) {
        // The test login needs all three: an in-house build, settings that are not live, and a
        // non-empty test request.
        if (!inHouseBuild() || settings_.live || settings_.testSignedRequest.empty()) {
            trace("(syncManager) the test login is refused in this build or run");
            rt::EventLoop::current().post([callback, life = life_.watch()] {
                if (life && callback) callback(errorObject(errors::NO_TEST_LOGIN));
            });
            return;
        }
        o = builder_.buildEventObj("LoggedIn", {SOCIAL_NETWORK_ID, settings_.testSignedRequest});
    } else if (!onDevice_) {
        // Without a usable login response this stays empty, and the login is sent all the same.
        std::string signedRequest;
        if (login) {
            const Json& r = login->getLoginResponse();
            if (r.contains("authResponse") && r["authResponse"].is_object() &&
                r["authResponse"].contains("signedRequest") && r["authResponse"]["signedRequest"].is_string())
                signedRequest = r["authResponse"]["signedRequest"].get<std::string>();
        }
        o = builder_.buildEventObj("LoggedIn", {SOCIAL_NETWORK_ID, signedRequest});
    } else {
        std::string id;
        const Json& profile = fbAgent_->myFBProfile();
        // A text id is taken as it is and a numeric one is written out: both "77" and 77 give 77.
        // Calling dump() on the text would add quotes.
        if (profile.is_object() && profile.contains("id"))
            id = profile["id"].is_string() ? profile["id"].get<std::string>() : profile["id"].dump();
        o = builder_.buildEventObj("LoggedInMobile", {marketId_, SOCIAL_NETWORK_ID, id, fbAgent_->returnAccessToken(),
                                                      facade_ ? facade_->versionID() : std::string("0.0.1")});
    }
    // Stored before the send because onLoginReply() reads it from here. There is one slot, for one
    // login at a time.
    loginCallback_ = std::move(callback);
    // The session id is empty and the event name is "LoggedIn" on devices too; only the object
    // inside is "LoggedInMobile".
    sendEvent("", "LoggedIn", o, [this, life = life_.watch()](const Json& reply) {
        if (life) onLoginReply(reply);
    });
}

void syncManager::onLoginReply(const Json& reply) {
    // Success is a non-empty array whose first element is an object, such as [{"data":"abc"}]. An
    // error object, [] and [5] all count as failures.
    const bool ok = !(reply.is_object() && reply.contains("error")) && reply.is_array() && !reply.empty() &&
                    reply[0].is_object();
    // A copy, so a callback that starts another login can replace loginCallback_ while it is still
    // running.
    Callback cb = loginCallback_;
    if (ok) {
        const Json& d = reply[0].contains("data") ? reply[0]["data"] : Json(nullptr);
        // Text is used as it is, null or absent data gives an empty id, and other values are
        // written as JSON, so 42 becomes "42". With an empty id loggedIntoVessa stays false and
        // session calls are still refused.
        sessionId_ = d.is_string() ? d.get<std::string>() : d.is_null() ? std::string() : d.dump();
        loggedIntoVessa = !sessionId_.empty();
        auto life = life_.watch();
        if (cb) cb(reply);
        // The callback may have destroyed this manager, so the watch is checked before any member
        // is used again.
        if (life) purchasesAfterLogin();
        return;
    }
    auto life = life_.watch();
    if (cb) cb(reply);
    if (life) forceFBDisconnect();
}

// Only local state changes: nothing is sent to the server, the social session stays open, and
// replies under way are not cancelled.
void syncManager::logOut() {
    sessionId_.clear();
    loggedIntoVessa = false;
}

void syncManager::forceFBDisconnect() {
    if (!onDevice_ || !fbAgent_) return;
    fbAgent_->disconnect([](const Json&) { trace("(syncManager) the social session was closed"); });
}

// ---- calls

void syncManager::sendEvent(const std::string& sessionId, const std::string& eventName, const Json& object,
                            Callback callback) {
    transport_->makeAMFRequest("API.event", std::move(callback), nullptr, {Json(sessionId), Json(eventName), object});
}

void syncManager::sessionCall(const std::string& eventName, const Json& object, Callback callback) {
    if (!canCall()) {
        trace("(syncManager) " + eventName + " needs a login; nothing is sent");
        // Posted rather than called directly, so the callback does not run before the caller's own
        // call has returned.
        rt::EventLoop::current().post([callback, life = life_.watch()] {
            if (life && callback) callback(errorObject(errors::NOT_LOGGED_IN));
        });
        return;
    }
    sendEvent(sessionId_, eventName, object, std::move(callback));
}

void syncManager::updateGameData(const std::string& key, Callback callback, const Json& data, double metric) {
    // The object is named "UpdateGame" while the event is "UpdateGameData", and the key goes last.
    Json o = builder_.buildEventObj("UpdateGame", {data, metric, key});
    sessionCall("UpdateGameData", o, std::move(callback));
}

void syncManager::ListGameData(const std::string& key, Callback callback, bool withFriends, int bottom, int top,
                               bool each, const Json& keyList, double metric) {
    Json friends = Json::array();
    if (withFriends && facade_ && facade_->getFriendManagerObj()) friends = textList(facade_->getFriendManagerObj()->getFLID());
    // The top bound is sent before the bottom one, the reverse of the parameters: bottom 0 and top
    // 10 go out as 10, 0.
    Json o = builder_.buildEventObj("ListGameData", {friends, key, top, bottom, each, keyList, metric});
    sessionCall("ListGameData", o, std::move(callback));
}

void syncManager::getInventory(Callback callback) {
    sessionCall("ListInventory", builder_.buildEventObj("ListInventory", {marketId_}), std::move(callback));
}

void syncManager::checkForRequestItems(Callback callback) {
    sessionCall("ListFriendItems", builder_.buildEventObj("ListFriendItems"), std::move(callback));
}

void syncManager::replyRequestMobile(Callback callback, const std::vector<std::string>& friendIds,
                                     const std::string& item) {
    // Shares the "FilterFriends" event with sendFL(); the object name "FilterFriendsReply" and the
    // trailing true tell the two apart.
    sessionCall("FilterFriends", builder_.buildEventObj("FilterFriendsReply", {textList(friendIds), item, true}),
                std::move(callback));
}

void syncManager::replyRequestWeb(Callback callback, const std::string& requestId, int reply) {
    sessionCall("FriendReply", builder_.buildEventObj("FriendReply", {requestId, reply}), std::move(callback));
}

void syncManager::sendFL(const std::vector<std::string>& friendIds, const std::string& item, Callback callback) {
    sessionCall("FilterFriends", builder_.buildEventObj("FilterFriends", {textList(friendIds), item}),
                std::move(callback));
}

void syncManager::makeRequest(const std::string& requestId, const std::vector<std::string>& friendIds,
                              const std::string& item, Callback callback) {
    // The request id comes first in the parameters but last in the event's values.
    sessionCall("FriendRequest", builder_.buildEventObj("FriendRequest", {textList(friendIds), item, requestId}),
                std::move(callback));
}

}  // namespace sdk
