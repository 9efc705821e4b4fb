/*
 * Sends RPC texts through a form-post service and brings each answer back to the listeners of its
 * call. makeRPCCall is the one way out; the init and progress calls only prepare its arguments.
 * calls_ holds the open calls in sending order, and replies, errors and the wait timer each take
 * entries out before running a listener. Listeners may send new calls or destroy this object, so
 * loops that go on after a listener check a watch on life_ first.
 */
#include "gameBase/communication/TransportHTTPHelper.hpp"

#include "base/Report.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/communication/SerializeUtil.hpp"
#include "runtime/loop/EventLoop.hpp"

namespace gameBase {

using services::transportHTTPService::ITransportHTTPServiceObject;

TransportHTTPHelper::~TransportHTTPHelper() { destroy(); }

bool TransportHTTPHelper::isDecimalUserId(const std::string& userId) {
    // Eighteen digits always fit a signed 64-bit integer.
    if (userId.empty() || userId.size() > 18) return false;
    for (char c : userId)
        if (c < '0' || c > '9') return false;
    return true;
}

void TransportHTTPHelper::initialize(std::string userId, const ServiceAggregation& aggregation) {
    userId_ = std::move(userId);
    userAccepted_ = isDecimalUserId(userId_);
    if (!userAccepted_)
        base::Report::TRACE_INFO(*this, "initialize: the user id is no decimal integer; server calls are not sent");
    core_ = aggregation.coreRef();
    dialogue_ = aggregation.systemDialogueService();
    if (const auto& transport = aggregation.transportHTTPService()) {
        service_ = std::dynamic_pointer_cast<ITransportHTTPServiceObject>(transport->serviceObject());
        // The object takes the cipher key and token the service has now;
        // without them it sends nothing and only reports an error.
        const auto key = transport->key(), token = transport->token();
        // Kept because makeRPCCall must know whether the service object can really send.
        keyed_ = key && token && !key->empty() && !token->empty();
    }
    if (!service_) {
        base::Report::TRACE_INFO(*this, "initialize: no form-post channel; server calls are not sent");
        return;
    }
    service_->addEventListener(Event::RECEIVE_COMPLETED, rt::Callback(this, &TransportHTTPHelper::onReceive));
    service_->addEventListener(Event::SEND_ERROR, rt::Callback(this, &TransportHTTPHelper::onError));
}

// The argument part brings its own leading comma, so an empty one leaves no trace: 42, "A.b" and
// ",1" give RPC(42,"A.b",1).
std::string TransportHTTPHelper::rpcText(const std::string& userId, const std::string& command,
                                         const std::string& argPart) {
    return "RPC(" + userId + "," + SerializeUtil::addDoubleQuotes(command) + argPart + ")";
}

std::string TransportHTTPHelper::makeRPCCall(const std::string& command, const std::optional<RpcArgs>& args,
                                             const std::string& argText, Listener success, Listener failure) {
    std::string argPart;
    if (args) argPart = "," + SerializeUtil::serializeForRPC(*args);
    else if (!argText.empty()) argPart = "," + argText;
    const std::string text = rpcText(userId_, command, argPart);
    base::Report::TRACE_INFO(*this, "makeRPCCall:", text);
    if (!service_ || !userAccepted_) return "";
    service_->makeRequest(TARGET_SCRIPT, text, false, "");
    // The request is still made without a key, so that the service reports its error, but no entry
    // is kept because no answer would ever match it.
    if (!keyed_) return "";
    calls_.push_back({text, std::move(success), std::move(failure),
                      rt::EventLoop::current().now() + replyWaitMs_});
    armWait();
    return text;
}

void TransportHTTPHelper::makeInitCall(const std::string& command, const std::optional<RpcArgs>& args,
                                       Listener success, Listener failure) {
    if (command.empty()) return;
    base::Report::TRACE_INFO(*this, "initGame, request: " + command);
    makeRPCCall(command, args, "", std::move(success), std::move(failure));
}

std::string TransportHTTPHelper::makeProgressCall(const std::string& command,
                                                  const std::optional<std::vector<RpcValue>>& argList,
                                                  const std::string& argText, Listener success, Listener failure) {
    std::optional<RpcArgs> args;
    if (argList) {
        // An empty list still creates an argument object, so the call carries "{}"; no list at all
        // leaves the choice to argText.
        args.emplace();
        for (std::size_t i = 0; i < argList->size(); ++i) args->emplace_back(std::to_string(i), (*argList)[i]);
    }
    return makeRPCCall(command, args, argText, std::move(success), std::move(failure));
}

void TransportHTTPHelper::removeListenerByRPCSignature(const std::string& text) {
    // The entries stay in the queue without listeners, so their replies are still matched and the
    // order of the other calls is kept.
    for (auto& call : calls_)
        if (text.find(call.text) != std::string::npos) call.success = call.failure = nullptr;
}

std::string TransportHTTPHelper::callText(const std::string& query) {
    // Only the first comma separates the number: 7,RPC(42,"A.b") gives RPC(42,"A.b"), with its own
    // commas untouched.
    const auto comma = query.find(',');
    return comma == std::string::npos ? query : query.substr(comma + 1);
}

std::optional<TransportHTTPHelper::Call> TransportHTTPHelper::take(const std::string& text) {
    auto it = calls_.begin();
    while (it != calls_.end() && it->text != text) ++it;
    // An unknown text leaves the queue as it is; no older call is failed for it.
    if (it == calls_.end()) return std::nullopt;
    // The older calls and the match are moved out and erased before any listener runs, because a
    // failure listener may send a call and change calls_, which would invalidate the iterator.
    std::vector<Call> lost(std::make_move_iterator(calls_.begin()), std::make_move_iterator(it));
    Call call = std::move(*it);
    calls_.erase(calls_.begin(), it + 1);
    auto alive = life_.watch();
    for (auto& older : lost) {
        fail(std::move(older));
        // The listener may have destroyed this helper; the matched call is then dropped without
        // running its listeners.
        if (!alive) return std::nullopt;
    }
    return call;
}

void TransportHTTPHelper::fail(Call call) {
    base::Report::TRACE_INFO(*this, "no answer:", call.text);
    if (!call.failure) return;
    // Made like the transport's own failure events (through the core's event
    // bus): the caller's failure path is all that follows, no report.
    Event failed(core_, "TransportHTTPService", nullptr, Event::SEND_ERROR);
    call.failure(failed);
}

void TransportHTTPHelper::onReceive(rt::Event& e) {
    auto* event = dynamic_cast<Event*>(&e);
    if (!event || !event->request()) return;
    auto call = take(callText(event->request()->requestQuery()));
    // The call is a local copy by now, so its listener may destroy the helper.
    if (call && call->success) call->success(*event);
}

void TransportHTTPHelper::onError(rt::Event& e) {
    auto* event = dynamic_cast<Event*>(&e);
    if (!event) return;
    std::optional<Call> call;
    if (event->request()) {
        // An error that names its request is matched like a reply, so older open calls fail first.
        call = take(callText(event->request()->requestQuery()));
    } else if (!calls_.empty()) {
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    if (call && call->failure) call->failure(*event);
}

void TransportHTTPHelper::armWait() {
    // One timer serves the whole queue. If it is already running it is left alone, even when the
    // call it was set for has been answered.
    if (waitTimer_ || calls_.empty()) return;
    auto& loop = rt::EventLoop::current();
    waitLoop_ = &loop;
    waitLoopLife_ = loop.watch();
    // Due at 12000 with the clock at 5000 gives 7000; a call already overdue gives 0 instead of a
    // negative delay.
    const std::int64_t delay = std::max<std::int64_t>(0, calls_.front().due - loop.now());
    waitTimer_ = loop.callLater(delay, [this, alive = life_.watch()] {
        if (!alive) return;
        // Cleared before waitEnded, or armWait would take the timer for a running one and never
        // set the next.
        waitTimer_ = 0;
        waitEnded();
    });
}

// May find nothing due. With calls sent at 0 and 4000, a wait of 10000 and the first one answered,
// the timer fires at 10000, fails nothing and is set again for 4000 more.
void TransportHTTPHelper::waitEnded() {
    // Read once, so a call sent by a failure listener during the loop falls due later and is not
    // failed in this pass.
    const std::int64_t now = rt::EventLoop::current().now();
    auto alive = life_.watch();
    while (!calls_.empty() && calls_.front().due <= now) {
        Call call = std::move(calls_.front());
        calls_.pop_front();
        fail(std::move(call));
        if (!alive) return;
    }
    armWait();
}

void TransportHTTPHelper::destroy() {
    if (service_) {
        service_->removeEventListener(Event::RECEIVE_COMPLETED, rt::Callback(this, &TransportHTTPHelper::onReceive));
        service_->removeEventListener(Event::SEND_ERROR, rt::Callback(this, &TransportHTTPHelper::onError));
    }
    calls_.clear();
    // The loop may be gone before this helper, so its watch is tested before the pointer is used.
    if (waitTimer_ && waitLoopLife_) waitLoop_->cancel(waitTimer_);
    waitTimer_ = 0;
    // Invalidates the watches held by the timer callback and by a loop that is still running its
    // listeners.
    life_.renew();
    // Opened here because the open calls were dropped without their listeners, which might have
    // opened it.
    if (dialogue_) dialogue_->setPopupAllowedFlag(true);
    dialogue_.reset();
    service_.reset();
    core_ = nullptr;
}

} // namespace gameBase
