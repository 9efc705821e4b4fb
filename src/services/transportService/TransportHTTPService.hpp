#pragma once
// The transport service, service 106, load stage 2: reads the connection
// and login settings, logs the user in before it reports ready, owns the
// request manager, hands out a new form-post or remote-object service
// object on every request for one, and re-raises every reply announced as
// "RECEIVE_COMPLETED" on itself.
//
// Every login check ends: a login that fails, is refused, faults or gets no
// answer (the objects' 60-second time-out) ends it not logged in, so the
// service always reports ready. Passwords, keys, tokens and session ids are
// never traced.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/loop/LifeToken.hpp"
#include "serviceBase/ServiceBase.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"
#include "services/transportService/request/Request.hpp"
#include "utilities/parserUtility/interfaces/IParserUtility.hpp"

namespace services::transportHTTPService {

namespace serviceObject {
class TransportAMFServiceObject;
}

class TransportHTTPService;

// The login check and its state.
class LoginHandler {
public:
    // The outcome of a check: none (no login ran or a token login), or a
    // login event type with the reply.
    struct Outcome {
        std::string eventType;
        rt::remoting::Value reply;
    };
    using CheckEnded = std::function<void(std::optional<Outcome>)>;

    // How long a password login on a device waits for the first notice of
    // the device's reachability probe before it decides on the offline login.
    static constexpr int NETWORK_WAIT_MS = 5000;

    LoginHandler(TransportHTTPService& service, std::string versionNumber)
        : service_(service), version_(std::move(versionNumber)) {}

    bool loggedIn = false;
    void checkForLogin(CheckEnded ended);
    void sendLoginRequest(const std::string& userName, const std::string& password, CheckEnded ended);

    // A reply that passes a login: result.status true and no error.
    static bool loginPassed(const rt::remoting::Value& reply);

private:
    void tokenLogin(CheckEnded ended);
    // A device's login with the server keeps the user id of its user name;
    // without network the login is answered from that row (a success
    // without a server session), or fails when there is none.
    void rememberDeviceLogin(const std::string& userName);
    void offlineLogin(const std::string& userName, CheckEnded ended);

    TransportHTTPService& service_;
    std::string version_;
    std::shared_ptr<ITransportAMFServiceObject> loginObject_;
    bool waitedForNetwork_ = false;
    rt::LifeToken life_;
};

class TransportHTTPService final : public serviceBase::ServiceBase, public ITransportHTTPService {
public:
    static constexpr const char* VERSION =
        "1.6.0 - Replaced getInstanceByInterface() with ServiceUtilityAccess class. Recompiled without external "
        "libraries, debug = false.";
    static constexpr const char* CANT_CONNECT_MESSAGE =
        "I am sorry, we can't connect to Nimbo World. Please log back in later for more fun and games.";
    static constexpr const char* NOT_INITIALIZED = "NOT_INIIALIZED";

    TransportHTTPService();
    ~TransportHTTPService() override;

    void init() override;

    // ITransportHTTPService
    std::shared_ptr<ITransportAMFServiceObject> amfServiceObject() override;
    std::string userId() const override;
    void setUserId(std::string id) { userId_ = std::move(id); }
    void sendLoginRequest(const std::string& userName, const std::string& password) override;
    bool loggedIn() const override { return login_ && login_->loggedIn; }
    std::optional<std::string> token() const override { return token_; }
    std::optional<std::string> key() const override { return key_; }
    bool isCommunicationAvailable() const override;
    std::shared_ptr<serviceBase::IServiceObjectBase> serviceObject() override;
    // The form-post object, typed.
    std::shared_ptr<ITransportHTTPServiceObject> httpServiceObject();

    void addWatchDog(const std::string& id, const std::string& tags, rt::Callback callback);
    void dispatchGenericEvent(std::shared_ptr<IRequest> request, const ProxyReply& reply,
                              const std::string& decipheredText = "");
    request::RequestManager& requestManager() { return requestManager_; }
    const std::shared_ptr<utilities::parserUtility::WatchDogList>& watchDogs() const { return watchDogs_; }

    std::optional<std::string> userName() const { return userName_; }
    std::optional<std::string> httpDomain() const { return httpDomain_; }
    std::optional<std::string> amfDomain() const { return amfDomain_; }
    std::optional<std::string> logindomain() const { return logindomain_; }

    // The can't-connect report, at SEV_1, only while logged in.
    static void handleSev1Error(bool isLoggedIn);
    // The running service (null when none).
    static TransportHTTPService* instance();

private:
    friend class LoginHandler;
    void loginCheckEnded(std::optional<LoginHandler::Outcome> outcome);

    std::optional<std::string> userName_, password_, token_, key_, httpDomain_, amfDomain_, logindomain_;
    std::string userId_ = NOT_INITIALIZED;
    bool settingsRead_ = false;
    bool readyReported_ = false;
    request::RequestManager requestManager_;
    std::shared_ptr<utilities::parserUtility::WatchDogList> watchDogs_ =
        std::make_shared<utilities::parserUtility::WatchDogList>();
    std::unique_ptr<LoginHandler> login_;
};

}  // namespace services::transportHTTPService
