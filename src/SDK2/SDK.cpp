/*
 * Drives sign-in and reports its outcome to the game. initialize() builds the login manager, whose
 * readiness report lands in isReady(), which starts the friends manager or ends with a login
 * error. Replies of the server login go to the same ready_ callback, which logIntoFB() replaces.
 * Automatic logins arrive through the sync manager and may come before or after readiness, so two
 * flags record which happened first. initialize() must run before logIntoFB(), which uses login_
 * without a check.
 */
#include "SDK2/SDK.hpp"

#include "SDK2/transportLayer/communicationAgents/FacebookAgent.hpp"
#include "services/deviceDataService/interfaces/IDeviceDataService.hpp"

namespace sdk {

SDK::SDK(std::shared_ptr<ServiceAccessor> accessor, int gameId, int marketId, bool onDevice,
         const std::string& gatewayUrl, const std::string& version, const std::string& socialAppId,
         Callback autoLoginCallback, const std::string& storePublicKey, Settings settings,
         std::unique_ptr<rt::remoting::NetConnection::Transport> transport)
    : accessor_(std::move(accessor)),
      gameId_(gameId),
      marketId_(marketId),
      onDevice_(onDevice),
      gatewayUrl_(gatewayUrl),
      version_(version),
      autoLogin_(std::move(autoLoginCallback)) {
    // The social extension of a device is the runtime's (rt::platform).
    friends_ = std::make_unique<friendsManager>(this, onDevice_);
    sync_ = std::make_unique<syncManager>(this, onDevice_, gatewayUrl_, marketId_, socialAppId, storePublicKey,
                                          [this](const Json& data) { onAutoLogin(data); }, accessor_,
                                          std::move(settings), std::move(transport));
}

SDK::~SDK() = default;

void SDK::initialize(Callback ready) {
    ready_ = std::move(ready);
    initializing_ = true;
    login_ = std::make_unique<loginManager>(this, onDevice_, [this](bool ok) { isReady(ok); });
    initializing_ = false;
    // -1 means nothing was reported during construction, 0 a failed login and 1 a good one. The
    // value is cleared before the replay, so one report is acted on once.
    if (deferredReadiness_ >= 0) {
        const bool ok = deferredReadiness_ == 1;
        deferredReadiness_ = -1;
        isReady(ok);
    }
}

void SDK::isReady(bool ok) {
    if (initializing_) {
        // The login manager reports from its constructor; go on once it is kept.
        deferredReadiness_ = ok ? 1 : 0;
        return;
    }
    if (!ok) {
        // A failed social login ends here: nothing follows it.
        if (ready_) ready_(errorObject(errors::LOGIN_FAIL));
        return;
    }
    friends_->init();
    sdkReady_ = true;
    // After an automatic login ready_ is not called here; the login manager is asked for the
    // user's details instead.
    if (!autoLoginHappened_) {
        if (ready_) ready_(nullptr);
    } else {
        login_->returnFBUserInfo();
    }
}

void SDK::onAutoLogin(const Json& data) {
    // Without a network the data is dropped and autoLoginHappened_ stays false, so a later
    // isReady(true) still answers ready_ with null.
    if (!networkAvailable()) return;
    if (autoLogin_) autoLogin_(data);
    autoLoginHappened_ = true;
    // Before readiness only the flag above is kept, and isReady() makes this request later.
    if (sdkReady_ && login_) {
        lateServerLogin_ = true;
        login_->returnFBUserInfo();
    }
}

void SDK::logIntoFB(Callback callback) {
    ready_ = std::move(callback);
    login_->loginIntoFB();
}

void SDK::logIntoVessa(bool fake) {
    sync_->logIntoVessa([this](const Json& reply) { onServerLogin(reply); }, login_.get(), fake);
}

void SDK::onServerLogin(const Json& reply) {
    // Swallows a single server reply after a late automatic login, then lets later ones through to
    // ready_.
    if (lateServerLogin_) {
        lateServerLogin_ = false;
        return;
    }
    if (ready_) ready_(reply);
}

bool SDK::networkAvailable() const {
    if (!accessor_ || !accessor_->DEVICE_DATA_SERVICE) return true;
    return accessor_->DEVICE_DATA_SERVICE->isNetworkAvailable();
}

bool SDK::isFacebookAuthenticated() const {
    if (!networkAvailable()) return false;
    return sync_->getfbAgent()->isFacebookAuthenticated() && sync_->loggedIntoVessa;
}

void SDK::disconnectFB(Callback callback) {
    sync_->logOut();
    // Before initialize() there is no login manager, and the callback is then dropped uncalled.
    if (login_) login_->logOutFB(std::move(callback));
}

bool SDK::hasData() const { return sync_->data(); }

bool SDK::offline() const { return onDevice_ && sync_->data() && !sync_->getfbAgent()->online(); }

}  // namespace sdk
