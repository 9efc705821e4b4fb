#pragma once
// What the dialogue service reads of the transport service's completed
// replies. The transport service is not part of this module, so its reply
// event ("RECEIVE_COMPLETED", raised on the transport service itself)
// implements this interface beside its own:
//
//   - getAttachment(): the reply. A form-post or RPC reply parsed into the
//     parsed-XML model (an object holding the root element's node under its
//     name), a remote-object reply as the object it decoded to, or a reply
//     left unparsed as a JSON string;
//   - requestType(): the request's type, "REQUEST_TYPE_RPC",
//     "REQUEST_TYPE_POST" or "REQUEST_TYPE_AMF".

#include <string>

#include "contracts/InterfaceName.hpp"
#include "runtime/data/Json.hpp"

namespace services::systemDialogueService::interfaces {

class IServerReplyEvent {
public:
    DORVEL_INTERFACE(IServerReplyEvent);

    static constexpr const char* RECEIVE_COMPLETED = "RECEIVE_COMPLETED";
    static constexpr const char* REQUEST_TYPE_AMF = "REQUEST_TYPE_AMF";

    virtual ~IServerReplyEvent() = default;
    virtual const rt::json::Value& getAttachment() const = 0;
    virtual std::string requestType() const = 0;
};

} // namespace services::systemDialogueService::interfaces
