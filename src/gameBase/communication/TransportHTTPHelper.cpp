#include "gameBase/communication/TransportHTTPHelper.hpp"

#include "base/Report.hpp"
#include "gameBase/ServiceAggregation.hpp"
#include "gameBase/communication/SerializeUtil.hpp"

namespace gameBase {

using services::transportHTTPService::ITransportHTTPServiceObject;

TransportHTTPHelper::~TransportHTTPHelper() {
    if (service_) {
        service_->removeEventListener(Event::RECEIVE_COMPLETED, rt::Callback(this, &TransportHTTPHelper::onReceive));
        service_->removeEventListener(Event::SEND_ERROR, rt::Callback(this, &TransportHTTPHelper::onError));
    }
}

void TransportHTTPHelper::initialize(std::string userId, const ServiceAggregation& aggregation) {
    userId_ = std::move(userId);
    dialogue_ = aggregation.systemDialogueService();
    if (const auto& transport = aggregation.transportHTTPService()) {
        service_ = std::dynamic_pointer_cast<ITransportHTTPServiceObject>(transport->serviceObject());
        // The object takes the cipher key and token the service has now;
        // without them it sends nothing and only reports an error.
        const auto key = transport->key(), token = transport->token();
        keyed_ = key && token && !key->empty() && !token->empty();
    }
    if (!service_) {
        base::Report::TRACE_INFO(*this, "initialize: no form-post channel; server calls are not sent");
        return;
    }
    service_->addEventListener(Event::RECEIVE_COMPLETED, rt::Callback(this, &TransportHTTPHelper::onReceive));
    service_->addEventListener(Event::SEND_ERROR, rt::Callback(this, &TransportHTTPHelper::onError));
}

std::string TransportHTTPHelper::rpcText(const std::string& userId, const std::string& command,
                                         const std::string& argPart) {
    return "RPC(" + userId + "," + SerializeUtil::addDoubleQuotes(command) + argPart + ")";
}

void TransportHTTPHelper::enter(Table& table, const std::string& key, Listener listener) {
    for (auto& [k, l] : table)
        if (k == key) {
            l = std::move(listener);
            return;
        }
    table.emplace_back(key, std::move(listener));
}

std::string TransportHTTPHelper::makeRPCCall(const std::string& command, const std::optional<RpcArgs>& args,
                                             const std::string& argText, Listener success, Listener failure) {
    std::string argPart;
    if (args) argPart = "," + SerializeUtil::serializeForRPC(*args);
    else if (!argText.empty()) argPart = "," + argText;
    const std::string text = rpcText(userId_, command, argPart);
    base::Report::TRACE_INFO(*this, "makeRPCCall:", text);
    if (success) enter(success_, text, std::move(success));
    if (failure) enter(failure_, text, std::move(failure));
    if (!service_) return "";
    if (keyed_) unanswered_.push_back(text);
    service_->makeRequest(TARGET_SCRIPT, text, false, "");
    return keyed_ ? text : "";
}

void TransportHTTPHelper::makeInitCall(const std::string& command, const std::optional<RpcArgs>& args,
                                       Listener success, Listener failure) {
    if (command.empty()) return;
    if (success) enter(success_, command, std::move(success));
    if (failure) enter(failure_, command, std::move(failure));
    base::Report::TRACE_INFO(*this, "initGame, request: " + command);
    makeRPCCall(command, args, "");
}

std::string TransportHTTPHelper::makeProgressCall(const std::string& command,
                                                  const std::optional<std::vector<RpcValue>>& argList,
                                                  const std::string& argText, Listener success, Listener failure) {
    std::optional<RpcArgs> args;
    if (argList) {
        args.emplace();
        for (std::size_t i = 0; i < argList->size(); ++i) args->emplace_back(std::to_string(i), (*argList)[i]);
    }
    return makeRPCCall(command, args, argText, std::move(success), std::move(failure));
}

void TransportHTTPHelper::removeListenerByRPCSignature(const std::string& text) {
    for (Table* table : {&success_, &failure_})
        for (auto& [key, listener] : *table)
            if (text.find(key) != std::string::npos) listener = nullptr;
}

void TransportHTTPHelper::route(const Table& table, const std::string& query, Event& event) {
    for (const auto& [key, listener] : table)
        if (query.find(key) != std::string::npos) {
            // A copy: the listener may change the table.
            if (Listener call = listener) call(event);
            return;
        }
}

void TransportHTTPHelper::settle(const std::string& query) {
    for (auto it = unanswered_.begin(); it != unanswered_.end(); ++it)
        if (query.find(*it) != std::string::npos) {
            unanswered_.erase(it);
            return;
        }
}

void TransportHTTPHelper::onReceive(rt::Event& e) {
    auto* event = dynamic_cast<Event*>(&e);
    if (!event || !event->request()) return;
    const std::string query = event->request()->requestQuery();
    settle(query);
    route(success_, query, *event);
}

void TransportHTTPHelper::onError(rt::Event& e) {
    auto* event = dynamic_cast<Event*>(&e);
    if (!event) return;
    std::string query;
    if (event->request()) {
        query = event->request()->requestQuery();
        settle(query);
    } else if (!unanswered_.empty()) {
        query = unanswered_.front();
        unanswered_.pop_front();
    } else {
        return;
    }
    route(failure_, query, *event);
}

void TransportHTTPHelper::destroy() {
    if (service_) {
        service_->removeEventListener(Event::RECEIVE_COMPLETED, rt::Callback(this, &TransportHTTPHelper::onReceive));
        service_->removeEventListener(Event::SEND_ERROR, rt::Callback(this, &TransportHTTPHelper::onError));
        success_.clear();
        failure_.clear();
        unanswered_.clear();
    }
    if (dialogue_) dialogue_->setPopupAllowedFlag(true);
    service_.reset();
}

} // namespace gameBase
