/*
 * Carries one remote call at a time to the gateway and turns its ending into a single callback.
 * call() stores the callback and the call's id; the connection then answers through onResult(),
 * onFault() or onStatus(). Each of these clears the id when the call is over and gives the
 * callback away, so a second ending finds nothing to run. Values are converted from JSON to AMF on
 * the way out and back again on the way in.
 */
#include "SDK2/transportLayer/ServerProxy.hpp"

#include <cmath>
#include <limits>

#include "runtime/remoting/AmfJson.hpp"

namespace sdk {

namespace amf = rt::remoting;

Json fromAmf(const rt::remoting::Value& value) { return amf::toJson(value); }

void ServerProxy::setBaseUrl(const std::string& url) {
    baseUrl_ = url;
    if (baseUrl_.empty() || baseUrl_.back() != '/') baseUrl_ += '/';
}

void ServerProxy::call(const std::string&, const std::vector<Json>&, ProxyCallback callback) {
    callback_ = std::move(callback);
}

void ServerProxy::close() {}

void ServerProxy::onIOError(const std::string& text) { trace("(ServerProxy) input/output error: " + text); }
void ServerProxy::onHTTPStatus(int status) { trace("(ServerProxy) HTTP status " + std::to_string(status)); }
void ServerProxy::onSecurityError(const std::string& text) { trace("(ServerProxy) security error: " + text); }

void ServerProxy::failed(const Json& errorObject) {
    // The member is emptied before the callback runs, because the callback may start another call
    // that stores its own; clearing afterwards would wipe that one.
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb(false, errorObject);
}

namespace {

// Undefined, null and "" count as empty. Any other value counts as present, even 0 or false.
bool nonEmpty(const amf::Value& v) {
    if (v.isUndefined() || v.isNull()) return false;
    if (v.isString()) return !v.asString().empty();
    return true;
}

// One non-empty member is enough to make an otherwise normal reply a failure.
bool hasFailureMarker(const amf::Value& reply) {
    return nonEmpty(reply.member("info").member("description")) || nonEmpty(reply.member("faultCode")) ||
           nonEmpty(reply.member("faultString")) || nonEmpty(reply.member("faultDetail")) ||
           nonEmpty(reply.member("rootCause"));
}

}  // namespace

AMFServerProxy::AMFServerProxy(const std::string& gatewayUrl,
                               std::unique_ptr<rt::remoting::NetConnection::Transport> transport) {
    setBaseUrl(gatewayUrl);
    connection_ = transport ? std::make_unique<amf::NetConnection>(std::move(transport))
                            : std::make_unique<amf::NetConnection>();
    connection_->setStatusHandler([this](const amf::NetStatus& status) {
        if (status.callId != callId_) return;  // a call that was dropped
        onStatus(status);
    });
    // The gateway address is used exactly as given.
    connection_->connect(gatewayUrl);
}

AMFServerProxy::~AMFServerProxy() {
    // The responders and the status handler hold a bare this, so a call still in flight is
    // cancelled before the object goes.
    if (callId_) connection_->cancel(callId_);
}

void AMFServerProxy::call(const std::string& command, const std::vector<Json>& parameters, ProxyCallback callback) {
    callback_ = std::move(callback);
    // Event objects are traced as objects only: no member (token, signed
    // request, receipt) and no session id is written.
    std::string shown;
    // By position the second argument is the event name, the only argument value that is written
    // out.
    if (parameters.size() >= 2 && parameters[1].is_string()) shown = " event " + parameters[1].get<std::string>();
    trace("(AMFServerProxy.call) " + command + shown + " with " + std::to_string(parameters.size()) +
          " arguments [session] [name] [object]");
    std::vector<amf::Value> args;
    args.reserve(parameters.size());
    for (const auto& p : parameters) args.push_back(amf::toAmf(p));
    amf::Responder responder;
    responder.result = [this](const amf::Value& reply) { onResult(reply); };
    responder.status = [this](const amf::Value& fault) { onFault(fault); };
    callId_ = connection_->call(command, std::move(responder), args);
}

void AMFServerProxy::close() { trace("(AMFServerProxy.close)"); }

void AMFServerProxy::cancelCall() {
    // An id of 0 stands for no call in flight. Clearing the callback as well means that nothing is
    // reported for the dropped call.
    if (callId_) connection_->cancel(callId_);
    callId_ = 0;
    callback_ = nullptr;
}

void AMFServerProxy::onResult(const amf::Value& reply) {
    callId_ = 0;
    // Markers are tested before the error member, so a reply with both ends as FAILURE_MARKER. Its
    // faultString is passed on as data only when it is text.
    if (hasFailureMarker(reply)) {
        trace("(AMFServerProxy) the reply carries a failure marker");
        Json e = errorObject(errors::FAILURE_MARKER);
        if (reply.member("faultString").isString()) e["data"] = reply.member("faultString").asString();
        failed(e);
        return;
    }
    const amf::Value error = reply.member("error");
    // A null error is treated like an absent one, and the reply is handed on as normal.
    if (!error.isUndefined() && !error.isNull()) {
        trace("(AMFServerProxy) the reply carries an error");
        Json e = errorObject(errors::REPLY_ERROR);
        e["data"] = fromAmf(error);
        failed(e);
        return;
    }
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb(true, fromAmf(reply));
}

void AMFServerProxy::onFault(const amf::Value& fault) {
    callId_ = 0;
    const std::string text = fault.member("faultString").isString() ? fault.member("faultString").asString() : "";
    if (nonEmpty(fault.member("faultDetail")))
        trace("(AMFServerProxy) fault: " + text + " " +
              (fault.member("faultDetail").isString() ? fault.member("faultDetail").asString() : ""));
    else
        trace("(AMFServerProxy) fault: " + text);
    Json e = errorObject(errors::FAULT);
    // data is added only when the fault has a non-empty text, so receivers must not count on it.
    if (!text.empty()) e["data"] = text;
    failed(e);
}

void AMFServerProxy::onStatus(const amf::NetStatus& status) {
    trace("(AMFServerProxy) status " + status.code + ": " + status.description);
    if (status.code == amf::NetStatus::NETWORK_CHANGE) return;  // the call stays in flight
    callId_ = 0;
    auto cb = std::move(callback_);
    callback_ = nullptr;
    // Status is true even here, so a receiver has to look for the error member to notice a
    // connection failure. The status code stands in when the description is empty.
    if (cb) cb(true, errorObject(status.description.empty() ? status.code : status.description));
}

}  // namespace sdk
