/*
 * Feeds queued calls to the proxy one by one and settles each with its caller. makeAMFRequest()
 * queues and pokes runQueue(), which arms the reply timer and sends; the proxy's answer or the
 * timer leads to responseHandler(), which runs the callback and then starts the next call.
 * inFlight_ is the gate: while it is set, nothing else is sent.
 */
#include "SDK2/transportLayer/TransportLayer.hpp"

namespace sdk {

transportLayer::transportLayer(ITransportOwner* owner, bool onDevice, const std::string& gatewayUrl, int replyTimeoutMs,
                               std::unique_ptr<rt::remoting::NetConnection::Transport> transport)
    : owner_(owner),
      onDevice_(onDevice),
      replyTimeoutMs_(replyTimeoutMs),
      proxy_(std::make_unique<AMFServerProxy>(gatewayUrl, std::move(transport))) {}

transportLayer::~transportLayer() {
    if (timer_) rt::EventLoop::current().cancel(timer_);
}

void transportLayer::makeAMFRequest(const std::string& method, Callback success, Callback error,
                                    std::vector<Json> args) {
    auto request = std::make_shared<AMFRequest>(method, std::move(success), std::move(error), std::move(args));
    ++requests_.requestSequenceCounter;
    requests_.addRequest(std::move(request));
    runQueue();
}

void transportLayer::runQueue() {
    if (inFlight_ || !requests_.isMoreRequests()) return;
    inFlight_ = requests_.getNextRequest();
    if (watcher_) watcher_(inFlight_->requestTarget(), inFlight_->phpArgs);
    if (replyTimeoutMs_ > 0) {
        // The guard ties the timer's work to this object's life. The timer is armed before the
        // call goes out, so that an answer finds it and can cancel it.
        timer_ = rt::EventLoop::current().callLater(replyTimeoutMs_, life_.guard([this] {
            timer_ = 0;
            trace("(transportLayer) no answer in " + std::to_string(replyTimeoutMs_) + " ms; the call ends");
            // Cancelled first, so a late reply cannot be taken for the answer to the next request.
            proxy_->cancelCall();
            responseHandler(true, errorObject(errors::NO_REPLY));
        }));
    }
    proxy_->call(inFlight_->requestTarget(), inFlight_->phpArgs,
                 [this, life = life_.watch()](bool status, const Json& reply) {
                     if (life) responseHandler(status, reply);
                 });
}

void transportLayer::responseHandler(bool /*status*/, const Json& reply) {
    if (timer_) {
        rt::EventLoop::current().cancel(timer_);
        timer_ = 0;
    }
    // Ignores an answer when nothing is in flight or when the current request is already being
    // handed over.
    if (!inFlight_ || handing_) return;
    Json outcome = reply;
    // The status flag is not used: connection failures come with status true, so the reply itself
    // decides.
    if (!answerOf(reply).ok()) {
        // A connection failure, a reply carrying error, a fault, a failure
        // marker or no answer.
        if (owner_) owner_->forceFBDisconnect();
    } else if (reply.is_array() && !reply.empty() && reply[0].is_object() && reply[0].contains("id") &&
               reply[0]["id"].is_string() &&
               (reply[0]["id"] == "error" || reply[0]["id"] == "fatal")) {
        const bool fatal = reply[0]["id"] == "fatal";
        if (fatal && owner_) owner_->invokeFatalFunction();
        if (owner_) owner_->forceFBDisconnect();
        // The caller sees an object instead of the array: [{"id":"fatal","data":7}] becomes
        // SERVER_ERROR with data 7, and a missing data becomes null.
        outcome = Json::object();
        outcome["error"] = errors::SERVER_ERROR;
        outcome["data"] = reply[0].contains("data") ? reply[0]["data"] : Json(nullptr);
    }
    // The request stays in flight while its callback runs: a request made
    // there is queued and goes out after this one has been finished.
    auto request = inFlight_;
    handing_ = true;
    // The callback may destroy this object, so its life is checked before members are touched
    // again.
    auto life = life_.watch();
    if (request->successCallback) request->successCallback(outcome);
    if (!life) return;  // the callback ended the SDK
    handing_ = false;
    inFlight_ = nullptr;
    runQueue();
}

}  // namespace sdk
