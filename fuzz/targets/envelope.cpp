// Remoting envelopes (the gateway's replies and calls): decoded, each body
// shown as JSON, the reply targets parsed, and the envelope written again.
#include <cstdint>
#include <string_view>

#include "runtime/remoting/AmfJson.hpp"
#include "runtime/remoting/Envelope.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rt::remoting;
    auto env = decodeEnvelope(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!env) return 0;
    for (const auto& h : env->headers) (void)toJson(h.value);
    for (const auto& m : env->messages) {
        (void)toJson(m.body);
        (void)parseReplyTarget(m.target);
    }
    (void)decodeEnvelope(encodeEnvelope(*env));
    return 0;
}
