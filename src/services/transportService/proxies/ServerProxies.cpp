/*
 * Sends commands to the server in two ways and reports each outcome through the callback given to
 * call(). Form posts use a loader owned by the proxy, whose reply is decoded to JSON.
 * Remote-object calls from all proxies share one connection and one queue, with one call in flight
 * at a time: call() queues, runQueue picks the next entry, send() issues it, and the result, fault
 * or status handler ends it and runs the queue again. A new way for a call to end must also reach
 * runQueue, or the waiting calls stay queued.
 */
#include "services/transportService/proxies/ServerProxies.hpp"

#include "base/Report.hpp"
#include "runtime/data/UriText.hpp"
#include "services/transportService/TransportHTTPService.hpp"
#include "services/transportService/amf/SessionRecords.hpp"
#include "services/transportService/serviceObject/TransportServiceObjects.hpp"

namespace services::transportHTTPService::proxies {

using base::Report;
namespace remoting = rt::remoting;

// ------------------------------------------------------------ base

void ServerProxy::setBaseUrl(std::optional<std::string> url) {
    // Lets call() append the command directly: "host/api" becomes "host/api/". An empty address
    // becomes "/", and an absent one stays absent.
    if (url && (url->empty() || url->back() != '/')) url->push_back('/');
    baseUrl_ = std::move(url);
}

void ServerProxy::trace(const std::string& message) const {
    if (owner_) owner_->traceOut(message);
}

// Only reports the misuse; the callback is not run, so a subclass has to override this to deliver
// an outcome.
void ServerProxy::call(const std::string&, const ProxyParameters&, ProxyCallback) {
    if (owner_) Report::ERROR(*owner_, Report::SEV_3_ERROR(), "Attempt to invoke call() method on abstract ServerProxy instance");
}

void ServerProxy::close() {
    if (owner_) Report::ERROR(*owner_, Report::SEV_3_ERROR(), "Attempt to invoke close() method on abstract ServerProxy instance");
}

// ------------------------------------------------------------ form posts

HttpServerProxy::HttpServerProxy(std::optional<std::string> url)
    : ServerProxy(std::move(url)), loader_(std::make_unique<rt::URLLoader>()) {
    loader_->addEventListener("complete", this, &HttpServerProxy::onComplete);
    loader_->addEventListener("ioError", this, &HttpServerProxy::onFailed);
    loader_->addEventListener("securityError", this, &HttpServerProxy::onFailed);
}

HttpServerProxy::~HttpServerProxy() = default;

void HttpServerProxy::call(const std::string& command, const ProxyParameters& parameters, ProxyCallback callback) {
    // There is room for one callback, so a request must end before the next begins; the queueing
    // rule of one request at a time per object provides for that.
    callback_ = std::move(callback);
    const std::string url = baseUrl_.value_or("") + command;
    std::string names;
    for (const auto& [name, value] : parameters.formVariables) names += (names.empty() ? "" : ", ") + name;
    // Only the names: QUERY_STRING begins with the token.
    trace("(HttpServerProxy.call) " + url + " variables: " + names);
    rt::URLRequest request(url, rt::URLRequestMethod::POST);
    request.body = rt::encodeForm(parameters.formVariables);
    // Keeps a redirect from carrying the posted variables, the token among them, to another
    // origin.
    request.redirects = rt::RedirectPolicy::SameOrigin;
    loader_->load(request);
}

void HttpServerProxy::close() { loader_->close(); }

// Returns nullopt only when the body cannot be decoded. `cleaned` is filled in either case and is
// what the callback receives as the reply text.
std::optional<rt::json::Value> HttpServerProxy::decodeBody(const std::string& body, std::string& cleaned) {
    cleaned.clear();
    // Drops control characters such as line breaks and tabs. The unsigned comparison keeps UTF-8
    // bytes above 127, which would be negative in a signed char.
    for (char c : body)
        if (static_cast<unsigned char>(c) >= 32) cleaned.push_back(c);
    if (cleaned.find("{\"data\":") != std::string::npos) {
        auto parsed = rt::json::parse(cleaned);
        if (!parsed || !parsed->is_object()) return std::nullopt;
        // Only the data member is handed on. When the marker was found deeper down and the top
        // level has no data, the reply is a null value, which still counts as a success.
        return (*parsed).contains("data") ? (*parsed)["data"] : rt::json::Value();
    }
    // A body without the JSON marker is read as a form: a=1&b=2 becomes an object with a "1" and b
    // "2". Values stay strings, and a repeated name keeps its last value.
    auto pairs = rt::decodeForm(cleaned);
    if (!pairs) return std::nullopt;
    rt::json::Value object = rt::json::Value::object();
    for (const auto& [k, v] : *pairs) object[k] = v;
    return object;
}

void HttpServerProxy::onComplete(rt::Event&) {
    std::string cleaned;
    auto reply = decodeBody(loader_->data(), cleaned);
    if (!reply) {
        trace("(HttpServerProxy) The reply is neither JSON with data nor form variables");
        fail("The reply could not be decoded");
        return;
    }
    callBack(true, ProxyReply{true, *reply, {}}, cleaned);
}

void HttpServerProxy::onFailed(rt::Event& event) {
    std::string text;
    // One handler serves both failure events; an event that is not an ErrorEvent leaves the text
    // empty.
    if (auto* e = dynamic_cast<rt::ErrorEvent*>(&event)) text = e->text();
    trace("Load failed: IO error: " + text);
    fail("Load failed: IO error: " + text);
}

// ------------------------------------------------------------ remote objects

namespace {

// The weak pointer lets a proxy die while its calls still wait; runQueue skips such entries.
struct QueuedCall {
    std::weak_ptr<AMFServerProxy> proxy;
    std::vector<remoting::Value> parameters;  // the session in front for non-login calls
    std::string command;
    bool carriesSession = false;
};

// State common to all remote-object proxies. waitingForCall, inFlightProxy and inFlightCall
// describe the same call and have to be set and cleared together.
struct Shared {
    std::unique_ptr<remoting::NetConnection> connection;
    std::unique_ptr<remoting::NetConnection::Transport> transport;  // used when the connection is made
    std::deque<QueuedCall> callQueue;
    bool waitingForCall = false;
    std::weak_ptr<AMFServerProxy> inFlightProxy;
    int inFlightCall = 0;
};

Shared& shared() {
    static Shared s;
    return s;
}

// Without a session this gives null instead of nothing, so the real arguments of a non-login call
// still begin at the second place.
remoting::Value currentSessionValue() {
    auto s = serviceObject::TransportAMFServiceObject::CURRENT_SESSION;
    return s ? remoting::Value(std::static_pointer_cast<remoting::Node>(s)) : remoting::Value(nullptr);
}

}  // namespace

// Undefined, null and the empty string do not count as markers, but any other value does: a
// faultCode of "" passes, while a faultCode of 0 marks the reply as failed.
bool hasFailureMarker(const remoting::Value& reply) {
    auto nonEmpty = [](const remoting::Value& v) {
        if (v.isUndefined() || v.isNull()) return false;
        if (v.isString()) return !v.asString().empty();
        return true;
    };
    return nonEmpty(reply.member("info").member("description")) || nonEmpty(reply.member("faultCode")) ||
           nonEmpty(reply.member("faultString")) || nonEmpty(reply.member("faultDetail")) ||
           nonEmpty(reply.member("rootCause"));
}

// Queued calls are dropped without running their callbacks, and the next create() makes a new
// connection.
void AMFServerProxy::resetShared() {
    auto& s = shared();
    s.callQueue.clear();
    s.waitingForCall = false;
    s.inFlightProxy.reset();
    s.inFlightCall = 0;
    s.connection.reset();
}

// Call this before create(), which takes the transport when it makes the connection. The transport
// is moved out then, so it serves one connection only.
void AMFServerProxy::useTransport(std::unique_ptr<remoting::NetConnection::Transport> transport) {
    resetShared();
    shared().transport = std::move(transport);
}

remoting::NetConnection* AMFServerProxy::connection() { return shared().connection.get(); }
bool AMFServerProxy::waitingForCall() { return shared().waitingForCall; }
std::size_t AMFServerProxy::queuedCalls() { return shared().callQueue.size(); }

// The proxy has to be held by a shared_ptr, because call(), send() and close() use
// weak_from_this(). The first proxy makes and connects the shared connection; later ones join it,
// whatever their own URL.
std::shared_ptr<AMFServerProxy> AMFServerProxy::create(std::optional<std::string> url, TransportHTTPService* owner) {
    std::shared_ptr<AMFServerProxy> proxy(new AMFServerProxy(std::move(url)));
    proxy->setOwner(owner);
    auto& s = shared();
    if (!s.connection) {
        s.connection = s.transport ? std::make_unique<remoting::NetConnection>(std::move(s.transport))
                                   : std::make_unique<remoting::NetConnection>();
        // Status events of the connection reach the proxy whose call is in flight.
        s.connection->setStatusHandler([](const remoting::NetStatus& status) {
            auto& sh = shared();
            if (status.callId != sh.inFlightCall) return;  // a call that was cancelled
            if (auto p = sh.inFlightProxy.lock()) p->onStatus(status);
        });
        if (proxy->baseUrl_) {
            // The gateway address is used as configured, without the "/" that the base URL adds.
            std::string gateway = owner && owner->amfDomain() ? *owner->amfDomain() : *proxy->baseUrl_;
            s.connection->connect(gateway);
        }
    }
    return proxy;
}

AMFServerProxy::~AMFServerProxy() {
    auto& s = shared();
    // The weak pointers to this proxy have already expired when its destructor runs, so this test
    // finds its entries.
    std::erase_if(s.callQueue, [](const QueuedCall& c) { return c.proxy.expired(); });
}

void AMFServerProxy::call(const std::string& command, const ProxyParameters& parameters, ProxyCallback callback) {
    callback_ = std::move(callback);
    const bool login = serviceObject::isLoginCall(command);
    if (login) {
        trace("(AMFServerProxy.call) " + baseUrl_.value_or("") + " " + command + " (arguments not traced)");
    } else {
        trace("(AMFServerProxy.call) " + baseUrl_.value_or("") + " " + command + " with " +
              std::to_string(parameters.args.size()) + " arguments");
    }
    QueuedCall entry;
    entry.proxy = weak_from_this();
    entry.command = command;
    if (!login) {
        // Reserves the first place for the session; runQueue fills it again just before sending.
        entry.parameters.push_back(currentSessionValue());
        entry.carriesSession = true;
    }
    entry.parameters.insert(entry.parameters.end(), parameters.args.begin(), parameters.args.end());
    shared().callQueue.push_back(std::move(entry));
    // The call joins the queue even when nothing is in flight, so there is a single path to send()
    // and the order is kept.
    if (!shared().waitingForCall) runQueue();
}

// Clears the marks of the finished call, then sends at most one entry. With a dead proxy's call, B
// and C queued, the dead one is skipped, B is sent and C waits until B ends.
void AMFServerProxy::runQueue() {
    auto& s = shared();
    s.waitingForCall = false;
    s.inFlightProxy.reset();
    s.inFlightCall = 0;
    while (!s.callQueue.empty()) {
        QueuedCall entry = std::move(s.callQueue.front());
        s.callQueue.pop_front();
        auto proxy = entry.proxy.lock();
        if (!proxy) continue;
        // The session may have changed while the call waited, so the current one replaces the one
        // stored by call().
        if (entry.carriesSession) entry.parameters[0] = currentSessionValue();
        proxy->send(std::move(entry.parameters), entry.command);
        return;
    }
}

void AMFServerProxy::send(std::vector<remoting::Value> parameters, const std::string& command) {
    auto& s = shared();
    s.waitingForCall = true;
    s.inFlightProxy = weak_from_this();
    std::weak_ptr<AMFServerProxy> self = weak_from_this();
    remoting::Responder responder;
    // The responder holds the proxy weakly, so a pending call does not keep it alive; lock() then
    // holds it until the handler returns.
    responder.result = [self](const remoting::Value& reply) {
        if (auto p = self.lock()) p->onResult(reply);
    };
    responder.status = [self](const remoting::Value& fault) {
        if (auto p = self.lock()) p->onFault(fault);
    };
    if (!s.connection) s.connection = std::make_unique<remoting::NetConnection>();
    s.inFlightCall = s.connection->call(command, std::move(responder), parameters);
}

void AMFServerProxy::close() {
    auto& s = shared();
    auto self = weak_from_this();
    // Two weak pointers with neither ordered before the other share an owner. This compares
    // identity without locking, and removes the proxy's waiting calls without running their
    // callbacks.
    std::erase_if(s.callQueue, [&](const QueuedCall& c) { return !c.proxy.owner_before(self) && !self.owner_before(c.proxy); });
    // Other proxies' calls in flight are left alone. If the call is this proxy's own, it is
    // cancelled first and then the next entry is sent; a late status for the cancelled call no
    // longer matches inFlightCall and is ignored.
    if (s.waitingForCall && !s.inFlightProxy.owner_before(self) && !self.owner_before(s.inFlightProxy)) {
        if (s.connection) s.connection->cancel(s.inFlightCall);
        runQueue();
    }
}

// Sorts a reply into three outcomes: a failure marker fails the call, a WError at SEV_1_ERROR
// fails it too, and anything else succeeds, including a reply with a milder error record.
void AMFServerProxy::onResult(const remoting::Value& reply) {
    if (hasFailureMarker(reply)) {
        trace("(AMFServerProxy) The reply carries a failure marker: " + reply.member("faultString").asString());
        fail("The reply carries a failure marker");
        runQueue();
        return;
    }
    auto error = remoting::recordOf<amf::WError>(reply.member("error"));
    if (!error || error->severity() != "SEV_1_ERROR") {
        // waitingForCall is still set while the callback runs, so a call() made from inside it
        // only joins the queue and is sent by the runQueue below. The milder error is reported
        // after the caller has its reply.
        callBack(true, ProxyReply{true, {}, reply}, "");
        if (error && !error->message().empty() && owner_)
            Report::ERROR(*owner_, error->severity(), serviceObject::serverMessageForPopup(error->message()));
        runQueue();
        return;
    }
    trace("(AMFServerProxy) Server error record at SEV_1_ERROR: " + error->message());
    // Reported once, by the service object's failure step.
    fail("Server error: " + error->message());
    runQueue();
}

void AMFServerProxy::onFault(const remoting::Value& fault) {
    trace("(AMFServerProxy) Fault: " + fault.member("faultString").asString() +
          (fault.member("faultDetail").isString() ? " " + fault.member("faultDetail").asString() : std::string()));
    fail("Fault: " + fault.member("faultString").asString());
    runQueue();
}

void AMFServerProxy::onStatus(const remoting::NetStatus& status) {
    // A network change does not end the call, so it stays in flight and the queue does not move;
    // every other status fails it.
    if (status.code == remoting::NetStatus::NETWORK_CHANGE) {
        trace("(AMFServerProxy) Network change");
        return;
    }
    trace("(AMFServerProxy) Connection status " + status.code + ": " + status.description);
    fail(status.description);
    runQueue();
}

}  // namespace services::transportHTTPService::proxies
