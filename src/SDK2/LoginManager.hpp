#pragma once
// The social login: signs the player in with the social network through
// the social agent, loads the friend list, then asks the SDK for the
// game-server login. Device and web differ (see LoginManager.cpp).

#include "SDK2/SdkTypes.hpp"

namespace sdk {

class SDK;

class loginManager {
public:
    // Calls ready(true) at once.
    loginManager(SDK* facade, bool onDevice, std::function<void(bool)> ready);

    void loginIntoFB();
    // The mobile server login: profile, friend list, server login.
    void returnFBUserInfo();
    void logOutFB(Callback callback);
    // Web: the page's login answer; device: {id, token} of the profile.
    const Json& getLoginResponse() const { return response_; }
    std::string extractAccessToken() const;
    std::string extractUserID() const;
    bool isConnect() const;

    // The social agent's answer to login (answer, pending requests, test
    // flag); public for the agent's callback.
    void onLoginAnswer(const Json& answer, const Json& pendingRequests = nullptr, bool testFlag = false);

private:
    void loadFriendsThenServerLogin();
    void fail();

    SDK* facade_;
    bool onDevice_;
    std::function<void(bool)> ready_;
    Json response_ = Json::object();
};

}  // namespace sdk
