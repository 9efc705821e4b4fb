#pragma once
// The remoting envelope (an AMF0 packet): version, headers and messages.
// Each header and message value is AMF0; with AMF3 encoding, values are
// sent through the AMF0 switch marker. Each header and each message body
// has its own reference tables.
//
// A call is a message whose target is the remote method ("Service.method")
// and whose response URI is "/N"; its body is the strict array of the
// arguments. The reply to it is a message whose target is "/N/onResult" or
// "/N/onStatus" (a fault) and whose response URI is "null".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/Result.hpp"
#include "runtime/remoting/Amf.hpp"

namespace rt::remoting {

struct EnvelopeHeader {
    std::string name;
    bool mustUnderstand = false;
    Value value;
};

struct EnvelopeMessage {
    std::string target;
    std::string response;
    Value body;
};

struct Envelope {
    std::uint16_t version = 3;  // 3: values in AMF3, 0: plain AMF0
    std::vector<EnvelopeHeader> headers;
    std::vector<EnvelopeMessage> messages;
};

// Refuses malformed input, a version other than 0 or 3, and lengths that
// overrun the input. The length fields of headers and messages may be
// 0xFFFFFFFF (unknown); a known length must match the value read.
AmfResult<Envelope> decodeEnvelope(std::string_view bytes);
std::string encodeEnvelope(const Envelope& envelope);

// The message of a call.
EnvelopeMessage callMessage(const std::string& command, int callId, const std::vector<Value>& args);
// The target of a reply: "/N/onResult" or "/N/onStatus".
struct ReplyTarget {
    int callId = 0;
    bool isResult = false;  // onResult, else onStatus
};
// Fails for a target of any other form.
Result<ReplyTarget, Error> parseReplyTarget(const std::string& target);

}  // namespace rt::remoting
