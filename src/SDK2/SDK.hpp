#pragma once
// The game-server SDK facade: one object per run, made by the game. It
// signs the player in with the social network and the game server and hands
// out the managers: the sync manager (every server call, purchases), the
// friends manager and the login manager.
//
//   sdk::SDK sdk(accessor, 1, sdk::MARKET_ANDROID, true, gateway, version, appId, autoLogin, storeKey);
//   sdk.initialize([](const sdk::Json& e) { /* null: ready; {error}: failed */ });
//   sdk.logIntoFB([](const sdk::Json& reply) { /* the server's login reply */ });
//   sdk.getSyncManager()->ListGameData("0", onRows, false);

#include <memory>
#include <string>

#include "SDK2/LoginManager.hpp"
#include "SDK2/Managers/FriendsManager.hpp"
#include "SDK2/Managers/SyncManager.hpp"
#include "SDK2/SdkTypes.hpp"

namespace sdk {

class SDK {
public:
    SDK(std::shared_ptr<ServiceAccessor> accessor, int gameId, int marketId, bool onDevice, const std::string& gatewayUrl,
        const std::string& version = "0.0.1", const std::string& socialAppId = {}, Callback autoLoginCallback = {},
        const std::string& storePublicKey = {}, Settings settings = {},
        std::unique_ptr<rt::remoting::NetConnection::Transport> transport = nullptr);
    ~SDK();
    SDK(const SDK&) = delete;
    SDK& operator=(const SDK&) = delete;

    // ready gets null when the SDK is ready, {error: "login fail"} when the
    // social login failed.
    void initialize(Callback ready);
    // The social login, then the server login; the server's reply (or error
    // object) reaches callback.
    void logIntoFB(Callback callback);
    void logIntoVessa(bool fake);
    bool isFacebookAuthenticated() const;
    void disconnectFB(Callback callback);
    const std::string& versionID() const { return version_; }
    bool hasData() const;
    bool offline() const;
    friendsManager* getFriendManagerObj() { return friends_.get(); }
    loginManager* getLoginManagerObj() { return login_.get(); }
    syncManager* getSyncManager() { return sync_.get(); }
    int getAppID() const { return gameId_; }
    bool onDevice() const { return onDevice_; }
    const std::string& gatewayUrl() const { return gatewayUrl_; }
    // The readiness callback of the login manager.
    void isReady(bool ok);
    bool networkAvailable() const;

private:
    void onAutoLogin(const Json& data);
    void onServerLogin(const Json& reply);

    std::shared_ptr<ServiceAccessor> accessor_;
    int gameId_;
    int marketId_;
    bool onDevice_;
    std::string gatewayUrl_;
    std::string version_;
    Callback ready_;
    Callback autoLogin_;
    bool autoLoginHappened_ = false;
    bool sdkReady_ = false;
    bool lateServerLogin_ = false;
    bool initializing_ = false;
    int deferredReadiness_ = -1;  // readiness reported while initialize() runs
    std::unique_ptr<friendsManager> friends_;
    std::unique_ptr<syncManager> sync_;
    std::unique_ptr<loginManager> login_;
};

}  // namespace sdk
