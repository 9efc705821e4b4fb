/*
 * Runs each social operation as one question whose callback sits in a single shared slot. On a
 * device the question goes to the network extension, and onExtensionEvent turns the later event
 * into a call of that slot; on the web it goes to a named page function, and a function exposed
 * beforehand brings the answer back. The constructor fills either network_ or bridge_, and the
 * operations branch on that. Page handlers and timers hold the slot weakly and check the life
 * token, so an answer that comes after a replacement, a time-out or the agent's end does nothing.
 */
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"

#include "runtime/platform/ExtensionEvent.hpp"
#include "runtime/platform/Extensions.hpp"

namespace sdk {

namespace sp = rt::platform;

namespace {

// Constructor and destructor both walk this list, so what is added is also removed. A type that
// onExtensionEvent handles but that is absent here would not be delivered.
const char* const kExtensionEvents[] = {
    sp::SocialNetwork::SIGNED_IN,     sp::SocialNetwork::SIGN_IN_CANCELLED, sp::SocialNetwork::SIGN_IN_FAILED,
    sp::SocialNetwork::LOGGED_OUT,    sp::SocialNetwork::GRAPH_ANSWER,      sp::SocialNetwork::GRAPH_FAILED,
    sp::SocialNetwork::FEED_FINISHED, sp::SocialNetwork::FEED_CANCELLED,    sp::SocialNetwork::FEED_FAILED,
};

Json toJson(const nlohmann::json& j) { return Json(j); }
nlohmann::json toPage(const Json& j) { return nlohmann::json(j); }

}  // namespace

facebookAgent::facebookAgent(bool onDevice, const std::string& socialAppId, Callback firstCallback,
                             int socialTimeoutMs, int purchaseTimeoutMs)
    : onDevice_(onDevice), socialTimeoutMs_(socialTimeoutMs), purchaseTimeoutMs_(purchaseTimeoutMs) {
    if (onDevice_) {
        // The callback is in the slot before the listeners are added and the extension is
        // initialized, so an event raised during initialize already finds it.
        if (firstCallback) setPending(std::move(firstCallback));
        network_ = sp::socialNetwork();
        for (const char* type : kExtensionEvents)
            network_->addEventListener(type, this, &facebookAgent::onExtensionEvent);
        network_->initialize(socialAppId);
    } else {
        bridge_ = sp::pageBridge();
    }
}

facebookAgent::~facebookAgent() {
    // The extension keeps a plain pointer to this agent, so the listeners must go before the
    // object does. Functions exposed to the page stay registered; their life check makes them
    // return null from now on.
    disarmTimeout();
    if (network_)
        for (const char* type : kExtensionEvents)
            network_->removeEventListener(type, this, &facebookAgent::onExtensionEvent);
}

// Makes a new shared pointer for each question, and that pointer's identity tells questions apart
// even when two carry the same callback. The replaced callback is not called, and its timer is
// cancelled here. An empty callback still gives a non-null slot, so hasPendingCallback() is true
// for it.
facebookAgent::Slot facebookAgent::setPending(Callback callback) {
    disarmTimeout();
    pending_ = std::make_shared<Callback>(std::move(callback));
    return pending_;
}

void facebookAgent::callBack(const Json& value, bool keep) {
    // The local copy keeps the function alive while it runs, even if it starts another operation.
    // The slot is emptied before the call, because emptying it afterwards would discard the
    // question that the callback has just put there.
    Slot slot = pending_;
    if (!slot) return;
    disarmTimeout();
    if (!keep) pending_.reset();
    if (*slot) (*slot)(value);
}

void facebookAgent::armTimeout(const Slot& slot) {
    armTimeout(slot, socialTimeoutMs_, errorObject(errors::SOCIAL_NO_ANSWER),
               "(facebookAgent) the social network did not answer in time");
}

void facebookAgent::armTimeout(const Slot& slot, int ms, Json answer, const char* why) {
    // With a wait of 0 or less no timer is set, and the question stays open until it is answered
    // or replaced.
    if (ms <= 0) return;
    disarmTimeout();
    // Weak, so that the timer does not keep a replaced question alive: once the slot is gone,
    // lock() gives null and the timer ends without a call.
    std::weak_ptr<Callback> weak = slot;
    timer_ = rt::EventLoop::current().callLater(ms, life_.guard([this, weak, answer = std::move(answer), why] {
        // The timer has fired, so its id is forgotten first; a callback that starts a new question
        // would otherwise cancel an id that is already spent.
        timer_ = 0;
        Slot s = weak.lock();
        if (!s || s != pending_) return;
        trace(why);
        pending_.reset();
        if (*s) (*s)(answer);
    }));
}

// An id of 0 means that no timer is set, which makes repeated calls harmless.
void facebookAgent::disarmTimeout() {
    if (timer_) rt::EventLoop::current().cancel(timer_);
    timer_ = 0;
}

bool facebookAgent::bridgeAvailable() const { return bridge_ && bridge_->available(); }

void facebookAgent::expose(const std::string& name, const Slot& slot) {
    std::weak_ptr<Callback> weak = slot;
    // The page may call this function long after the question has ended, even after the agent is
    // gone, so the life token is tested before any member is touched.
    bridge_->addCallback(name, [this, weak, life = life_.watch()](const nlohmann::json& args) -> nlohmann::json {
        if (!life) return nullptr;
        Slot s = weak.lock();
        if (!s || s != pending_) return nullptr;  // answered, timed out or replaced
        disarmTimeout();
        pending_.reset();
        // The page's arguments normally come as a list: ["a", "b"] gives the callback "a". An
        // empty list or a value that is no list is handed over whole.
        if (*s) (*s)(args.is_array() && !args.empty() ? toJson(args[0]) : toJson(args));
        return nullptr;
    });
}

// ---- operations

void facebookAgent::login(LoginCallback callback) {
    if (onDevice_) {
        // Adapts the three-part login callback to the one-value slot: a device has no request list
        // and no test flag, hence null and false. SIGNED_IN keeps the slot, so this callback can
        // run again on a later sign-in.
        setPending([callback](const Json& answer) {
            if (callback) callback(answer, nullptr, false);
        });
        if (!network_->signedIn()) network_->login({"basic_info"});
        return;
    }
    if (!bridgeAvailable()) {
        trace("(facebookAgent) no hosting page: the login cannot start");
        // Posted rather than called directly, so the caller gets the error only after login has
        // returned. The pending slot is left as it was.
        rt::EventLoop::current().post([callback, life = life_.watch()] {
            if (life && callback) callback(errorObject("The hosting page is not available"), nullptr, false);
        });
        return;
    }
    // "onLogin" takes (answer, pending requests, test flag).
    Slot slot = setPending(nullptr);
    // The slot holds an empty function and serves only as this login's token. The real callback is
    // captured by the handler, since expose would pass on just the first of the three arguments.
    // For [answer, requests, true] all three arrive; for [answer] the requests are null and the
    // flag is false, as it is for a third value that is no boolean.
    std::weak_ptr<Callback> weak = slot;
    bridge_->addCallback("onLogin", [this, weak, callback, life = life_.watch()](const nlohmann::json& args) {
        if (!life) return nlohmann::json(nullptr);
        Slot s = weak.lock();
        if (!s || s != pending_) return nlohmann::json(nullptr);
        pending_.reset();
        const Json answer = args.is_array() && args.size() > 0 ? toJson(args[0]) : Json(nullptr);
        const Json requests = args.is_array() && args.size() > 1 ? toJson(args[1]) : Json(nullptr);
        const bool test = args.is_array() && args.size() > 2 && args[2].is_boolean() && args[2].get<bool>();
        if (callback) callback(answer, requests, test);
        return nlohmann::json(nullptr);
    });
    bridge_->call("login");
}

void facebookAgent::returnFBUserInfo(Callback callback) {
    if (onDevice_) {
        // The time-out is armed before the request, so an answer that arrives during the call can
        // already cancel it. The GRAPH_ANSWER branch for "me" stores the profile.
        armTimeout(setPending(std::move(callback)));
        network_->requestGraph("me");
        return;
    }
    Slot slot = setPending(std::move(callback));
    std::weak_ptr<Callback> weak = slot;
    // Has its own handler instead of expose, because the profile must be stored before the
    // callback runs: the callback gets null and reads the result through myFBProfile(). An answer
    // for a question that is no longer pending leaves the stored profile untouched.
    bridge_->addCallback("getFBProfile", [this, weak, life = life_.watch()](const nlohmann::json& args) {
        if (!life) return nlohmann::json(nullptr);
        Slot s = weak.lock();
        if (!s || s != pending_) return nlohmann::json(nullptr);
        profile_ = args.is_array() && !args.empty() ? toJson(args[0]) : Json(nullptr);
        disarmTimeout();
        pending_.reset();
        if (*s) (*s)(nullptr);
        return nlohmann::json(nullptr);
    });
    armTimeout(slot);
    bridge_->call("getProfile");
}

void facebookAgent::getFL(Callback callback) {
    Slot slot = setPending(std::move(callback));
    armTimeout(slot);
    if (onDevice_) {
        network_->requestGraph("me/friends");
        return;
    }
    // Exposed before the page is called, so that the function exists even if the page answers
    // during the call.
    expose("getFriendsList", slot);
    bridge_->call("getFLinAPP");
}

void facebookAgent::postWall(Callback callback, const std::string& name, const std::string& caption,
                             const std::string& message, const std::string& description, const std::string& link,
                             const std::string& image, const Json& extra) {
    Slot slot = setPending(std::move(callback));
    if (onDevice_) {
        // Without a session no dialog opens and the callback gets false before postWall returns,
        // the same value as for a cancelled or failed dialog.
        if (!network_->signedIn()) {
            callBack(false, false);
            return;
        }
        network_->showFeedDialog(sp::FeedPost{name, caption, message, description, link, image, toPage(extra)});
        return;
    }
    if (!bridgeAvailable()) return;
    expose("onPost", slot);
    bridge_->call("postToWall", nlohmann::json::array({name, caption, description, link, image}));
}

void facebookAgent::purchase(const std::string& sku, Callback callback) {
    Slot slot = setPending(std::move(callback));
    // Recorded before the page is checked, so lastSku() names this item even when the payment
    // cannot start.
    sku_ = sku;
    if (!bridgeAvailable()) {
        // No page, no payment: the purchase ends with the error at once.
        trace("(facebookAgent) no hosting page: the payment cannot start");
        // The slot is compared again when the posted task runs: if another operation has replaced
        // this purchase by then, its callback must not receive this error.
        rt::EventLoop::current().post([this, weak = std::weak_ptr<Callback>(slot), life = life_.watch()] {
            Slot s = weak.lock();
            if (!life || !s || s != pending_) return;
            pending_.reset();
            if (*s) (*s)(errorObject("The hosting page is not available"));
        });
        return;
    }
    expose("purchase", slot);
    // What the page answers for a payment that did not go through.
    Json failed = Json::object();
    failed["status"] = "failed";
    // With the default of 600000 ms, a page that stays silent for ten minutes gives the callback
    // {"status": "failed"}.
    armTimeout(slot, purchaseTimeoutMs_, std::move(failed), "(facebookAgent) the page's payment did not answer in time");
    bridge_->call("purchase", nlohmann::json::array({sku}));
}

void facebookAgent::disconnect(Callback callback) {
    if (!onDevice_) {
        // The web asks the page nothing here; the callback gets null on a later turn of the loop.
        // On a device the LOGGED_OUT event answers.
        rt::EventLoop::current().post([callback, life = life_.watch()] {
            if (life && callback) callback(nullptr);
        });
        return;
    }
    setPending(std::move(callback));
    network_->logout();
}

void facebookAgent::makeRequest(Callback callback, const std::string& message,
                                const std::vector<std::string>& friendIds, const std::string& sku) {
    Slot slot = setPending(std::move(callback));
    sku_ = sku;
    if (!bridge_) return;
    std::string ids;
    // The page takes the ids as one text: {"7", "8", "9"} becomes "7,8,9", and an empty list
    // becomes "".
    for (std::size_t i = 0; i < friendIds.size(); ++i) ids += (i ? "," : "") + friendIds[i];
    expose("makeRequest", slot);
    bridge_->call("request", nlohmann::json::array({message, sku, ids}));
}

void facebookAgent::removeRequest(const std::string& requestId) {
    // There is no callback to run, but expose needs a slot to recognise the answer. This still
    // replaces any question that was pending.
    Slot slot = setPending(nullptr);
    if (!bridge_) return;
    expose("removeRequest", slot);
    bridge_->call("removeRequest", nlohmann::json::array({requestId}));
}

void facebookAgent::getFLinAPP(Callback callback) {
    Slot slot = setPending(std::move(callback));
    if (!bridge_) return;
    expose("getFriendsListInApp", slot);
    bridge_->call("getFLinAPP");
}

// On the web this is true without asking the page.
bool facebookAgent::isFacebookAuthenticated() const { return onDevice_ ? network_->signedIn() : true; }

std::string facebookAgent::returnAccessToken() const { return network_ ? network_->accessToken() : std::string(); }

// ---- extension events (devices)

void facebookAgent::onExtensionEvent(rt::Event& e) {
    auto* ev = dynamic_cast<sp::ExtensionEvent*>(&e);
    if (!ev) return;
    const std::string& type = ev->type();
    const Json data = toJson(ev->data());
    if (type == sp::SocialNetwork::FEED_FINISHED) {
        callBack(true, false);
    } else if (type == sp::SocialNetwork::FEED_CANCELLED) {
        callBack(false, false);
    } else if (type == sp::SocialNetwork::FEED_FAILED) {
        trace("(facebookAgent) the feed dialog failed: " + ev->message());
        callBack(false, false);
    } else if (type == sp::SocialNetwork::SIGNED_IN) {
        online_ = true;
        // Keeps the slot, so the callback that saw the sign-in also receives the next event that
        // answers.
        callBack(data, true);
    } else if (type == sp::SocialNetwork::LOGGED_OUT) {
        online_ = false;
        callBack(data, false);
    } else if (type == sp::SocialNetwork::SIGN_IN_CANCELLED) {
        online_ = false;
        // The fixed text "cancel" lets the caller tell a player who backed out from a failure,
        // which carries the extension's own message.
        callBack(errorObject("cancel"), false);
    } else if (type == sp::SocialNetwork::SIGN_IN_FAILED) {
        online_ = false;
        callBack(errorObject(ev->message()), false);
    } else if (type == sp::SocialNetwork::GRAPH_FAILED) {
        const std::string path = data.is_object() && data.contains("path") && data["path"].is_string()
                                     ? data["path"].get<std::string>()
                                     : std::string();
        // Only traced: the slot and its timer stay, so the caller hears of the failure through the
        // time-out, where one is armed.
        trace("(facebookAgent) the graph request " + path + " failed: " + ev->message());
    } else if (type == sp::SocialNetwork::GRAPH_ANSWER) {
        const std::string path = data.is_object() && data.contains("path") && data["path"].is_string()
                                     ? data["path"].get<std::string>()
                                     : std::string();
        const bool records = data.is_object() && data.contains("records") && data["records"].is_array() &&
                             !data["records"].empty();
        // The "me" branch reads records[0], so it needs at least one record; the friends branch
        // below needs only a list.
        if (records && path == "me") {
            profile_ = data["records"][0];
            callBack(data, true);
        } else if (path == "me/friends" && data.is_object() && data.contains("records") && data["records"].is_array()) {
            // An empty list is an answer too: a player without friends.
            callBack(data, false);
        } else {
            trace("(facebookAgent) graph answer for " + path + " without records");
        }
    }
}

}  // namespace sdk
