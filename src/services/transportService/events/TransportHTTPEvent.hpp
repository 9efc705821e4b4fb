/*
 * Brings form-post and remote-object replies to listeners in one shape. The constructor takes over
 * the proxy's reply and gives a remote-object reply a JSON form as well, so getAttachment serves
 * both kinds. The request is not a constructor argument: it is attached afterwards through
 * setRequest, and requestType depends on it.
 */
#pragma once
// The reply and failure event of the transport service and its objects.
// It also answers the dialogue service's reading of completed replies.

#include <memory>
#include <optional>
#include <string>

#include "runtime/remoting/AmfJson.hpp"
#include "serviceBase/ServiceEventBase.hpp"
#include "services/systemDialogueService/interfaces/IServerReplyEvent.hpp"
#include "services/transportService/interfaces/ITransportHTTPService.hpp"

namespace services::transportHTTPService::events {

class TransportHTTPEvent : public serviceBase::ServiceEventBase,
                           public systemDialogueService::interfaces::IServerReplyEvent {
public:
    static constexpr const char* RECEIVE_COMPLETED = "RECEIVE_COMPLETED";
    static constexpr const char* SEND_ERROR = "SEND_ERROR";
    static constexpr const char* REQUEST_TYPE_RPC = "REQUEST_TYPE_RPC";
    static constexpr const char* REQUEST_TYPE_POST = "REQUEST_TYPE_POST";
    static constexpr const char* REQUEST_TYPE_AMF = "REQUEST_TYPE_AMF";

    TransportHTTPEvent(core::ICore* core, std::string serviceName, rt::Object* target, std::string type = "",
                       std::optional<std::string> uniqueIdentifier = std::nullopt, ProxyReply attachment = {},
                       std::string decipheredText = "")
        : ServiceEventBase(core, std::move(serviceName), std::move(type), target, std::move(uniqueIdentifier)),
          attachment_(std::move(attachment)), text_(std::move(decipheredText)) {
        // Converts only when there is a decoded remote-object value and no JSON yet, so JSON
        // supplied by the caller is kept. A form reply has an undefined amf and passes through
        // untouched, even when its JSON is null.
        if (!attachment_.amf.isUndefined() && attachment_.json.is_null()) attachment_.json = rt::remoting::toJson(attachment_.amf);
    }

    // The parsed reply (a remote-object reply in its JSON form).
    const rt::json::Value& getAttachment() const override { return attachment_.json; }
    // The remote-object reply as decoded; undefined for form posts.
    const rt::remoting::Value& amfAttachment() const { return attachment_.amf; }
    // Asks the present flag, not the content: a successful reply whose JSON is null still counts
    // as an attachment, while a default ProxyReply does not.
    bool hasAttachment() const { return attachment_.present; }
    const std::string& decriptedContent() const { return text_; }
    std::shared_ptr<IRequest> request() const { return _request; }
    void setRequest(std::shared_ptr<IRequest> r) { _request = std::move(r); }
    // Gives the empty string until setRequest has been called with a request, so raise the event
    // after attaching it if listeners sort by type.
    std::string requestType() const override { return _request ? _request->requestType() : std::string(); }

    DORVEL_EVENT_CLONE(TransportHTTPEvent)

    std::shared_ptr<IRequest> _request;

private:
    ProxyReply attachment_;
    std::string text_;
};

}  // namespace services::transportHTTPService::events
