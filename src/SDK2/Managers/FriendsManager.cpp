/*
 * Loads the player's friends through the social agent, looks them up, and carries friend requests
 * between the agent and the sync manager. makeRequest stores the message, the item and the
 * callback; onFilteredFriends later uses the first two to open the page request, and onPageRequest
 * passes its result on to the sync manager. Device and web friends are kept in separate lists with
 * different id members. Callbacks capture this, so the object must outlive pending calls.
 */
#include "SDK2/Managers/FriendsManager.hpp"

#include <cmath>
#include <limits>

#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "runtime/data/LenientNumber.hpp"

namespace sdk {

namespace {

// Ids come as text or as numbers: "42" and 42 both give "42", and 1.5 gives "1.5". Any other kind,
// such as null or a boolean, gives an empty string.
std::string idText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return std::to_string(v.get<long long>());
    if (v.is_number()) return v.dump();
    return {};
}

// NaN for a value that holds no number as a whole.
double idNumber(const Json& v) { return rt::readNumber(v).value_or(std::numeric_limits<double>::quiet_NaN()); }

}  // namespace

friendsManager::friendsManager(SDK* facade, bool onDevice) : facade_(facade), onDevice_(onDevice) {}

// makeRequest and getFLID ask the facade themselves while sync_ is null; the methods that send or
// remove requests do nothing then.
void friendsManager::init() {
    if (!facade_) return;
    login_ = facade_->getLoginManagerObj();
    sync_ = facade_->getSyncManager();
}

// The callback gets null on success, or an object with an error member. Without an agent it is
// called before makeRequest returns.
void friendsManager::makeRequest(Callback callback, const std::string& message, const std::string& item) {
    message_ = message;
    item_ = item;
    loadCallback_ = std::move(callback);
    facebookAgent* agent = sync_ ? sync_->getfbAgent() : facade_ && facade_->getSyncManager()
                                                             ? facade_->getSyncManager()->getfbAgent()
                                                             : nullptr;
    if (!agent) {
        endLoad(errorObject("No social agent"));
        return;
    }
    if (onDevice_) {
        agent->getFL([this](const Json& answer) {
            if (answer.is_object() && answer.contains("error")) {
                endLoad(answer);
                return;
            }
            // An answer without records empties the list, while an error above leaves the earlier
            // list in place.
            deviceFriends_ = answer.is_object() && answer.contains("records") ? answer["records"] : Json::array();
            endLoad(nullptr);
        });
        return;
    }
    // The web load has two steps, and the callback waits for the second. If the profile fails, the
    // load ends in an error although the new friend list is already stored.
    agent->getFL([this, agent](const Json& answer) {
        if (answer.is_object() && answer.contains("error")) {
            endLoad(answer);
            return;
        }
        webFriends_ = answer.is_object() && answer.contains("data") ? answer["data"] : Json::array();
        agent->returnFBUserInfo([this](const Json& profileAnswer) {
            endLoad(profileAnswer.is_object() && profileAnswer.contains("error") ? profileAnswer : Json(nullptr));
        });
    });
}

void friendsManager::endLoad(const Json& outcome) {
    // The callback is moved out and the member cleared before the call, so that a callback which
    // starts another makeRequest does not have its new callback wiped afterwards.
    Callback cb = std::move(loadCallback_);
    loadCallback_ = nullptr;
    if (cb) cb(outcome);
}

std::vector<std::string> friendsManager::getFLID() const {
    std::vector<std::string> ids;
    syncManager* sync = sync_ ? sync_ : facade_ ? facade_->getSyncManager() : nullptr;
    facebookAgent* agent = sync ? sync->getfbAgent() : nullptr;
    if (!agent) return ids;
    if (onDevice_) {
        // An offline device gives no ids even when a list was loaded before; the web list is used
        // without that check.
        if (!agent->online() || !deviceFriends_.is_array()) return ids;
        for (const auto& f : deviceFriends_)
            if (f.is_object() && f.contains("id")) ids.push_back(idText(f["id"]));
        return ids;
    }
    if (!webFriends_.is_array()) return ids;
    for (const auto& f : webFriends_)
        if (f.is_object() && f.contains("uid")) ids.push_back(idText(f["uid"]));
    return ids;
}

Json friendsManager::getFriend(double friendId) const {
    const Json& list = friendsList();
    if (!list.is_array()) return nullptr;
    // An id that is no number becomes NaN, which equals nothing, so such an entry never matches.
    // The first match wins, and null means not found.
    for (const auto& f : list)
        if (f.is_object() && f.contains("id") && idNumber(f["id"]) == friendId) return f;
    return nullptr;
}

void friendsManager::removeRequest(const std::string& requestId) {
    if (sync_ && sync_->getfbAgent()) sync_->getfbAgent()->removeRequest(requestId);
}

void friendsManager::replyRequestWeb(Callback callback, const std::string& requestId, bool accept) {
    if (sync_) sync_->replyRequestWeb(std::move(callback), requestId, accept ? 1 : 0);
}

void friendsManager::replyRequestMobile(Callback callback, const std::vector<std::string>& friendIds,
                                        const std::string& item) {
    if (sync_) sync_->replyRequestMobile(std::move(callback), friendIds, item);
}

// Takes the ids from the first element of the reply, in either form: [{"data":{"friends":[7,8]}}]
// and [{"data":[7,8]}] both give "7" and "8". Any other shape leaves filtered_ empty, and the
// agent is still asked.
void friendsManager::onFilteredFriends(const Json& reply) {
    filtered_.clear();
    if (reply.is_array() && !reply.empty() && reply[0].is_object() && reply[0].contains("data")) {
        const Json& d = reply[0]["data"];
        const Json& list = d.is_object() && d.contains("friends") ? d["friends"] : d;
        if (list.is_array())
            for (const auto& id : list) filtered_.push_back(idText(id));
    }
    if (sync_ && sync_->getfbAgent())
        sync_->getfbAgent()->makeRequest([this](const Json& answer) { onPageRequest(answer); }, message_, filtered_,
                                         item_);
}

// Hands the request id and its recipients to the sync manager. An answer that is no object ends
// here; a missing request or to is passed on as empty.
void friendsManager::onPageRequest(const Json& answer) {
    if (!sync_ || !answer.is_object()) return;
    const std::string request = answer.contains("request") ? idText(answer["request"]) : std::string();
    std::vector<std::string> to;
    if (answer.contains("to") && answer["to"].is_array())
        for (const auto& id : answer["to"]) to.push_back(idText(id));
    sync_->makeRequest(request, to, item_, [this](const Json&) {
        // endLoad clears the callback when it runs, so one that a finished load has used is not
        // called again here.
        if (loadCallback_) endLoad(nullptr);
    });
}

}  // namespace sdk
