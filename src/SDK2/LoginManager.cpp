/*
 * Runs the social login as a chain of callbacks: the agent's login, on a device the profile, then
 * the friend list, and last the facade's logIntoVessa. A failing step goes to fail(), which ends
 * the chain with ready_(false). What the steps learn gathers in response_, which the extract
 * methods read. The callbacks capture this, so the object must still exist when the agent answers.
 */
#include "SDK2/LoginManager.hpp"

#include "SDK2/SDK.hpp"
#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"

namespace sdk {

// ready runs before the constructor returns, so it must not count on the caller already holding
// the new object. It is also kept, and fail() may call it again with false.
loginManager::loginManager(SDK* facade, bool onDevice, std::function<void(bool)> ready)
    : facade_(facade), onDevice_(onDevice), ready_(std::move(ready)) {
    if (ready_) ready_(true);
}

void loginManager::loginIntoFB() {
    facebookAgent* agent = facade_->getSyncManager()->getfbAgent();
    auto handler = [this](const Json& answer, const Json& requests, bool test) { onLoginAnswer(answer, requests, test); };
    // A device that is already authenticated needs no login answer and goes straight to the
    // profile step.
    if (onDevice_ && agent->isFacebookAuthenticated()) {
        returnFBUserInfo();
        return;
    }
    agent->login(handler);
}

void loginManager::onLoginAnswer(const Json& answer, const Json& pendingRequests, bool testFlag) {
    // A test answer is not inspected and skips both the profile and the friend list.
    if (testFlag) {
        facade_->logIntoVessa(true);
        return;
    }
    const bool hasError = answer.is_object() && answer.contains("error");
    if (onDevice_) {
        if (hasError) {
            fail();
            return;
        }
        returnFBUserInfo();
        return;
    }
    // The web needs an authResponse in the answer, whereas a device fails only on an explicit
    // error, since its id and token come from the agent later.
    if (!answer.is_object() || !answer.contains("authResponse") || hasError) {
        fail();
        return;
    }
    response_ = answer;
    // Added after the assignment above, which replaces the whole of response_.
    if (!pendingRequests.is_null()) response_["requests"] = pendingRequests;
    loadFriendsThenServerLogin();
}

void loginManager::returnFBUserInfo() {
    facebookAgent* agent = facade_->getSyncManager()->getfbAgent();
    agent->returnFBUserInfo([this, agent](const Json& answer) {
        if (answer.is_object() && answer.contains("error")) {
            fail();
            return;
        }
        // On the web, response_ keeps the page's answer and the profile only has to load without
        // error.
        if (onDevice_) {
            const Json& profile = agent->myFBProfile();
            response_["id"] = profile.is_object() && profile.contains("id") ? profile["id"] : Json(nullptr);
            response_["token"] = agent->returnAccessToken();
        }
        loadFriendsThenServerLogin();
    });
}

void loginManager::loadFriendsThenServerLogin() {
    facade_->getFriendManagerObj()->makeRequest([this](const Json& outcome) {
        if (outcome.is_object() && outcome.contains("error")) {
            trace("(loginManager) the friend list did not load; the login ends");
            fail();
            return;
        }
        facade_->logIntoVessa(false);
    });
}

void loginManager::fail() {
    if (ready_) ready_(false);
}

void loginManager::logOutFB(Callback callback) { facade_->getSyncManager()->getfbAgent()->disconnect(std::move(callback)); }

// Gives an empty string when authResponse or a text accessToken is missing, as before any login.
std::string loginManager::extractAccessToken() const {
    const Json* a = response_.contains("authResponse") ? &response_["authResponse"] : nullptr;
    return a && a->is_object() && a->contains("accessToken") && (*a)["accessToken"].is_string()
               ? (*a)["accessToken"].get<std::string>()
               : std::string();
}

std::string loginManager::extractUserID() const {
    const Json* a = response_.contains("authResponse") ? &response_["authResponse"] : nullptr;
    return a && a->is_object() && a->contains("userID") && (*a)["userID"].is_string() ? (*a)["userID"].get<std::string>()
                                                                                        : std::string();
}

// A device asks the agent at each call; the web reads the status stored with the last accepted
// login answer.
bool loginManager::isConnect() const {
    if (onDevice_) return facade_->getSyncManager()->getfbAgent()->online();
    return response_.contains("status") && response_["status"] == "connected";
}

}  // namespace sdk
