/*
 * Reads the settings, runs the login check and reports ready once that check has ended.
 * LoginHandler picks a password login, a token login or none, and on a device without network it
 * answers from a local table. Each check ends in loginCheckEnded, which raises the login event, if
 * there is one, before it reports ready. The handler shares the service's state: it reads the user
 * name, password and token and writes the user id after an offline login. Service objects are
 * built from the settings as they stand at the call, so init has to come first.
 */
#include "services/transportService/TransportHTTPService.hpp"

#include "base/Report.hpp"
#include "runtime/loop/EventLoop.hpp"
#include "contracts/ICore.hpp"
#include "contracts/eventBus/IEventDispatcherService.hpp"
#include "services/transportService/CallOnce.hpp"
#include "services/transportService/ServiceUtilityAccessor.hpp"
#include "services/transportService/amf/SessionRecords.hpp"
#include "services/transportService/events/LoginReceivedEvent.hpp"
#include "services/transportService/events/TransportHTTPEvent.hpp"
#include "services/transportService/proxies/ServerProxies.hpp"
#include "services/transportService/serviceObject/TransportServiceObjects.hpp"

namespace services::transportHTTPService {

using base::Report;
using events::LoginReceivedEvent;
using events::TransportHTTPEvent;
using serviceObject::TransportAMFServiceObject;
using serviceObject::TransportHTTPServiceObject;
namespace remoting = rt::remoting;

namespace {
TransportHTTPService* g_instance = nullptr;

// Registered when the service class is loaded, before any call.
const bool g_recordsRegistered = (amf::registerSessionRecords(), true);
}  // namespace

TransportHTTPService::TransportHTTPService() : ServiceBase(typeid(TransportHTTPService)) {
    (void)g_recordsRegistered;
    amf::registerSessionRecords();
    setServiceVersion(VERSION);
    TransportAMFServiceObject::resetSharedState();
    g_instance = this;
}

TransportHTTPService::~TransportHTTPService() {
    // A newer service may have taken the pointer over already; destroying the older one must not
    // unset it.
    if (g_instance == this) g_instance = nullptr;
    // The shared connection's transfers belong to the running loop: end them
    // with the service, not at program exit.
    proxies::AMFServerProxy::resetShared();
    TransportAMFServiceObject::resetSharedState();
}

TransportHTTPService* TransportHTTPService::instance() { return g_instance; }

// Does not go through the base class's init: ready is reported by loginCheckEnded, which may be
// much later, or still within this call when there is neither a password nor a token. Without a
// core every setting stays unset.
void TransportHTTPService::init() {
    auto* core = coreRef();
    auto flashVar = [core](const char* key) { return core ? core->getFlashVar(key) : std::nullopt; };
    userName_ = flashVar("userName");
    password_ = flashVar("password");
    token_ = flashVar("token");
    key_ = flashVar("key");
    // Only this domain gets a scheme and a closing slash here; the other two are kept as they were
    // given.
    if (auto d = flashVar("NAPIdomain")) httpDomain_ = "http://" + *d + "/";
    amfDomain_ = flashVar("AMFdomain");
    if (auto u = flashVar("userId")) userId_ = *u;
    logindomain_ = flashVar("logindomain");
    settingsRead_ = true;
    // The password, key and token are never traced.
    traceOut("(init) user " + userName_.value_or("(none)") + ", form posts " + httpDomain_.value_or("(none)") +
             ", remote objects " + amfDomain_.value_or("(none)"));

    login_ = std::make_unique<LoginHandler>(*this, core ? core->versionNumber() : std::string());
    login_->checkForLogin([this](std::optional<LoginHandler::Outcome> outcome) { loginCheckEnded(std::move(outcome)); });
}

// Runs at the end of every login check, whether started by init or by a later sendLoginRequest.
// The event goes out before the ready callback, so its listeners hear the outcome first. A check
// without an outcome raises no event, and readyReported_ keeps a second login from reporting ready
// again.
void TransportHTTPService::loginCheckEnded(std::optional<LoginHandler::Outcome> outcome) {
    traceOut(std::string("(loginCheckEnded) ") + (loggedIn() ? "logged in" : "not logged in") +
             (outcome ? ", " + outcome->eventType : std::string()));
    if (outcome) {
        LoginReceivedEvent event(coreRef(), serviceName(), outcome->eventType, this, outcome->reply);
        dispatchEvent(event);
    }
    if (!readyReported_) {
        readyReported_ = true;
        _readyCallback();
    }
}

void TransportHTTPService::sendLoginRequest(const std::string& userName, const std::string& password) {
    // The handler is made here when init has not done so yet.
    if (!login_) login_ = std::make_unique<LoginHandler>(*this, coreRef() ? coreRef()->versionNumber() : std::string());
    login_->sendLoginRequest(userName, password,
                             [this](std::optional<LoginHandler::Outcome> outcome) { loginCheckEnded(std::move(outcome)); });
}

// The id in the current session's record wins over userId_: a record with id 42 gives "42"
// whatever the setting says. Without a session, or with a record of another type, the answer is
// userId_, which comes from the settings, from setUserId or from an offline login, and is
// NOT_INITIALIZED until then.
std::string TransportHTTPService::userId() const {
    if (auto s = TransportAMFServiceObject::CURRENT_SESSION)
        if (auto record = std::dynamic_pointer_cast<amf::WSession>(s->record)) return std::to_string(record->userId());
    return userId_;
}

// Tells whether there is a server session, not whether the network can be reached.
bool TransportHTTPService::isCommunicationAvailable() const { return TransportAMFServiceObject::CURRENT_SESSION != nullptr; }

// Builds a new proxy and a new object on each call. The user id passed in is the one known at this
// moment, so an object fetched before a login is not given the new id by this method.
std::shared_ptr<ITransportHTTPServiceObject> TransportHTTPService::httpServiceObject() {
    auto proxy = std::make_shared<proxies::HttpServerProxy>(logindomain_);
    proxy->setOwner(this);
    proxy->setBaseUrl(httpDomain_);
    auto object = std::make_shared<TransportHTTPServiceObject>(coreRef(), serviceName());
    object->setOwner(this);
    object->setProxy(proxy);
    // The parent is looked up through the core by content name; without a core it is null.
    object->setParentService(std::dynamic_pointer_cast<serviceBase::IServiceBase>(coreRef() ? coreRef()->getInstanceByContentName(apiName()) : nullptr));
    object->setBaseUrl(httpDomain_);
    object->setUserId(userId());
    object->setKeyTokenPair(key_, token_);
    return object;
}

std::shared_ptr<serviceBase::IServiceObjectBase> TransportHTTPService::serviceObject() { return httpServiceObject(); }

// Follows the same steps as httpServiceObject, but the proxy comes from a factory that takes the
// remote-object domain, and the object is given neither a base address nor the key and token.
std::shared_ptr<ITransportAMFServiceObject> TransportHTTPService::amfServiceObject() {
    auto proxy = proxies::AMFServerProxy::create(amfDomain_, this);
    auto object = std::make_shared<TransportAMFServiceObject>(coreRef(), serviceName());
    object->setOwner(this);
    object->setProxy(proxy);
    object->setParentService(std::dynamic_pointer_cast<serviceBase::IServiceBase>(coreRef() ? coreRef()->getInstanceByContentName(apiName()) : nullptr));
    object->setUserId(userId());
    return object;
}

// The callback is used twice: as a listener for the event named by id, and in the record list.
// That list sits behind a shared pointer, so whoever took it from watchDogs() sees later additions
// too.
void TransportHTTPService::addWatchDog(const std::string& id, const std::string& tags, rt::Callback callback) {
    addEventListener(id, callback);
    watchDogs_->push_back(utilities::parserUtility::WatchDogRecord{id, tags, callback, false});
}

void TransportHTTPService::dispatchGenericEvent(std::shared_ptr<IRequest> request, const ProxyReply& reply,
                                                const std::string& decipheredText) {
    TransportHTTPEvent event(coreRef(), serviceName(), nullptr, TransportHTTPEvent::RECEIVE_COMPLETED, std::nullopt,
                             reply, decipheredText);
    event.setRequest(std::move(request));
    dispatchEvent(event);
}

void TransportHTTPService::handleSev1Error(bool isLoggedIn) {
    // The method is static and reports in the name of the live service, so without one there is no
    // report.
    if (!isLoggedIn || !g_instance) return;
    Report::ERROR(*g_instance, Report::SEV_1_ERROR(), CANT_CONNECT_MESSAGE);
}

// ------------------------------------------------------------ login

bool LoginHandler::loginPassed(const remoting::Value& reply) {
    if (!reply.member("result").member("status").asBool()) return false;
    const auto error = reply.member("error");
    // A missing error and a null error both count as none; any other value, even an empty string,
    // fails the login although the status is true.
    return error.isUndefined() || error.isNull();
}

// A password is preferred to a token, and when it is refused the token is not tried. Empty strings
// count as not set. With neither, ended runs before this method returns.
void LoginHandler::checkForLogin(CheckEnded ended) {
    const auto password = service_.password_;
    const auto token = service_.token_;
    if (password && !password->empty()) {
        sendLoginRequest(service_.userName_.value_or(""), *password, std::move(ended));
    } else if (token && !token->empty()) {
        tokenLogin(std::move(ended));
    } else {
        ended(std::nullopt);
    }
}

// Ends without an outcome whether it passes or not, so no login event is raised and only loggedIn
// tells the result. The flag is set before once runs, because loginCheckEnded reads it.
void LoginHandler::tokenLogin(CheckEnded ended) {
    loginObject_ = service_.amfServiceObject();
    auto once = callOnce(std::move(ended));
    loginObject_->makeAMFRequest(
        "AccountService.desktopAMFLogin",
        [this, once](const remoting::Value& reply) {
            loggedIn = loginPassed(reply);
            once(std::nullopt);
        },
        [this, once](const remoting::Value&) {
            loggedIn = false;
            once(std::nullopt);
        },
        {remoting::Value(service_.userName_.value_or("")), remoting::Value(service_.token_.value_or(""))});
}

void LoginHandler::sendLoginRequest(const std::string& userName, const std::string& password, CheckEnded ended) {
    auto device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    // The flag allows one wait per login. The first pass finds it false, sets it and returns;
    // decide then calls this method again with the same arguments, finds it true and goes on to
    // the offline or the server login.
    if (device && device->isDevice() && !device->isNetworkAvailable() && !waitedForNetwork_) {
        // The device's reachability probe starts with the same load stage and
        // may not have answered yet: wait for its notice, at most
        // NETWORK_WAIT_MS, then decide.
        waitedForNetwork_ = true;
        struct Wait {
            rt::EventLoop::TimerId timer = 0;
            rt::Callback listener;
        };
        auto wait = std::make_shared<Wait>();
        std::weak_ptr<deviceDataService::interfaces::IDeviceDataService> weakDevice = device;
        // The handler may be gone when the notice or the time-out arrives. The timer and listener
        // are cleaned up regardless, as that needs only the captured values; alive is tested
        // before the handler is touched.
        const rt::LifeToken::Watch alive = life_.watch();
        // The notice and the time-out both decide; the first one counts.
        auto decide = callOnce(std::function<void()>([this, alive, wait, weakDevice, userName, password, ended]() {
            if (wait->timer) rt::EventLoop::current().cancel(wait->timer);
            // Copied out first, because the removal below still needs the listener after the field
            // has been cleared.
            const rt::Callback listener = wait->listener;
            wait->listener = rt::Callback();  // no cycle through the listener
            if (auto d = weakDevice.lock()) d->removeEventListener("NETWORK_STATUS_CHANGE", listener);
            if (alive) sendLoginRequest(userName, password, ended);
        }));
        // Decided on a later loop round, outside the device service's dispatch.
        wait->listener = rt::Callback::fromFunction([decide](rt::Event&) { rt::EventLoop::current().post(decide); });
        device->addEventListener("NETWORK_STATUS_CHANGE", wait->listener);
        wait->timer = rt::EventLoop::current().callLater(NETWORK_WAIT_MS, decide);
        return;
    }
    // Cleared so that the next login can wait for the network again.
    waitedForNetwork_ = false;
    if (device && device->isDevice() && !device->isNetworkAvailable()) {
        offlineLogin(userName, std::move(ended));
        return;
    }
    loginObject_ = service_.amfServiceObject();
    auto once = callOnce(std::move(ended));
    // Weak, so that the reply handler does not itself keep alive the object that makes the
    // request.
    std::weak_ptr<ITransportAMFServiceObject> object = loginObject_;
    loginObject_->makeAMFRequest(
        "AccountService.login",
        [this, once, object, userName](const remoting::Value& reply) {
            if (loginPassed(reply)) {
                // The flag and the stored device login come before once, since that call runs the
                // listeners and may report ready.
                loggedIn = true;
                rememberDeviceLogin(userName);
                once(Outcome{LoginReceivedEvent::LOGIN_SUCCEEDED_EVENT, reply});
                // A listener of the login event may have started another login, which replaces
                // loginObject_; the lock then fails if nothing else holds the object, and the load
                // request is skipped.
                if (auto o = object.lock()) o->makeAMFRequest("AccountService.load", nullptr, nullptr, {});
            } else {
                once(Outcome{LoginReceivedEvent::LOGIN_FAILED_EVENT, reply});
            }
        },
        [once](const remoting::Value& error) {
            once(Outcome{LoginReceivedEvent::LOGIN_FAILED_EVENT, error});
        },
        {remoting::Value(userName), remoting::Value(password), remoting::Value(version_)});
}

namespace {
// The logins of this device: the user id each user name had at its last
// login with the server. No password or token is kept.
constexpr const char* kCreateDeviceLogins =
    "CREATE TABLE IF NOT EXISTS DeviceLogins (userName TEXT PRIMARY KEY NOT NULL, userId INTEGER NOT NULL)";
// The user name is the primary key, so a later login under the same name replaces its row instead
// of adding a second one.
constexpr const char* kRememberDeviceLogin =
    "INSERT OR REPLACE INTO DeviceLogins (userName, userId) VALUES (:userName, :userId)";
constexpr const char* kFindDeviceLogin = "SELECT userId FROM DeviceLogins WHERE userName = :userName";

// Accepts plain digits up to INT32_MAX: "2147483647" passes, "2147483648" has ten digits too but
// is over the limit, and "-5", an empty text or the NOT_INITIALIZED text give nothing. The limit
// of ten characters keeps the sum far from overflowing 64 bits.
std::optional<std::int64_t> decimalId(const std::string& text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v <= INT32_MAX ? std::optional<std::int64_t>(v) : std::nullopt;
}
} // namespace

void LoginHandler::rememberDeviceLogin(const std::string& userName) {
    auto device = ServiceUtilityAccessor::DEVICE_DATA_SERVICE;
    auto storage = ServiceUtilityAccessor::LOCAL_STORAGE_SERVICE;
    const auto id = decimalId(service_.userId());
    // Nothing is stored off a device, or without a storage service, a user name or a numeric id.
    if (!device || !device->isDevice() || !storage || userName.empty() || !id) return;
    // Both this method and offlineLogin create the table first, as either may be the first to use
    // it. No callbacks are passed, so the login does not depend on how the writes end.
    storage->executeSQLStatement(kCreateDeviceLogins, std::nullopt);
    storage->executeSQLStatement(
        kRememberDeviceLogin,
        localStorageService::interfaces::ILocalStorageService::Parameters{{"userName", userName}, {"userId", *id}});
}

void LoginHandler::offlineLogin(const std::string& userName, CheckEnded ended) {
    // A failure found locally has no server reply, so the outcome carries an empty object in its
    // place.
    auto failed = [](CheckEnded& e) {
        e(Outcome{LoginReceivedEvent::LOGIN_FAILED_EVENT, remoting::Value(remoting::makeObject())});
    };
    auto storage = ServiceUtilityAccessor::LOCAL_STORAGE_SERVICE;
    if (!storage || userName.empty()) {
        service_.traceOut("(LoginHandler) No network: offline login, no stored login");
        failed(ended);
        return;
    }
    auto once = callOnce(std::move(ended));
    const rt::LifeToken::Watch alive = life_.watch();
    storage->executeSQLStatement(kCreateDeviceLogins, std::nullopt);
    storage->executeSQLStatement(
        kFindDeviceLogin, localStorageService::interfaces::ILocalStorageService::Parameters{{"userName", userName}},
        [this, alive, once,
         failed](std::shared_ptr<const localStorageService::interfaces::ISQLResultProxy> result) mutable {
            // When the handler is gone its service must not be touched, so the check is dropped
            // without calling once.
            if (!alive) return;
            const std::int64_t* id = nullptr;
            if (result && result->data() && !result->data()->empty()) {
                const auto& row = result->data()->front();
                // get_if gives null when the column holds another type, which then counts as no
                // stored login. The pointer leads into the result's row and is valid only while
                // result is held.
                if (auto it = row.find("userId"); it != row.end()) id = std::get_if<std::int64_t>(&it->second);
            }
            if (!id) {
                service_.traceOut("(LoginHandler) No network: offline login, no stored login");
                CheckEnded e = once;
                failed(e);
                return;
            }
            // The user of the last login of this device, without a server session.
            service_.userId_ = std::to_string(*id);
            service_.traceOut("(LoginHandler) No network: offline login of the stored user " + service_.userId_);
            once(Outcome{LoginReceivedEvent::LOGIN_SUCCEEDED_EVENT, remoting::Value(remoting::makeObject())});
        },
        [this, alive, once, failed](const rt::sql::Error&) mutable {
            if (!alive) return;
            service_.traceOut("(LoginHandler) No network: offline login, the stored logins cannot be read");
            CheckEnded e = once;
            failed(e);
        });
}

}  // namespace services::transportHTTPService
